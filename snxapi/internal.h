// The helpers the sound-file library's file classes, converters and entry
// points share: thin wrappers of the system file calls for DSS and MP3 files,
// the DSS frame sizes and block alignments by compression id, the
// multimedia-file error map, a greatest common divisor and the comparison of
// two wave formats. None of them throws except SNX_map_mmio_to_snx_error on
// request.
#pragma once

#include <string>

#include <atomic>

#include "platform/system/win_types.h"

// DSS compression ids (the block header's id byte).
inline constexpr BYTE DSS_ID_SP_WITHOUT_COMPRESSION = 0;
inline constexpr BYTE DSS_ID_SP_WITH_COMPRESSION = 1;
inline constexpr BYTE DSS_ID_TRUESP_WITHOUT_COMPRESSION = 2;
inline constexpr BYTE DSS_ID_TRUESP_WITH_COMPRESSION = 3;
inline constexpr BYTE DSS_ID_LP = 4;

// The largest decoder unit of any id (ids 0, 1 and 4).
inline constexpr DWORD DSS_MAX_BLOCKALIGN = 42;

// Opens or creates a file with these values; answers its handle. On failure
// the system error goes to `rdwError_p`, the error line
// "GetLastError() after CreateFile()" is written and the answer is null.
HANDLE BRXDSS_open_file(LPCSTR lpszFilepath_p, DWORD& rdwError_p, DWORD dwDesiredAccess_p,
                        DWORD dwShareMode_p, DWORD dwCreationDistribution_p, DWORD dwFlagsAndAttributes_p);

// Closes the handle and sets it to null; on failure answers the system error
// and leaves the handle.
DWORD BRXDSS_close_file(HANDLE& rhFile_p);

// Reads at the current position; answers 0 or the system error. The count
// read goes to `lpdwBytesWereRead_p` when given.
DWORD BRXDSS_read_file(HANDLE hFile_p, LPVOID lpvBuffer_p, DWORD dwBytesToRead_p,
                       LPDWORD lpdwBytesWereRead_p);

// Writes at the current position; answers 0 or the system error.
DWORD BRXDSS_write_file(HANDLE hFile_p, LPCVOID lpvBuffer_p, DWORD dwBytesToWrite_p,
                        LPDWORD lpdwBytesWritten_p);

// Moves the file pointer; answers 0 whatever the new position, or the system
// error when the move is refused.
DWORD BRXDSS_set_position_file(HANDLE hFile_p, DWORD dwPosition_p, DWORD dwMoveMethod_p);

// True when the extension of the name (its last part's text from the last
// dot, as _splitpath finds it) is `lpszUpperExtension_p` (".DSS") in any case.
bool HasFileExtension(LPCSTR lpszFileName_p, LPCSTR lpszUpperExtension_p);

// As BRXDSS_close_file, for MP3 files.
DWORD BRXMP3_close_file(HANDLE& rhFile_p);

// Positions at `dwPosition_p` from the start and reads; answers 0 or the
// system error.
DWORD BRXMP3_read_file(HANDLE hFile_p, DWORD dwPosition_p, LPVOID lpvBuffer_p, DWORD dwBytesToRead_p,
                       LPDWORD lpdwBytesWereRead_p);

// The size on disk of the frame at `pbyFrame_p` of a block with
// `byCompressionId_p` into `pdwSize_p` (0 first). Ids 1 and 3 look at the
// frame's first or second byte, which must be readable. Answers 0, or
// SNX_ERR_INVALID_COMPRESSIONID for ids of 5 and above.
DWORD BRXDSS_get_size_of_frame(const BYTE* pbyFrame_p, BYTE byCompressionId_p, DWORD* pdwSize_p);

// Puts the frame into a zeroed destination of `dwBufferSize_p` bytes (the
// id's block alignment): the frame's bytes at its start and, for ids 1 and 3,
// 1 in the last byte. Answers 0 or the code of BRXDSS_get_size_of_frame, and
// SNX_ERR_INVALID_COMPRESSIONID when the frame does not fit the destination.
DWORD BRXDSS_transfer_to_buffer(const BYTE* pbyFrame_p, BYTE byCompressionId_p, BYTE* pbyDestBuffer,
                                DWORD dwBufferSize_p, DWORD* pdwFrameSize_p);

// The block alignment of an id into `pdwSize_p` (0 first); answers 0 or
// SNX_ERR_INVALID_COMPRESSIONID.
DWORD SNX_get_size_of_blockalign(BYTE byCompressionId_p, DWORD* pdwSize_p);

// The time one frame of an id holds into `pdwMs_p` (0 first): 24 ms for the
// standard-play ids 0 and 1, 30 ms for the TrueSpeech ids 2 and 3, 36 ms for
// long play (4). Answers 0 or SNX_ERR_INVALID_COMPRESSIONID.
DWORD SNX_get_frame_duration_ms(BYTE byCompressionId_p, DWORD* pdwMs_p);

// Writes the information line naming the id.
void SNX_log_compressionId(BYTE byCompressionId_p);

// Maps a multimedia-file error number to its SNX code and writes its line.
// With `bThrowOrReturn_p` = 1 a non-zero code is thrown (snx::SnxError),
// otherwise it is returned.
DWORD SNX_map_mmio_to_snx_error(UINT uMmioError_p, BOOL bThrowOrReturn_p);

// Greatest common divisor (`dwType` 1) or least common multiple (any other
// type, the product taken modulo 2^32) into `pdwReturn`; false, with the
// warning "one value is 0", when either number is 0.
bool InternalEuklidAlgorithm(DWORD dwNum1, DWORD dwNum2, DWORD dwType, DWORD* pdwReturn);

// True when the two formats agree in every field of the 18-byte record; the
// extra bytes are not compared.
bool IsSameWaveFormat(const WAVEFORMATEX& first, const WAVEFORMATEX& second);

namespace snx {

// The once-per-job information lines about the kinds of DSS frames: ids 0
// and 4, id 1 plain and compressed, id 2, id 3 plain and compressed.
inline constexpr int kFrameKindCount = 6;
extern std::atomic<bool> g_abFrameKindLogged[kFrameKindCount];

// Clears the six flags; the DSS-to-WAV workers call it when a job starts.
void ResetFrameKindLogging();

}  // namespace snx

#include "platform/mmio/win_mmio.h"

// Which chunk BRXWAVE_descend_into_wanted_chunk looks for.
inline constexpr int BRXWAVE_RIFF_CHUNK = 1;
inline constexpr int BRXWAVE_DATA_CHUNK = 2;
inline constexpr int BRXWAVE_FACT_CHUNK = 3;

// Goes to the start of the file, descends into the RIFF chunk of form "WAVE"
// and, for the data or fact chunk, into that chunk below it. Answers the
// multimedia-file error of the failing descent (0 on success);
// MMIOERR_CHUNKNOTFOUND for an unknown `nWantedChunk_p`.
MMRESULT BRXWAVE_descend_into_wanted_chunk(HMMIO hMmio_p, int nWantedChunk_p, MMCKINFO* pMmckRiff_p,
                                           MMCKINFO* pMmckWanted_p);

// Copies at most `nLength_p` (up to 30) characters of `lpszSource_p` into a
// zeroed work area, converts them between the ANSI and the OEM code page and
// writes exactly `nLength_p` bytes to `lpszDest_p`: the converted text and
// zero bytes after it. A length above 30 is taken as 30.
void AnsiToOemText(LPSTR lpszDest_p, LPCSTR lpszSource_p, int nLength_p);
void OemToAnsiText(LPSTR lpszDest_p, LPCSTR lpszSource_p, int nLength_p);

// --- Quality-check formats and the chunks a conversion carries across -------

// True for the formats the quality check can measure (after decoding):
// 16-bit mono PCM from 8000 Hz, mono A-law and mu-law, CELP, DSS from
// 12000 Hz, SYCOM7396 from 11025 Hz; any other writes an error line with the
// tag as its code.
bool IsFormatSupportedBySndQ(const WAVEFORMATEX& format);

// Carries the source's LIST chunk (format history last) into the destination
// and adds `pSourceFormat` (may be null) to the destination's format history.
// 13 for a null destination name, else the code raised on the way.
DWORD copy_list_chunk(LPCSTR pcszSrcFile, LPCSTR pcszDestFile, const WAVEFORMATEX* pSourceFormat);

// Writes the one cue point (24 bytes) as the file's cue chunk, replacing the
// cue chunk the file had. 13 null name, 24 null record, else the code of the
// failing step.
DWORD insert_cue_chunk(LPCSTR pcszWAVFileName, const BYTE* pbyCuePoint);

// Reorders a LIST body (the type "INFO" and its subchunks, as read_list_chunk
// gives it) so that the format history "ISRF" stands last; earlier ISRF
// subchunks are dropped. The subchunks are walked by their sizes, so a text
// holding "ISRF" is never taken for one; bytes behind the last whole subchunk
// become zeros. The size stays. Returns 0.
DWORD move_format_history_chunk_to_end(BYTE* pbyList, DWORD dwSize);

namespace snx {

// The destination a conversion writes: `destination` when it names a file,
// else the source's drive, folder and name with `extension` (".Wav"); a
// source without extension then raises SNX_ERR with `no_extension_text`.
std::string ConversionDestination(LPCSTR source, LPCSTR destination, const char* extension,
                                  const char* no_extension_text);

}  // namespace snx
