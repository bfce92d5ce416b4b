// The multimedia file I/O functions: buffered files with RIFF chunk
// navigation, used for every WAV file.
//
// Files are opened through CreateFileA, so they take part in the share-mode
// rules of the system layer: MMIO_EXCLUSIVE shares nothing, MMIO_DENYWRITE
// shares reading, MMIO_DENYREAD shares writing, MMIO_DENYNONE shares both, and
// the compatibility mode (no share flag) shares both for a reader but only
// reading for a writer, so that a file open for writing cannot be opened for
// writing a second time.
//
// Sizes read from a file are never trusted. A descent stays inside its parent
// chunk and the file: a chunk header that does not fit there is "not found",
// and a chunk whose size runs past its parent or the end of the file is not
// stepped over; asked for, it is reported as cut (MMIOERR_CANNOTREAD). On a
// failed descent the file position is where it was before the call.
//
// Functions answering MMRESULT give 0 or an MMIOERR_ number (MMSYSERR_INVAL-
// HANDLE for a handle this layer did not hand out, MMSYSERR_INVALPARAM for a
// null required pointer); mmioRead, mmioWrite and mmioSeek answer -1 on error.
#pragma once

#include <cstdio>  // SEEK_SET, SEEK_CUR, SEEK_END

#include "platform/system/win_error.h"
#include "platform/system/win_types.h"

using FOURCC = DWORD;
using HMMIO = struct HMMIO__*;
using HPSTR = char*;

inline constexpr FOURCC mmioFOURCC(char a, char b, char c, char d) {
  return static_cast<FOURCC>(static_cast<BYTE>(a)) | (static_cast<FOURCC>(static_cast<BYTE>(b)) << 8) |
         (static_cast<FOURCC>(static_cast<BYTE>(c)) << 16) |
         (static_cast<FOURCC>(static_cast<BYTE>(d)) << 24);
}

inline constexpr FOURCC FOURCC_RIFF = mmioFOURCC('R', 'I', 'F', 'F');
inline constexpr FOURCC FOURCC_LIST = mmioFOURCC('L', 'I', 'S', 'T');
inline constexpr FOURCC FOURCC_DOS = mmioFOURCC('D', 'O', 'S', ' ');
inline constexpr FOURCC FOURCC_MEM = mmioFOURCC('M', 'E', 'M', ' ');

// mmioOpenA flags.
inline constexpr DWORD MMIO_READ = 0x00000000;
inline constexpr DWORD MMIO_WRITE = 0x00000001;
inline constexpr DWORD MMIO_READWRITE = 0x00000002;
inline constexpr DWORD MMIO_COMPAT = 0x00000000;
inline constexpr DWORD MMIO_EXCLUSIVE = 0x00000010;
inline constexpr DWORD MMIO_DENYWRITE = 0x00000020;
inline constexpr DWORD MMIO_DENYREAD = 0x00000030;
inline constexpr DWORD MMIO_DENYNONE = 0x00000040;
inline constexpr DWORD MMIO_CREATE = 0x00001000;
inline constexpr DWORD MMIO_PARSE = 0x00000100;
inline constexpr DWORD MMIO_DELETE = 0x00000200;
inline constexpr DWORD MMIO_EXIST = 0x00004000;
inline constexpr DWORD MMIO_ALLOCBUF = 0x00010000;
inline constexpr DWORD MMIO_GETTEMP = 0x00020000;
inline constexpr DWORD MMIO_DIRTY = 0x10000000;
inline constexpr DWORD MMIO_DEFAULTBUFFER = 8192;

// Flags of the other functions.
inline constexpr UINT MMIO_FHOPEN = 0x0010;     // mmioClose
inline constexpr UINT MMIO_TOUPPER = 0x0010;    // mmioStringToFOURCCA
inline constexpr UINT MMIO_FINDCHUNK = 0x0010;  // mmioDescend
inline constexpr UINT MMIO_FINDRIFF = 0x0020;
inline constexpr UINT MMIO_FINDLIST = 0x0040;
inline constexpr UINT MMIO_CREATERIFF = 0x0020;  // mmioCreateChunk
inline constexpr UINT MMIO_CREATELIST = 0x0040;

// Errors.
inline constexpr MMRESULT MMIOERR_BASE = 256;
inline constexpr MMRESULT MMIOERR_FILENOTFOUND = 257;
inline constexpr MMRESULT MMIOERR_OUTOFMEMORY = 258;
inline constexpr MMRESULT MMIOERR_CANNOTOPEN = 259;
inline constexpr MMRESULT MMIOERR_CANNOTCLOSE = 260;
inline constexpr MMRESULT MMIOERR_CANNOTREAD = 261;
inline constexpr MMRESULT MMIOERR_CANNOTWRITE = 262;
inline constexpr MMRESULT MMIOERR_CANNOTSEEK = 263;
inline constexpr MMRESULT MMIOERR_CANNOTEXPAND = 264;
inline constexpr MMRESULT MMIOERR_CHUNKNOTFOUND = 265;
inline constexpr MMRESULT MMIOERR_UNBUFFERED = 266;
inline constexpr MMRESULT MMIOERR_PATHNOTFOUND = 267;
inline constexpr MMRESULT MMIOERR_ACCESSDENIED = 268;
inline constexpr MMRESULT MMIOERR_SHARINGVIOLATION = 269;
inline constexpr MMRESULT MMIOERR_NETWORKERROR = 270;
inline constexpr MMRESULT MMIOERR_TOOMANYOPENFILES = 271;
inline constexpr MMRESULT MMIOERR_INVALIDFILE = 272;

// A chunk: its id, the size of its data, the form or list type of a RIFF or
// LIST chunk, the file offset of its data (of the type field for RIFF and
// LIST) and MMIO_DIRTY when its size must be written on ascent.
struct MMCKINFO {
  FOURCC ckid;
  DWORD cksize;
  FOURCC fccType;
  DWORD dwDataOffset;
  DWORD dwFlags;
};
static_assert(sizeof(MMCKINFO) == 20);
using LPMMCKINFO = MMCKINFO*;
using LPCMMCKINFO = const MMCKINFO*;

using LPMMIOPROC = LRESULT(CALLBACK*)(LPSTR info, UINT message, LPARAM param1, LPARAM param2);

// Open parameters and results. Only cchBuffer (buffer size for MMIO_ALLOCBUF,
// 0 for the default) and adwInfo[0] (an open file's handle, see mmioOpenA)
// are read; wErrorRet receives the open's result and hmmio the handle. Own I/O procedures and caller-supplied
// buffers are not offered.
struct MMIOINFO {
  DWORD dwFlags;
  FOURCC fccIOProc;
  LPMMIOPROC pIOProc;
  UINT wErrorRet;
  HANDLE htask;
  LONG cchBuffer;
  HPSTR pchBuffer;
  HPSTR pchNext;
  HPSTR pchEndRead;
  HPSTR pchEndWrite;
  LONG lBufOffset;
  LONG lDiskOffset;
  DWORD adwInfo[3];
  DWORD dwReserved1;
  DWORD dwReserved2;
  HMMIO hmmio;
};
using LPMMIOINFO = MMIOINFO*;

extern "C" {

// Opens `file` with the access, share and create flags. With MMIO_EXIST only
// tells whether the file exists, with MMIO_DELETE deletes it (both answer a
// non-null value that is no handle on success). A null `file` opens the file
// whose system handle `info->adwInfo[0]` holds, with the access the flags
// give (MMIOERR_INVALIDFILE when it is no file handle); mmioClose then
// closes that handle too, unless given MMIO_FHOPEN. Null on failure, the error in
// `info->wErrorRet` when given: MMIOERR_FILENOTFOUND, MMIOERR_PATHNOTFOUND,
// MMIOERR_ACCESSDENIED, MMIOERR_SHARINGVIOLATION (last error
// ERROR_SHARING_VIOLATION as well), MMIOERR_TOOMANYOPENFILES,
// MMIOERR_CANNOTOPEN for any other failure.
HMMIO mmioOpenA(LPSTR file, LPMMIOINFO info, DWORD flags);

// Closes the file, and the system handle it was opened through unless
// `flags` holds MMIO_FHOPEN; MMIOERR_CANNOTCLOSE when the system refused.
MMRESULT mmioClose(HMMIO mmio, UINT flags);

// Reads up to `count` bytes at the file position; answers the bytes read (0
// at the end of the file) or -1.
LONG mmioRead(HMMIO mmio, HPSTR buffer, LONG count);

// Writes `count` bytes at the file position; answers `count` or -1 (also for
// a file opened for reading only).
LONG mmioWrite(HMMIO mmio, const char* buffer, LONG count);

// Moves the file position (SEEK_SET, SEEK_CUR, SEEK_END); answers the new
// position, or -1 when it would fall before the start or beyond 2 GiB.
LONG mmioSeek(HMMIO mmio, LONG offset, int origin);

// Descends into the chunk at the file position, or with MMIO_FINDCHUNK,
// MMIO_FINDRIFF or MMIO_FINDLIST into the first chunk from there with the id
// (or RIFF/LIST with the type) given in `chunk`, staying inside `parent` when
// given. Fills `chunk` and leaves the position at its data (after the type of
// RIFF and LIST). MMIOERR_CHUNKNOTFOUND when there is none (a cut chunk on the
// way ends the search), MMIOERR_CANNOTREAD when the chunk is cut.
MMRESULT mmioDescend(HMMIO mmio, LPMMCKINFO chunk, LPCMMCKINFO parent, UINT flags);

// Ascends out of `chunk` to the position after it (after its pad byte). When
// the chunk is MMIO_DIRTY (created, or marked by the caller), its size is taken
// from the file position, written into its header when it changed, and an
// odd size gets a zero pad byte. An existing chunk (not created through this
// handle) shrinks only where nothing is lost: a chunk that ended the file is
// cut there, a RIFF or LIST only when nothing of the file follows the
// position; otherwise it keeps its size, so that chunks behind the position
// stay inside their parents. MMIOERR_CANNOTWRITE / MMIOERR_CANNOTSEEK.
MMRESULT mmioAscend(HMMIO mmio, LPMMCKINFO chunk, UINT flags);

// Writes a chunk header at the file position (id RIFF with MMIO_CREATERIFF,
// LIST with MMIO_CREATELIST, then the type; else `chunk->ckid`) with
// `chunk->cksize`, marks `chunk` dirty and leaves the position at its data.
MMRESULT mmioCreateChunk(HMMIO mmio, LPMMCKINFO chunk, UINT flags);

// The four-character code of up to four characters of `text`, padded with
// blanks; MMIO_TOUPPER makes ASCII letters upper case. 0 for a null text.
FOURCC mmioStringToFOURCCA(LPCSTR text, UINT flags);

}  // extern "C"
