// The audio compression manager with the Windows names and numbers: streams
// that convert between wave formats, format suggestion, metrics, and drivers
// added by their driver procedure.
//
// PCM to PCM (8 or 16 bits, 1 or 2 channels, the rates of kPcmRates), MPEG
// layer 3 to 16-bit PCM (see mp3_converter.h) and the system's speech codecs
// (see system_codecs.h) are converted by the manager itself. Every other
// conversion goes to the drivers, those installed in the registry (see
// installed_drivers.h) and those added by acmDriverAddA, asked in the order
// they were added; when none takes it the answer is ACMERR_NOTPOSSIBLE.
//
// Handles are numbers of a process-wide table: a stale or forged handle gives
// MMSYSERR_INVALHANDLE, never a crash. Streams are synchronous only.
#pragma once

#include "platform/system/wave_format_tags.h"
#include "platform/system/win_error.h"
#include "platform/system/win_types.h"

struct HACMSTREAM__;
struct HACMDRIVER__;
struct HACMDRIVERID__;
struct HACMOBJ__;
using HACMSTREAM = HACMSTREAM__*;
using HACMDRIVER = HACMDRIVER__*;
using HACMDRIVERID = HACMDRIVERID__*;
using HACMOBJ = HACMOBJ__*;
using LPHACMSTREAM = HACMSTREAM*;
using LPHACMDRIVERID = HACMDRIVERID*;

// The manager's own results, above the MMSYSERR_ family.
inline constexpr MMRESULT ACMERR_BASE = 512;
inline constexpr MMRESULT ACMERR_NOTPOSSIBLE = ACMERR_BASE + 0;
inline constexpr MMRESULT ACMERR_BUSY = ACMERR_BASE + 1;
inline constexpr MMRESULT ACMERR_UNPREPARED = ACMERR_BASE + 2;
inline constexpr MMRESULT ACMERR_CANCELED = ACMERR_BASE + 3;

inline constexpr DWORD ACM_STREAMOPENF_QUERY = 0x00000001;
inline constexpr DWORD ACM_STREAMOPENF_ASYNC = 0x00000002;
inline constexpr DWORD ACM_STREAMOPENF_NONREALTIME = 0x00000004;

inline constexpr DWORD ACM_STREAMSIZEF_SOURCE = 0x00000000;
inline constexpr DWORD ACM_STREAMSIZEF_DESTINATION = 0x00000001;
inline constexpr DWORD ACM_STREAMSIZEF_QUERYMASK = 0x0000000F;

inline constexpr DWORD ACM_STREAMCONVERTF_BLOCKALIGN = 0x00000004;
inline constexpr DWORD ACM_STREAMCONVERTF_START = 0x00000010;
inline constexpr DWORD ACM_STREAMCONVERTF_END = 0x00000020;

inline constexpr DWORD ACMSTREAMHEADER_STATUSF_DONE = 0x00010000;
inline constexpr DWORD ACMSTREAMHEADER_STATUSF_PREPARED = 0x00020000;
inline constexpr DWORD ACMSTREAMHEADER_STATUSF_INQUEUE = 0x00100000;

inline constexpr UINT ACM_METRIC_COUNT_DRIVERS = 1;
inline constexpr UINT ACM_METRIC_MAX_SIZE_FORMAT = 50;

inline constexpr DWORD ACM_FORMATSUGGESTF_WFORMATTAG = 0x00010000;
inline constexpr DWORD ACM_FORMATSUGGESTF_NCHANNELS = 0x00020000;
inline constexpr DWORD ACM_FORMATSUGGESTF_NSAMPLESPERSEC = 0x00040000;
inline constexpr DWORD ACM_FORMATSUGGESTF_WBITSPERSAMPLE = 0x00080000;
inline constexpr DWORD ACM_FORMATSUGGESTF_TYPEMASK = 0x00FF0000;

inline constexpr DWORD ACM_DRIVERADDF_NAME = 0x00000001;
inline constexpr DWORD ACM_DRIVERADDF_FUNCTION = 0x00000003;
inline constexpr DWORD ACM_DRIVERADDF_NOTIFYHWND = 0x00000004;
inline constexpr DWORD ACM_DRIVERADDF_TYPEMASK = 0x00000007;
inline constexpr DWORD ACM_DRIVERADDF_LOCAL = 0x00000000;
inline constexpr DWORD ACM_DRIVERADDF_GLOBAL = 0x00000008;

// The driver's reserved words: 10 on 32-bit Windows, 15 on 64-bit.
inline constexpr int kAcmDriverReservedWords = sizeof(void*) == 8 ? 15 : 10;

// The stream header in its 64-bit Windows layout (84 bytes on 32-bit Windows,
// 128 here): callers set cbStruct to sizeof(ACMSTREAMHEADER).
struct ACMSTREAMHEADER {
  DWORD cbStruct;
  DWORD fdwStatus;
  DWORD_PTR dwUser;
  LPBYTE pbSrc;
  DWORD cbSrcLength;
  DWORD cbSrcLengthUsed;
  DWORD_PTR dwSrcUser;
  LPBYTE pbDst;
  DWORD cbDstLength;
  DWORD cbDstLengthUsed;
  DWORD_PTR dwDstUser;
  DWORD dwReservedDriver[kAcmDriverReservedWords];
};
static_assert(sizeof(void*) != 8 || sizeof(ACMSTREAMHEADER) == 128);
static_assert(offsetof(ACMSTREAMHEADER, pbSrc) == 2 * sizeof(DWORD) + sizeof(DWORD_PTR));
static_assert(sizeof(void*) != 8 || offsetof(ACMSTREAMHEADER, cbDstLengthUsed) == 52);
static_assert(sizeof(void*) != 8 || offsetof(ACMSTREAMHEADER, dwReservedDriver) == 64);
using LPACMSTREAMHEADER = ACMSTREAMHEADER*;

// The format record of MPEG layer 3, packed as stored: the wave format and
// 12 extra bytes.
inline constexpr WORD MPEGLAYER3_WFX_EXTRA_BYTES = 12;
inline constexpr WORD MPEGLAYER3_ID_UNKNOWN = 0;
inline constexpr WORD MPEGLAYER3_ID_MPEG = 1;
inline constexpr WORD MPEGLAYER3_ID_CONSTANTFRAMESIZE = 2;
inline constexpr DWORD MPEGLAYER3_FLAG_PADDING_ISO = 0;
inline constexpr DWORD MPEGLAYER3_FLAG_PADDING_ON = 1;
inline constexpr DWORD MPEGLAYER3_FLAG_PADDING_OFF = 2;
#pragma pack(push, 1)
struct MPEGLAYER3WAVEFORMAT {
  WAVEFORMATEX wfx;
  WORD wID;
  DWORD fdwFlags;
  WORD nBlockSize;
  WORD nFramesPerBlock;
  WORD nCodecDelay;
};
#pragma pack(pop)
static_assert(sizeof(MPEGLAYER3WAVEFORMAT) == 30);
static_assert(offsetof(MPEGLAYER3WAVEFORMAT, nBlockSize) == 24);
static_assert(offsetof(MPEGLAYER3WAVEFORMAT, nFramesPerBlock) == 26);

// The driver procedure of an added driver: (driver instance, driver id,
// message, first and second parameter) -> result.
using ACMDRIVERPROC = LRESULT (*)(DWORD_PTR, HACMDRIVERID, UINT, LPARAM, LPARAM);

namespace platform {

// The sample rates the manager's own PCM converter takes, in Hz.
inline constexpr DWORD kPcmRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};

}  // namespace platform

extern "C" {

// Opens a conversion stream from `pwfxSrc` to `pwfxDst`. `had` must be null
// (any driver may take the stream) and `pwfltr` null (no filters);
// `dwCallback` and `dwInstance` are ignored, ACM_STREAMOPENF_ASYNC is refused
// with MMSYSERR_NOTSUPPORTED. With ACM_STREAMOPENF_QUERY only the answer is
// given and `phas` may be null. MMSYSERR_INVALPARAM for a null format or a
// null `phas` without QUERY, MMSYSERR_INVALFLAG for unknown flags,
// ACMERR_NOTPOSSIBLE when no converter takes the pair.
MMRESULT acmStreamOpen(LPHACMSTREAM phas, HACMDRIVER had, const WAVEFORMATEX* pwfxSrc,
                       const WAVEFORMATEX* pwfxDst, void* pwfltr, DWORD_PTR dwCallback, DWORD_PTR dwInstance,
                       DWORD fdwOpen);
// MMSYSERR_INVALHANDLE for a handle that is not open, MMSYSERR_INVALFLAG for
// flags other than 0, ACMERR_BUSY while a header is still prepared.
MMRESULT acmStreamClose(HACMSTREAM has, DWORD fdwClose);
// The output length for `cbInput` input bytes (source to destination), or
// with ACM_STREAMSIZEF_DESTINATION the source length that fills `cbInput`
// destination bytes. MMSYSERR_INVALPARAM for a null output or a length of 0,
// ACMERR_NOTPOSSIBLE when the answer would be 0.
MMRESULT acmStreamSize(HACMSTREAM has, DWORD cbInput, LPDWORD pdwOutputBytes, DWORD fdwSize);
// Marks the header prepared for this stream. MMSYSERR_INVALPARAM for a null
// header, a cbStruct below sizeof(ACMSTREAMHEADER), a null source or
// destination buffer; MMSYSERR_INVALFLAG for flags; ACMERR_BUSY when it is
// already prepared.
MMRESULT acmStreamPrepareHeader(HACMSTREAM has, LPACMSTREAMHEADER pash, DWORD fdwPrepare);
// ACMERR_UNPREPARED when the header is not prepared; MMSYSERR_INVALPARAM when
// its buffers or lengths differ from those it was prepared with.
MMRESULT acmStreamUnprepareHeader(HACMSTREAM has, LPACMSTREAMHEADER pash, DWORD fdwUnprepare);
// Converts the header's source into its destination; cbSrcLengthUsed and
// cbDstLengthUsed tell how much was taken and written, and the DONE bit is
// set. ACMERR_UNPREPARED for a header that is not prepared, MMSYSERR_INVALFLAG
// for flags other than BLOCKALIGN, START and END.
MMRESULT acmStreamConvert(HACMSTREAM has, LPACMSTREAMHEADER pash, DWORD fdwConvert);
// ACM_METRIC_MAX_SIZE_FORMAT (a DWORD: the largest format record of the
// manager and its drivers) and ACM_METRIC_COUNT_DRIVERS (a DWORD: the
// installed and added drivers) for a null
// `hao`. MMSYSERR_INVALHANDLE for another object, MMSYSERR_INVALPARAM for a
// null output, MMSYSERR_NOTSUPPORTED for other metrics.
MMRESULT acmMetrics(HACMOBJ hao, UINT uMetric, LPVOID pMetric);
// Writes a destination format that `pwfxSrc` converts to, within the fields
// that the ACM_FORMATSUGGESTF_ flags fix in `pwfxDst`. The drivers are asked
// first, then the manager itself: a PCM source gets PCM, a source it decodes
// 16-bit PCM at the source's rate and channels (within the fixed fields).
// MMSYSERR_INVALPARAM for a null format or `cbwfxDst` too small for the
// answer, MMSYSERR_INVALFLAG for unknown flags, ACMERR_NOTPOSSIBLE when no
// converter has a suggestion.
MMRESULT acmFormatSuggest(HACMDRIVER had, const WAVEFORMATEX* pwfxSrc, LPWAVEFORMATEX pwfxDst, DWORD cbwfxDst,
                          DWORD fdwSuggest);
// Adds a driver given by its procedure (`lParam`, with ACM_DRIVERADDF_FUNCTION;
// no other kind is supported: MMSYSERR_NOTSUPPORTED). The driver receives
// DRV_LOAD, DRV_ENABLE and DRV_OPEN, whose non-zero answer is its instance
// value in every later message; 0 there is MMSYSERR_ERROR and the driver is
// not added. MMSYSERR_INVALPARAM for a null `phadid` or procedure.
MMRESULT acmDriverAddA(LPHACMDRIVERID phadid, HINSTANCE hinstModule, LPARAM lParam, DWORD dwPriority,
                       DWORD fdwAdd);
// Removes an added driver (DRV_CLOSE, DRV_DISABLE, DRV_FREE). ACMERR_BUSY
// while one of its streams is open, MMSYSERR_INVALHANDLE for an unknown id.
MMRESULT acmDriverRemove(HACMDRIVERID hadid, DWORD fdwRemove);
}
