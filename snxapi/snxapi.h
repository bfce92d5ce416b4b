// The SNXAPI entry points of the sound-file library. Each returns an SNX
// code (snxapi/snx_result.h) and never throws. SNX functions are the cdecl
// family, QLSNX functions the stdcall family; this platform has one calling
// convention, and both names are kept.
#pragma once

#include "platform/system/win_types.h"
#include "snxapi/dss_file.h"
#include "snxapi/recorder_header.h"
#include "snxapi/snx_frame.h"
#include "snxapi/snx_result.h"
#include "snxapi/tkr2_header.h"

// The spoken-instruction markers: 256 bytes, 32 pairs of unsigned 32-bit
// start and end positions in milliseconds. The file's extension chooses the
// container: ".DSS" in any case a DSS file (third file header), anything else
// a RIFF WAVE file ("IKEY" subchunk of LIST/INFO).
//
// Read: 0 with the array filled; 13 for a null name, 14 when a DSS file
// cannot be opened, 26 when the file holds no markers, or the code opening
// the WAV file raised. The array is untouched on every failure.
// SNX_ERR_INVALID_POINTER for a null array.
extern "C" DWORD WINAPI QLSNXReadSpokenInstructionMarkers(LPCSTR lpszFileName, BYTE* pbyMarkers);

// Write: 0 when written (also for a DSS file without a third header, which is
// left unchanged); 13 for a null name; for DSS 14 (cannot open or position)
// or 15 (write failed); for WAV the code the WAV layer raised.
// SNX_ERR_INVALID_POINTER for a null array.
extern "C" DWORD WINAPI QLSNXWriteSpokenInstructionMarkers(LPCSTR lpszFileName, const BYTE* pbyMarkers);

// Sets g_lFilterFlags: 0 to 3 give 0; any other value gives SNX_ERR and
// leaves the flags as they were.
extern "C" DWORD SNXWAVSetFilterConfiguration(LONG lFilterFlags);
extern "C" DWORD WINAPI QLSNXWAVSetFilterConfiguration(LONG lFilterFlags);

// --- Format and length of a sound file --------------------------------------
//
// The reader is chosen by the upper-cased extension: ".DSS", ".MP3", ".WMA";
// anything else is read as WAV. 13 for a null name.

// The file's wave format into the caller's buffer of `lWAVFormatSize` bytes.
// 21 for a null buffer, 22 for a size of 0 or (WAV) smaller than the fmt
// chunk; otherwise the reader's code.
extern "C" DWORD SNXReadWAVFormat(LPCSTR pcszWAVFileName, WAVEFORMATEX* pWAVFormat, LONG lWAVFormatSize);
extern "C" DWORD WINAPI QLSNXReadWAVFormat(LPCSTR pcszWAVFileName, WAVEFORMATEX* pWAVFormat,
                                           LONG lWAVFormatSize);

// The WAV file's format history (14 bytes a source format): the required size
// and the count always, the entries when a buffer is given. 32 for null out
// pointers, 25 for a buffer too small, 26 without a history.
extern "C" DWORD WINAPI QLSNXReadWAVFormatHistory(LPCSTR pcszWAVFileName, BYTE* pbWAVFormatHistory,
                                                  LONG lWAVFormatHistorySize,
                                                  LONG* plNumberOfFormatsInHistory,
                                                  LONG* plWAVFormatHistorySizeRequired);

// The sound's length in milliseconds (0 on failure). 21 when the format's
// bytes per second are 0, 32 for a null out pointer.
extern "C" DWORD SNXWAVGetSndDataLength(LPCSTR pcszWAVFileName, LONG* plDataLengthMs);
extern "C" DWORD WINAPI QLSNXWAVGetSndDataLength(LPCSTR pcszWAVFileName, LONG* plDataLengthMs);

// --- Comment ("ICMT") and source ("ISRC") texts of a WAV file ---------------
// 13 null name, 24 null text, 26 when the text is missing, 25 when it does not
// fit the buffer; the written comment keeps its terminating zero.
extern "C" DWORD SNXWAVReadCmtChunk(LPCSTR pcszWAVFileName, LPSTR pszCmtChunkInfo, LONG lBufferSize);
extern "C" DWORD WINAPI QLSNXWAVReadCmtChunk(LPCSTR pcszWAVFileName, LPSTR pszCmtChunkInfo, LONG lBufferSize);
extern "C" DWORD SNXWAVWriteCmtChunk(LPCSTR pcszWAVFileName, LPCSTR pcszCmtChunkInfo);
extern "C" DWORD WINAPI QLSNXWAVWriteCmtChunk(LPCSTR pcszWAVFileName, LPCSTR pcszCmtChunkInfo);
extern "C" DWORD SNXWAVReadSourceChunk(LPCSTR pcszWAVFileName, LPSTR pszSourceChunkInfo, LONG lBufferSize);
extern "C" DWORD WINAPI QLSNXWAVReadSourceChunk(LPCSTR pcszWAVFileName, LPSTR pszSourceChunkInfo,
                                                LONG lBufferSize);
extern "C" DWORD SNXWAVWriteSourceChunk(LPCSTR pcszWAVFileName, LPCSTR pcszSourceChunkInfo);
extern "C" DWORD WINAPI QLSNXWAVWriteSourceChunk(LPCSTR pcszWAVFileName, LPCSTR pcszSourceChunkInfo);

// --- The TKR2 dictation header (first DSS headers or the WAV comment) -------

// The kind (TKR2_KIND_...) of the file's header. 13 null name, 32 null kind.
extern "C" DWORD WINAPI QLSNXIsValidTKR2File(LPCSTR lpszFileName, DWORD* pdwKind);
// 36 for a record whose dwSize is neither 488 nor 428, 38 for a file that
// holds no TKR2 header.
extern "C" DWORD WINAPI QLSNXReadTKR2Header(LPCSTR lpszFileName, TKR2HeaderStruct* pHeader);
// Rewrites only the bytes the file's header held; 38 unless the file is a
// TKR2 dictation or instruction file.
extern "C" DWORD WINAPI QLSNXWriteTKR2Header(LPCSTR lpszFileName, const TKR2HeaderStruct* pHeader);
// Writes the INI description of a TKR2 dictation or instruction file (38
// otherwise); 14 when the INI file cannot be created, 15 when a write fails.
extern "C" DWORD WINAPI QLSNXTKR2HeaderToIni(LPCSTR lpszFileName, LPCSTR lpszIniFileName);

// --- The first DSS header ---------------------------------------------------
// The first 512 bytes of the file, unchecked, into a zeroed buffer: 13 null or
// empty name, 14 cannot open, 16 cannot read 512 bytes (the buffer then holds
// zeros), 32 null buffer.
extern "C" DWORD SNXReadDSSFileHeader(LPCSTR lpszFileName, BYTE* pbyHeader);
extern "C" DWORD WINAPI QLSNXReadDSSHeader(LPCSTR lpszFileName, DSSFileHeader* pHeader);

// --- Portable-recorder WAV files ----------------------------------------------
// 13 null name, 32 null pointer; the device type answers 33 for a file of no
// recorder, the headers 10 when that recorder's record was not read (the
// QLSNX forms then hand out zeros).
extern "C" DWORD SNXWAVMobGetDevType(LPCSTR pcszWAVFileName, DWORD* pdevType);
extern "C" DWORD WINAPI QLSNXWAVMobGetDevType(LPCSTR pcszWAVFileName, DWORD* pdevType);
extern "C" DWORD SNXWAVMobGetTKRHeader(LPCSTR pcszWAVFileName, TKRRecorderHeader* pTKRHeader);
extern "C" DWORD WINAPI QLSNXWAVMobGetTKRHeader(LPCSTR pcszWAVFileName, QLSNXTKRRecorderHeader* pTKRHeader);
extern "C" DWORD SNXWAVMobGetPDAHeader(LPCSTR pcszWAVFileName, PDARecorderHeader* pPDAHeader);
extern "C" DWORD WINAPI QLSNXWAVMobGetPDAHeader(LPCSTR pcszWAVFileName, QLSNXPDARecorderHeader* pPDAHeader);
// Writes the dictation part to the destination (to "<name>_d.<ext>" first
// when source and destination are the same file, which it then replaces), the
// instruction part to "<name>_i.<ext>" and, with `bIni`, the INI description
// to "<name>.sfd". 13 null name, 33 no recorder file, or the failing step's
// code.
extern "C" DWORD SNXWAVMobSplitFile(LPCSTR pcszWAVSrcFileName, LPCSTR pcszWAVDstFileName, BOOL bIni);
extern "C" DWORD WINAPI QLSNXWAVMobSplitFile(LPCSTR pcszWAVSrcFileName, LPCSTR pcszWAVDstFileName, BOOL bIni);

// --- The compressed container -------------------------------------------------
// Pack a file into a new container, unpack a container into a folder under
// its stored name, probe a file (snxapi/file_compression.h has the codes).
extern "C" DWORD SNXCompressFile(LPCSTR pcszSrcFileName, LPCSTR pcszDstPath,
                                 SNX_PROGRESS_CALLBACK pfnCallback, LONG_PTR lCallback);
extern "C" DWORD WINAPI QLSNXCompressFile(LPCSTR pcszSrcFileName, LPCSTR pcszDstPath,
                                          QLSNX_PROGRESS_CALLBACK pfnCallback, LONG_PTR lCallback);
extern "C" DWORD SNXDecompressFile(LPCSTR pcszSrcFileName, LPCSTR pcszDstPath,
                                   SNX_PROGRESS_CALLBACK pfnCallback, LONG_PTR lCallback);
extern "C" DWORD WINAPI QLSNXDecompressFile(LPCSTR pcszSrcFileName, LPCSTR pcszDstPath,
                                            QLSNX_PROGRESS_CALLBACK pfnCallback, LONG_PTR lCallback);
extern "C" DWORD SNXIsValidCompressedFile(LPCSTR pcszSrcFileName, BYTE* pbValid, char* pszOrigFileName,
                                          LONG lBufferSize);
extern "C" DWORD WINAPI QLSNXIsValidCompressedFile(LPCSTR pcszSrcFileName, BYTE* pbValid,
                                                   char* pszOrigFileName, LONG lBufferSize);

// --- Safe copy and delete (snxapi/secure_file_management.h has the codes) ----
extern "C" DWORD WINAPI QLSNXSecureCopyFile(LPCSTR pcszSrcFileName, LPCSTR pcszDstFileName,
                                            BOOL bWriteThrough);
extern "C" DWORD WINAPI QLSNXSecureDeleteFile(LPCSTR pcszFileName);
// 1 when a file can be created in the path's folder, else 0 with the system
// error in `*pdwError`; 0 for a null out pointer.
extern "C" DWORD WINAPI QLSNXCheckDrive(LPCSTR pcszPath, DWORD* pdwError);

// --- Spoken instructions of a WAV file ---------------------------------------
// Writes the dictation without its spoken instructions to the destination (to
// "<name>_d.<ext>" first when source and destination are the same file,
// which it then replaces), with its LIST and no markers, and the
// instructions one after the other to "<name>_i.<ext>", as the flags ask.
// 13 null name, 44 no markers, else the failing step's code.
extern "C" DWORD WINAPI QLSNXWAVSeparateSpokenInstructions(LPCSTR pcszWAVSrcFileName,
                                                           LPCSTR pcszWAVDstFileName, BOOL bCreateDictation,
                                                           BOOL bCreateInstruction);

// --- Conversions ----------------------------------------------------------------
// Each writes its output through a temporary beside it that takes the output's
// name (replacing a file there) only when the conversion succeeded: a failure
// or a cancel (2) leaves no output and what was there before. A destination
// without a file-name part is the source's name with ".Wav" (".Dss"). 13 for
// null names, else the converter's code (snxapi/dss_convert.h,
// snxapi/mp3_convert.h, snxapi/wma_convert.h) or 15 when the finished file
// cannot take its name.

// DSS to 16-bit mono PCM WAV; standard-play files at `dwSampleRate` (16000 or
// 12000 Hz).
extern "C" DWORD SNXDSSToWAVInternal(LPCSTR pcszDSSFileName, LPCSTR pcszWAVFileName,
                                     SNX_PROGRESS_CALLBACK pfnCallback, LONG_PTR lCallback,
                                     BOOL bCallConvWINAPI, DWORD dwProgressStart, DWORD dwProgressEnd,
                                     DWORD dwSampleRate);
// A WAV of DSS units packed into a DSS file with 1 to 3 headers.
extern "C" DWORD SNXWavToDssInternal(LPCSTR pcszWAVFileName, LPCSTR pcszDSSFileName, int nNrOfFileheaders,
                                     SNX_PROGRESS_CALLBACK pfnCallback, LONG_PTR lCallback,
                                     BOOL bCallConvWINAPI, DWORD dwProgressStart, DWORD dwProgressEnd);
// MP3 and WMA to 16-bit mono PCM WAV at the file's rate.
extern "C" DWORD SNXMP3ToWAV(LPCSTR pcszMP3FileName, LPCSTR pcszWAVFileName,
                             SNX_PROGRESS_CALLBACK pfnCallback, LONG_PTR lCallback, BOOL bCallConvWINAPI,
                             DWORD dwProgressStart, DWORD dwProgressEnd);
extern "C" DWORD SNXWMAToWAV(LPCSTR pcszWMAFileName, LPCSTR pcszWAVFileName,
                             SNX_PROGRESS_CALLBACK pfnCallback, LONG_PTR lCallback, BOOL bCallConvWINAPI,
                             DWORD dwProgressStart, DWORD dwProgressEnd);
// DSS to 16-bit PCM WAV at 16000 Hz, progress 0 to 100.
extern "C" DWORD SNXDSSToWAV(LPCSTR pcszDSSFileName, LPCSTR pcszWAVFileName,
                             SNX_PROGRESS_CALLBACK pfnCallback, LONG_PTR lCallback);
extern "C" DWORD WINAPI QLSNXDSSToWAV(LPCSTR pcszDSSFileName, LPCSTR pcszWAVFileName,
                                      QLSNX_PROGRESS_CALLBACK pfnCallback, LONG_PTR lCallback);
