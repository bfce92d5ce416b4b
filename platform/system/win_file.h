// Win32 files, folders and paths on the native file system.
//
// Every function takes native and Windows-form paths (see win_path.h) and
// reports failures through GetLastError with Windows numbers only. Share
// modes and LockFile ranges are enforced between the handles of one process
// and between processes, as on Windows: an open that conflicts with another
// handle's share mode fails with ERROR_SHARING_VIOLATION, a locked range
// with ERROR_LOCK_VIOLATION. The read-only attribute is the owner's write
// permission bit and is checked by this layer itself, so it holds for root
// as well. Paths handed back are native.
#pragma once

#include "platform/system/kernel_object.h"
#include "platform/system/win_types.h"

// Access rights.
inline constexpr DWORD GENERIC_READ = 0x80000000;
inline constexpr DWORD GENERIC_WRITE = 0x40000000;
inline constexpr DWORD GENERIC_EXECUTE = 0x20000000;
inline constexpr DWORD GENERIC_ALL = 0x10000000;
inline constexpr DWORD FILE_READ_DATA = 0x0001;
inline constexpr DWORD FILE_WRITE_DATA = 0x0002;
inline constexpr DWORD FILE_APPEND_DATA = 0x0004;
inline constexpr DWORD FILE_READ_ATTRIBUTES = 0x0080;
inline constexpr DWORD FILE_WRITE_ATTRIBUTES = 0x0100;
inline constexpr DWORD DELETE = 0x00010000;

// Share modes.
inline constexpr DWORD FILE_SHARE_READ = 0x00000001;
inline constexpr DWORD FILE_SHARE_WRITE = 0x00000002;
inline constexpr DWORD FILE_SHARE_DELETE = 0x00000004;

// Creation dispositions.
inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;

// Attributes and flags.
inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
inline constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x00000004;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
inline constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x00000100;
inline constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x00000400;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
inline constexpr DWORD FILE_FLAG_WRITE_THROUGH = 0x80000000;
inline constexpr DWORD FILE_FLAG_OVERLAPPED = 0x40000000;
inline constexpr DWORD FILE_FLAG_NO_BUFFERING = 0x20000000;
inline constexpr DWORD FILE_FLAG_RANDOM_ACCESS = 0x10000000;
inline constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000;
inline constexpr DWORD FILE_FLAG_DELETE_ON_CLOSE = 0x04000000;
inline constexpr DWORD FILE_FLAG_BACKUP_SEMANTICS = 0x02000000;

// File pointer moves.
inline constexpr DWORD FILE_BEGIN = 0;
inline constexpr DWORD FILE_CURRENT = 1;
inline constexpr DWORD FILE_END = 2;
inline constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;
inline constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;

struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;
using PLARGE_INTEGER = LARGE_INTEGER*;
using PULARGE_INTEGER = ULARGE_INTEGER*;
using LPFILETIME = FILETIME*;

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
};
using LPWIN32_FIND_DATAA = WIN32_FIND_DATAA*;

// Drive types.
inline constexpr UINT DRIVE_UNKNOWN = 0;
inline constexpr UINT DRIVE_NO_ROOT_DIR = 1;
inline constexpr UINT DRIVE_REMOVABLE = 2;
inline constexpr UINT DRIVE_FIXED = 3;
inline constexpr UINT DRIVE_REMOTE = 4;
inline constexpr UINT DRIVE_CDROM = 5;
inline constexpr UINT DRIVE_RAMDISK = 6;

// Error modes.
inline constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
inline constexpr UINT SEM_NOGPFAULTERRORBOX = 0x0002;
inline constexpr UINT SEM_NOALIGNMENTFAULTEXCEPT = 0x0004;
inline constexpr UINT SEM_NOOPENFILEERRORBOX = 0x8000;

extern "C" {

// Opens or creates a file. Answers its handle, or INVALID_HANDLE_VALUE with:
// ERROR_INVALID_PARAMETER (null name, unknown disposition, TRUNCATE_EXISTING
// without write access), ERROR_FILE_NOT_FOUND / ERROR_PATH_NOT_FOUND,
// ERROR_FILE_EXISTS (CREATE_NEW on an existing file), ERROR_ACCESS_DENIED
// (a folder; writing, truncating or delete-on-close on a read-only file),
// ERROR_SHARING_VIOLATION (another handle's share mode), ERROR_INVALID_NAME
// (wildcards in the name). CREATE_ALWAYS and OPEN_ALWAYS on an existing file
// succeed with the last error ERROR_ALREADY_EXISTS, else 0. A file it creates
// is owner-only when FILE_ATTRIBUTE_TEMPORARY is given or when it lies
// directly in the user's temporary folder (GetTempPathA), whose permissions
// keep other users out on Windows; CREATE_NEW never follows a link at the
// name. Overlapped I/O and the security attributes are not supported and are
// ignored.
HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);

// Reads up to the count from the file pointer; reading at the end succeeds
// with 0 bytes. Errors: ERROR_INVALID_HANDLE, ERROR_ACCESS_DENIED (no read
// access), ERROR_INVALID_PARAMETER (null count pointer or overlapped),
// ERROR_NOACCESS (null buffer), ERROR_LOCK_VIOLATION (range locked by
// another handle). The count read is set to 0 on every failure.
BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped);

// Writes all bytes at the file pointer. Errors as ReadFile, plus
// ERROR_DISK_FULL with the count of bytes that did reach the file.
BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped);

// Moves the file pointer (a 64-bit distance when lpDistanceToMoveHigh is
// given, else a signed 32-bit one); answers the new position's low part and
// sets the last error to 0. On failure answers INVALID_SET_FILE_POINTER with
// ERROR_NEGATIVE_SEEK (before the start), ERROR_INVALID_PARAMETER (unknown
// method, or a position beyond 32 bits without lpDistanceToMoveHigh) or
// ERROR_INVALID_HANDLE; the pointer stays where it was.
DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod);
BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                      DWORD dwMoveMethod);

// The size's low part (the high part into lpFileSizeHigh when given), last
// error 0; INVALID_FILE_SIZE with ERROR_INVALID_HANDLE on failure.
DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh);
BOOL GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize);

// Cuts or extends the file at the file pointer; ERROR_ACCESS_DENIED without
// write access.
BOOL SetEndOfFile(HANDLE hFile);

// Writes the file's data through to the disk; ERROR_ACCESS_DENIED without
// write access.
BOOL FlushFileBuffers(HANDLE hFile);

// Deletes a file. Errors: ERROR_FILE_NOT_FOUND / ERROR_PATH_NOT_FOUND,
// ERROR_ACCESS_DENIED (a folder or a read-only file), ERROR_SHARING_VIOLATION
// (open elsewhere without FILE_SHARE_DELETE).
BOOL DeleteFileA(LPCSTR lpFileName);

// The attributes: FILE_ATTRIBUTE_DIRECTORY for a folder, otherwise
// FILE_ATTRIBUTE_READONLY when the owner may not write, else
// FILE_ATTRIBUTE_NORMAL. INVALID_FILE_ATTRIBUTES with ERROR_FILE_NOT_FOUND /
// ERROR_PATH_NOT_FOUND on failure.
DWORD GetFileAttributesA(LPCSTR lpFileName);

// Creates a folder; ERROR_ALREADY_EXISTS when the name exists,
// ERROR_PATH_NOT_FOUND when its parent is missing.
BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);

// Removes an empty folder; ERROR_DIR_NOT_EMPTY, ERROR_DIRECTORY (not a
// folder), ERROR_FILE_NOT_FOUND / ERROR_PATH_NOT_FOUND.
BOOL RemoveDirectoryA(LPCSTR lpPathName);

// The buffer-size protocol of the three functions below: on success the
// length without the terminating zero; when the buffer is too small (or null)
// the size needed including the zero, buffer untouched; 0 on failure.

// The user's temporary folder, native, ending with '/': $TMPDIR when set,
// otherwise a folder of the user's own below /tmp, created owner-only;
// ERROR_ACCESS_DENIED when that folder belongs to someone else or others may
// enter it.
DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer);

// The absolute form of a path, "." and ".." resolved, without touching the
// disk. A path with a drive letter or UNC share stays in Windows form (with
// '\'), any other becomes native. lpFilePart (optional) points at the last
// component in the buffer, or is null when the path ends with a separator.
DWORD GetFullPathNameA(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart);

// The current folder, native, without a trailing separator.
DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer);

// Locks the byte range for this handle alone: other handles, in this
// process or another, get ERROR_LOCK_VIOLATION from LockFile and from reads
// and writes that touch it. A range overlapping one this handle holds fails
// with ERROR_LOCK_VIOLATION too. Locks go with the handle.
BOOL LockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh, DWORD nNumberOfBytesToLockLow,
              DWORD nNumberOfBytesToLockHigh);
// Releases a range locked before with exactly this offset and length;
// ERROR_NOT_LOCKED otherwise.
BOOL UnlockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh, DWORD nNumberOfBytesToUnlockLow,
                DWORD nNumberOfBytesToUnlockHigh);

// Creation (the change time where the file system keeps no birth time), last
// access and last write time; each pointer may be null.
BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime,
                 LPFILETIME lpLastWriteTime);

// FILE_ATTRIBUTE_READONLY clears every write permission bit of a file, its
// absence gives the owner write permission back; the other attributes
// (hidden, system, archive, ...) are accepted and have no effect. Errors as
// GetFileAttributesA.
BOOL SetFileAttributesA(LPCSTR lpFileName, DWORD dwFileAttributes);

// Copies a file's contents, read-only attribute and last write time.
// Errors: ERROR_FILE_NOT_FOUND / ERROR_PATH_NOT_FOUND (source or target
// folder), ERROR_FILE_EXISTS (target exists and bFailIfExists),
// ERROR_ACCESS_DENIED (source a folder, target read-only),
// ERROR_SHARING_VIOLATION, ERROR_DISK_FULL; a partial target is removed.
BOOL CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists);

// Renames a file or folder; never replaces an existing target
// (ERROR_ALREADY_EXISTS). A file moves across file systems by copy and
// delete; a folder cannot (ERROR_NOT_SAME_DEVICE). ERROR_SHARING_VIOLATION
// while the source is open without FILE_SHARE_DELETE.
BOOL MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName);

inline constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x00000001;
inline constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x00000002;

// As MoveFileA; with MOVEFILE_REPLACE_EXISTING a file (not a folder) of the
// new name is replaced in one step on the same file system, and with
// MOVEFILE_COPY_ALLOWED a file moves across file systems by copy and delete
// (without it: ERROR_NOT_SAME_DEVICE). Other flags: ERROR_INVALID_PARAMETER.
BOOL MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags);

// Lists the entries of one folder whose names match the last component of
// lpFileName: Windows wildcards ('*', '?'; "*.*" matches every name, "x.*"
// also "x", "x." only names without a dot), case-insensitively, in the order
// of their upper-case names; "." and ".." are left out. Links are reported as
// FILE_ATTRIBUTE_REPARSE_POINT and never followed. Answers a find handle, or
// INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND (nothing matches),
// ERROR_PATH_NOT_FOUND (no such folder), ERROR_INVALID_PARAMETER (null).
HANDLE FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData);
// The next entry; FALSE with ERROR_NO_MORE_FILES after the last.
BOOL FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData);
BOOL FindClose(HANDLE hFindFile);

// Changes the process's current folder; ERROR_DIRECTORY for a file.
BOOL SetCurrentDirectoryA(LPCSTR lpPathName);

// Composes lpPathName, a separator, the first three characters of the prefix,
// a number in hexadecimal and ".tmp" into lpTempFileName (MAX_PATH bytes).
// With uUnique 0 it tries numbers until it creates a new empty, owner-only
// file, never opening an existing one or following a link, and answers the
// number; otherwise it answers
// uUnique and creates nothing. 0 on failure: ERROR_INVALID_PARAMETER (null),
// ERROR_DIRECTORY (no such folder), ERROR_BUFFER_OVERFLOW (the name would
// not fit), ERROR_FILE_EXISTS (every number taken).
UINT GetTempFileNameA(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName);

// The space of the file system that holds the folder (the current one when
// null): bytes free for this user, total bytes, free bytes; each pointer may
// be null. ERROR_PATH_NOT_FOUND, ERROR_DIRECTORY (not a folder).
BOOL GetDiskFreeSpaceExA(LPCSTR lpDirectoryName, PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                         PULARGE_INTEGER lpTotalNumberOfBytes, PULARGE_INTEGER lpTotalNumberOfFreeBytes);
// The same as 512-byte sectors and clusters; cluster counts beyond 32 bits
// are cut to 0xFFFFFFFF, as Windows does.
BOOL GetDiskFreeSpaceA(LPCSTR lpRootPathName, LPDWORD lpSectorsPerCluster, LPDWORD lpBytesPerSector,
                       LPDWORD lpNumberOfFreeClusters, LPDWORD lpTotalNumberOfClusters);

// DRIVE_NO_ROOT_DIR when the path is no existing folder, DRIVE_REMOTE for a
// network file system, DRIVE_RAMDISK for a memory one, DRIVE_CDROM for a
// disc one, otherwise DRIVE_FIXED. Null asks for the current folder.
UINT GetDriveTypeA(LPCSTR lpRootPathName);

// The drive map's drive letters as bits (bit 0 is A:).
DWORD GetLogicalDrives();

// Sets the process's error mode and answers the previous one. The layer shows
// no critical-error boxes in any mode; the value is kept for callers that
// restore it.
UINT SetErrorMode(UINT uMode);

}  // extern "C"
