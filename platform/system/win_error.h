// The Win32 error numbers this system relies on, with their names.
//
// GetLastError speaks these numbers only; errno values are translated where
// the layer meets the operating system and never passed through.
#pragma once

#include "platform/system/win_types.h"

// X(name, number, text): the text is what a person reads, as the tool's
// messages show it ("cannot open: Permission denied").
#define QL_WIN32_ERROR_TABLE(X)                                                 \
  X(ERROR_SUCCESS, 0, "Success")                                                \
  X(ERROR_INVALID_FUNCTION, 1, "Invalid function")                              \
  X(ERROR_FILE_NOT_FOUND, 2, "No such file")                                    \
  X(ERROR_PATH_NOT_FOUND, 3, "No such folder")                                  \
  X(ERROR_TOO_MANY_OPEN_FILES, 4, "Too many open files")                        \
  X(ERROR_ACCESS_DENIED, 5, "Permission denied")                                \
  X(ERROR_INVALID_HANDLE, 6, "Invalid handle")                                  \
  X(ERROR_NOT_ENOUGH_MEMORY, 8, "Not enough memory")                            \
  X(ERROR_BAD_FORMAT, 11, "Bad program format")                                 \
  X(ERROR_INVALID_DATA, 13, "Invalid data")                                     \
  X(ERROR_OUTOFMEMORY, 14, "Out of memory")                                     \
  X(ERROR_INVALID_DRIVE, 15, "No such drive")                                   \
  X(ERROR_CURRENT_DIRECTORY, 16, "The current folder cannot be removed")        \
  X(ERROR_NOT_SAME_DEVICE, 17, "Not on the same device")                        \
  X(ERROR_NO_MORE_FILES, 18, "No more files")                                   \
  X(ERROR_WRITE_PROTECT, 19, "Read-only file system")                           \
  X(ERROR_BAD_UNIT, 20, "No such device")                                       \
  X(ERROR_NOT_READY, 21, "Device not ready")                                    \
  X(ERROR_SEEK, 25, "Seek error")                                               \
  X(ERROR_WRITE_FAULT, 29, "Write fault")                                       \
  X(ERROR_READ_FAULT, 30, "Read fault")                                         \
  X(ERROR_GEN_FAILURE, 31, "General failure")                                   \
  X(ERROR_SHARING_VIOLATION, 32, "The file is in use by another program")       \
  X(ERROR_LOCK_VIOLATION, 33, "Part of the file is locked by another program")  \
  X(ERROR_SHARING_BUFFER_EXCEEDED, 36, "Too many locks")                        \
  X(ERROR_HANDLE_EOF, 38, "End of file")                                        \
  X(ERROR_HANDLE_DISK_FULL, 39, "Disk full")                                    \
  X(ERROR_NOT_SUPPORTED, 50, "Not supported")                                   \
  X(ERROR_BAD_NETPATH, 53, "No such network path")                              \
  X(ERROR_FILE_EXISTS, 80, "File exists")                                       \
  X(ERROR_CANNOT_MAKE, 82, "Cannot create the file or folder")                  \
  X(ERROR_INVALID_PARAMETER, 87, "Invalid argument")                            \
  X(ERROR_BROKEN_PIPE, 109, "Broken pipe")                                      \
  X(ERROR_OPEN_FAILED, 110, "Cannot open")                                      \
  X(ERROR_BUFFER_OVERFLOW, 111, "File name too long")                           \
  X(ERROR_DISK_FULL, 112, "No space left on device")                            \
  X(ERROR_CALL_NOT_IMPLEMENTED, 120, "Function not implemented")                \
  X(ERROR_INSUFFICIENT_BUFFER, 122, "Buffer too small")                         \
  X(ERROR_INVALID_NAME, 123, "Invalid file name")                               \
  X(ERROR_MOD_NOT_FOUND, 126, "No such module")                                 \
  X(ERROR_PROC_NOT_FOUND, 127, "No such procedure in the module")               \
  X(ERROR_NEGATIVE_SEEK, 131, "Seek before the start of the file")              \
  X(ERROR_SEEK_ON_DEVICE, 132, "Illegal seek")                                  \
  X(ERROR_DIR_NOT_EMPTY, 145, "Folder not empty")                               \
  X(ERROR_NOT_LOCKED, 158, "The range is not locked")                           \
  X(ERROR_BAD_PATHNAME, 161, "Invalid path")                                    \
  X(ERROR_BUSY, 170, "Device or resource busy")                                 \
  X(ERROR_ALREADY_EXISTS, 183, "Already exists")                                \
  X(ERROR_ENVVAR_NOT_FOUND, 203, "No such environment variable")                \
  X(ERROR_FILENAME_EXCED_RANGE, 206, "File name too long")                      \
  X(ERROR_FILE_TOO_LARGE, 223, "File too large")                                \
  X(ERROR_MORE_DATA, 234, "More data is available")                             \
  X(WAIT_TIMEOUT, 258, "Timed out")                                             \
  X(ERROR_NO_MORE_ITEMS, 259, "No more items")                                  \
  X(ERROR_DIRECTORY, 267, "Not a folder")                                       \
  X(ERROR_RETRY, 1237, "Try again")                                             \
  X(ERROR_BAD_EXE_FORMAT, 193, "Not a loadable module")                         \
  X(ERROR_INVALID_FLAGS, 1004, "Invalid flags")                                 \
  X(ERROR_NO_UNICODE_TRANSLATION, 1113, "No such character in the code page")   \
  X(ERROR_RESOURCE_LANG_NOT_FOUND, 1815, "No resource in that language")        \
  X(ERROR_NOT_OWNER, 288, "Not the owner")                                      \
  X(ERROR_TOO_MANY_POSTS, 298, "Too many posts")                                \
  X(ERROR_ARITHMETIC_OVERFLOW, 534, "Value too large")                          \
  X(ERROR_OPERATION_ABORTED, 995, "Operation aborted")                          \
  X(ERROR_NOACCESS, 998, "Bad address")                                         \
  X(ERROR_IO_DEVICE, 1117, "Input/output error")                                \
  X(ERROR_POSSIBLE_DEADLOCK, 1131, "Resource deadlock avoided")                 \
  X(ERROR_TOO_MANY_LINKS, 1142, "Too many links")                               \
  X(ERROR_INVALID_WINDOW_HANDLE, 1400, "Invalid window handle")                 \
  X(ERROR_WINDOW_OF_OTHER_THREAD, 1408, "The window belongs to another thread") \
  X(ERROR_CLASS_ALREADY_EXISTS, 1410, "Window class exists")                    \
  X(ERROR_CLASS_DOES_NOT_EXIST, 1411, "No such window class")                   \
  X(ERROR_CLASS_HAS_WINDOWS, 1412, "The window class still has windows")        \
  X(ERROR_INVALID_INDEX, 1413, "Invalid index")                                 \
  X(ERROR_INVALID_THREAD_ID, 1444, "No such thread")                            \
  X(ERROR_NOT_ENOUGH_QUOTA, 1816, "Quota exceeded")                             \
  X(ERROR_RESOURCE_DATA_NOT_FOUND, 1812, "No resource data in the module")      \
  X(ERROR_RESOURCE_TYPE_NOT_FOUND, 1813, "No resource of that type")            \
  X(ERROR_RESOURCE_NAME_NOT_FOUND, 1814, "No resource of that name")            \
  X(ERROR_BADDB, 1009, "The registry store is damaged")                         \
  X(ERROR_BADKEY, 1010, "Invalid registry key")                                 \
  X(ERROR_CANTOPEN, 1011, "Cannot open the registry key")                       \
  X(ERROR_CANTREAD, 1012, "Cannot read the registry key")                       \
  X(ERROR_CANTWRITE, 1013, "Cannot write the registry key")                     \
  X(ERROR_KEY_DELETED, 1018, "The registry key was deleted")                    \
  X(ERROR_KEY_HAS_CHILDREN, 1020, "The registry key has sub keys")              \
  X(ERROR_TIMEOUT, 1460, "Timed out")                                           \
  X(ERROR_CANT_RESOLVE_FILENAME, 1921, "Too many levels of symbolic links")

// Makes one constant from each row and drops the text: the row for 5 becomes inline constexpr
// DWORD ERROR_ACCESS_DENIED = 5. Being inline, the constants can sit in a header that many sources
// include.
#define QL_WIN32_ERROR_CONSTANT(name, number, text) inline constexpr DWORD name = number;
// Expanded outside namespace platform, so callers use the names unqualified, as in Windows code.
// The same rows fill the lookup array in win_error.cpp, so a new row brings its constant, name and
// text together. A name listed twice fails to compile as a redefinition, but a number listed twice
// compiles and is caught only by the table's test. The rows are not sorted by number (193 follows
// 1237), so nothing may rely on their order.
QL_WIN32_ERROR_TABLE(QL_WIN32_ERROR_CONSTANT)
#undef QL_WIN32_ERROR_CONSTANT
inline constexpr DWORD NO_ERROR = ERROR_SUCCESS;

namespace platform {

// "ERROR_ACCESS_DENIED" for 5; null for a number outside the table.
const char* Win32ErrorName(DWORD error);
// "Permission denied" for 5; null for a number outside the table.
const char* Win32ErrorText(DWORD error);

}  // namespace platform

// Results of the multimedia functions (MMRESULT); each family (MMIOERR_,
// MCIERR_, WAVERR_) numbers its own errors from its base upwards.
inline constexpr UINT MMSYSERR_NOERROR = 0;
// The unspecific failure, for when no more precise code fits. These numbers have no rows in
// QL_WIN32_ERROR_TABLE and overlap with those that do, so an MMRESULT must not be handed to
// Win32ErrorText: this 1 would come back as "Invalid function".
inline constexpr UINT MMSYSERR_ERROR = 1;
// For a device number that names no device. As a Win32 error, 2 is ERROR_FILE_NOT_FOUND, so a bare
// number says nothing until the family it came from is known.
inline constexpr UINT MMSYSERR_BADDEVICEID = 2;
// Shares 3 with ERROR_PATH_NOT_FOUND. UINT and DWORD are both plain integers, so the compiler does
// not object when a result of one family is compared with a constant of the other.
inline constexpr UINT MMSYSERR_NOTENABLED = 3;
// The device exists but is already taken, a state that can pass once its holder lets go, unlike a
// bad device number. Win32ErrorText would call this 4 "Too many open files".
inline constexpr UINT MMSYSERR_ALLOCATED = 4;
// An invalid handle is 5 here but 6 among the Win32 errors, where 5 is ERROR_ACCESS_DENIED. Passed
// on unchanged, a bad handle would be reported as "Permission denied".
inline constexpr UINT MMSYSERR_INVALHANDLE = 5;
// The reverse of the case above: a missing driver, read as a Win32 error, becomes
// ERROR_INVALID_HANDLE. Going from one family to the other therefore takes a case for each code,
// not a fixed offset.
inline constexpr UINT MMSYSERR_NODRIVER = 6;
// Lack of memory is 7 here, against 8 and 14 in the Win32 table. That table has no row for 7, so
// Win32ErrorName and Win32ErrorText answer null for it, which must not be printed as a string.
inline constexpr UINT MMSYSERR_NOMEM = 7;
// Its Win32 counterpart is ERROR_NOT_SUPPORTED, 50; an 8 read as a Win32 error claims a lack of
// memory instead.
inline constexpr UINT MMSYSERR_NOTSUPPORTED = 8;
// Concerns an error number rather than a device: the code asked about is itself unknown. The Win32
// table has no row for 9 either.
inline constexpr UINT MMSYSERR_BADERRNUM = 9;
// For flag bits a call does not accept. The nearest Win32 error is ERROR_INVALID_FLAGS, 1004; 10
// itself has no row there.
inline constexpr UINT MMSYSERR_INVALFLAG = 10;
// Corresponds to ERROR_INVALID_PARAMETER, 87, while a Win32 11 is ERROR_BAD_FORMAT. The values of
// this family are fixed by the Windows interface, so a further constant takes its Windows number
// and not simply the next free one.
inline constexpr UINT MMSYSERR_INVALPARAM = 11;
