// The codec stream layer: flat functions that open, size, run and close
// sound-conversion streams on one of three engines, the system's audio
// compression manager or one of the two built-in streams (Speex, CELP), and
// the table of speech formats with its compact record CodingInfo.
//
// Every function answers MMSYSERR_NOERROR or a failure code; the manager's
// own codes pass through unchanged for engine 0. Nothing is thrown. Every
// call writes its lines through the logging DLL under the module name
// "QlAcmDriver".
#pragma once

#include "platform/acm/win_acm.h"
#include "platform/system/wave_format_tags.h"
#include "platform/system/win_types.h"

// The engine behind a stream; every value other than 1 and 2 counts as 0.
enum ECodecType : INT {
  CODEC_TYPE_ACM = 0,
  CODEC_TYPE_SPEEX = 1,
  CODEC_TYPE_CELP = 2,
};

// The layer's coding codes (CodingInfo::wFormatTag).
inline constexpr WORD CODING_PCM = 1;
inline constexpr WORD CODING_LPC_BB = 2;
inline constexpr WORD CODING_CELP = 4;
inline constexpr WORD CODING_GSM610 = 8;
inline constexpr WORD CODING_TRUESP = 16;
inline constexpr WORD CODING_DSS = 32;
inline constexpr WORD CODING_IMA_ADPCM = 128;
inline constexpr WORD CODING_CELPFB = 129;
inline constexpr WORD CODING_MPEGLAYER3 = 130;
inline constexpr WORD CODING_SYCOM7396 = 131;
inline constexpr WORD CODING_DSPGROUP_TRUESPEECH = 132;
inline constexpr WORD CODING_ALAW = 133;
inline constexpr WORD CODING_MULAW = 134;
inline constexpr WORD CODING_DIALOGIC_OKI_ADPCM = 135;
inline constexpr WORD CODING_SPEEX = 136;

// The layer's compact format record.
struct CodingInfo {
  WORD wFormatTag;  // the coding code, not the WAVE tag
  WORD wChannels;
  WORD wBlockAlign;
  WORD wBitsPerSample;
  DWORD dwSamplesPerSec;
};
static_assert(sizeof(CodingInfo) == 12);
static_assert(offsetof(CodingInfo, dwSamplesPerSec) == 8);

// The caller's audio-buffer record as AcmGetPendingData reads it: the data's
// address in the seventh place, the bytes written in the third and fourth.
struct AcmAudioBufferInfo {
  DWORD dwWord1;
  DWORD dwWord2;
  DWORD dwBytesWritten;
  DWORD dwBytesWrittenToo;
  DWORD dwWord5;
  DWORD dwWord6;
  LPBYTE pbData;
};
static_assert(offsetof(AcmAudioBufferInfo, dwBytesWritten) == 8);
static_assert(offsetof(AcmAudioBufferInfo, pbData) == 24);

extern "C" {

// Opens a stream from `pwfxSrc` to `pwfxDst` on the engine and writes its
// handle to `*phas` (null on failure). `fdwOpen` matters to engine 0 only.
// 11 for a null pointer; the engine's refusal otherwise.
MMRESULT AcmSyncStreamOpen(LPHACMSTREAM phas, LPWAVEFORMATEX pwfxSrc, LPWAVEFORMATEX pwfxDst, DWORD fdwOpen,
                           ECodecType eCodecType);
// Closes the stream; a built-in stream's handle is invalid afterwards.
// 5 for a null built-in handle.
MMRESULT AcmStreamClose(HACMSTREAM has, ECodecType eCodecType);
// The output length for `dwInputBytes` (ACM_STREAMSIZEF_DESTINATION: the
// source length for that destination length). 5 null handle, 11 null output.
MMRESULT AcmStreamSize(HACMSTREAM has, DWORD dwInputBytes, LPDWORD pdwOutputBytes, DWORD dwFlags,
                       ECodecType eCodecType);
// Marks a header prepared. 5 null built-in handle, 11 null header.
MMRESULT AcmStreamPrepareHeader(HACMSTREAM has, LPACMSTREAMHEADER pash, ECodecType eCodecType);
// 514 for a header that is not prepared; 5 and 11 as above.
MMRESULT AcmStreamUnprepareHeader(HACMSTREAM has, LPACMSTREAMHEADER pash, ECodecType eCodecType);
// One block-aligned conversion of a whole buffer; `*pdwDstLengthUsed`
// receives the bytes written. A zero source length succeeds with 0 written.
// 11 for a null output, or a null buffer with a length; the first failing
// step's code otherwise (the header is unprepared again in every case).
MMRESULT AcmSyncStreamConvert(HACMSTREAM has, LPBYTE pSrcData, DWORD dwSrcLength, LPBYTE pDstData,
                              DWORD dwDstLength, LPDWORD pdwDstLengthUsed, ECodecType eCodecType);
// The last conversion of a stream (ACM_STREAMCONVERTF_END) of `dwSrcLength`
// bytes from a source buffer of `dwSrcLengthMax`; the bytes written go into
// both count words of `paudioinfDst`. 11 for a null record or data address
// or a length above the maximum.
MMRESULT AcmGetPendingData(HACMSTREAM has, AcmAudioBufferInfo* paudioinfSrc, DWORD dwSrcLengthMax,
                           DWORD dwSrcLength, AcmAudioBufferInfo* paudioinfDst, DWORD dwDstLength,
                           ECodecType eCodecType);
// The size of the largest format record of the audio compression manager.
MMRESULT AcmMetricsWfxSize(LPDWORD pdwMaxWfxSize);
// Suggests a destination format for `pwfxSrc` into `pwfxDst` (room for
// `dwDstWfxSize` bytes) and writes the engine that will convert it. The
// built-in streams are asked first (a 16-bit mono PCM source always gets the
// Speex format at its own rate), then the manager, which is also asked alone
// when `pwfxDst` is null. 11 for a null source or engine output.
MMRESULT AcmFormatWfxSuggest(LPWAVEFORMATEX pwfxSrc, LPWAVEFORMATEX pwfxDst, DWORD dwDstWfxSize,
                             ECodecType* peCodecType);
// 1 when both records agree in their seven fields before the extra bytes,
// else 0 (also for a null record).
BOOL AcmWfxEqual(LPWAVEFORMATEX pwfx1, LPWAVEFORMATEX pwfx2);
// Checks `pwfxHlp` against the format table and fills `*pcodInfo`; sets the
// record's own cbSize as the table says. 11 for a null pointer or a format
// the table refuses (the record and `*pcodInfo` may then be partly written).
MMRESULT AcmMapWaveFormatEx(LPWAVEFORMATEX pwfxHlp, CodingInfo* pcodInfo);
// Builds the wave format of `*pcodInfo` into `pwfxHlp`, which must have room
// for 20 bytes (some formats carry one extra word). 11 for a null pointer or
// a record the table refuses; the MPEG layer 3 and DSP Group TrueSpeech codes
// are refused too (their records need fields CodingInfo does not hold).
MMRESULT AcmMapCodingInfo(CodingInfo* pcodInfo, LPWAVEFORMATEX pwfxHlp);
// The smallest convertible unit of a format, in milliseconds and bytes. 11
// for a null pointer, an unknown tag, or a format whose unit cannot be
// computed (MPEG layer 3 without its extra fields or with zero frames per
// block or byte rate, PCM-like formats at rate 0); both outputs are then 0
// where they could be written.
MMRESULT AcmGetGranularityFromFormat(LPWAVEFORMATEX pwfxHlp, double* pdGranuMs, LPDWORD pdwGranuBytes);
// Hands "QlAcmDriver.ini" in the executable's folder to the logging DLL.
// Does nothing when the executable's path cannot be had. Always 0.
MMRESULT AcmDriverInitLogging();
}
