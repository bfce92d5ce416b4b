// The flat file-handle entry points of win_file.h.
#include "platform/system/win_file.h"

#include <cstring>
#include <string>

#include "platform/system/api_guard.h"
#include "platform/system/file_object.h"
#include "platform/system/win_error.h"
#include "platform/system/win_path.h"

using platform::Fail;
using platform::FileObject;
using platform::GuardedCall;

extern "C" {

// Translates the name, packs the arguments into a FileOpenRequest and leaves the opening to
// FileObject::Open; the resulting object then goes into the handle table. The security attributes
// and the template handle are unnamed because nothing reads them.
HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES,
                   DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE) {
  return GuardedCall(INVALID_HANDLE_VALUE, [&]() -> HANDLE {
    platform::FileOpenRequest request;
    const DWORD path_error = platform::ToNativePath(lpFileName, &request.native_path);
    if (path_error != ERROR_SUCCESS) return Fail(path_error, INVALID_HANDLE_VALUE);
    // Tested on the translated path, before Open can create a file under such a name.
    if (platform::HasWildcards(request.native_path)) return Fail(ERROR_INVALID_NAME, INVALID_HANDLE_VALUE);
    request.desired_access = dwDesiredAccess;
    request.share_mode = dwShareMode;
    request.disposition = dwCreationDisposition;
    request.flags_and_attributes = dwFlagsAndAttributes;
    std::shared_ptr<FileObject> file;
    bool existed = false;
    const DWORD error = FileObject::Open(request, &file, &existed);
    if (error != ERROR_SUCCESS) return Fail(error, INVALID_HANDLE_VALUE);
    // The move gives this function's reference away; `file` is empty from here on.
    HANDLE handle = platform::RegisterHandle(std::move(file));
    // Only these two dispositions can succeed both with and without an existing file, so the last
    // error tells the caller which it was. ERROR_ALREADY_EXISTS thus comes with a valid handle:
    // test the handle first.
    const bool reopened =
        existed && (dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS);
    SetLastError(reopened ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
  });
}

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped) {
  return GuardedCall(FALSE, [&]() -> BOOL {
    // Cleared before the first check, so that the early returns, a bad handle included, also leave
    // a count of 0.
    if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
    auto file = platform::LookupHandle<FileObject>(hFile);
    // Returns without Fail, so the last error for a bad handle is left to LookupHandle.
    if (!file) return FALSE;
    // Without overlapped I/O the count is the only way to report how much was read, so its pointer
    // is required. An OVERLAPPED is refused rather than ignored, since a caller passing one
    // expects its offset to be used.
    if (lpNumberOfBytesRead == nullptr || lpOverlapped != nullptr)
      return Fail(ERROR_INVALID_PARAMETER, FALSE);
    // A null buffer is accepted with a count of 0, and the call still reaches the file object.
    if (lpBuffer == nullptr && nNumberOfBytesToRead > 0) return Fail(ERROR_NOACCESS, FALSE);
    const DWORD error = file->Read(lpBuffer, nNumberOfBytesToRead, lpNumberOfBytesRead);
    return error == ERROR_SUCCESS ? TRUE : Fail(error, FALSE);
  });
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped) {
  return GuardedCall(FALSE, [&]() -> BOOL {
    if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = 0;
    auto file = platform::LookupHandle<FileObject>(hFile);
    if (!file) return FALSE;
    if (lpNumberOfBytesWritten == nullptr || lpOverlapped != nullptr)
      return Fail(ERROR_INVALID_PARAMETER, FALSE);
    if (lpBuffer == nullptr && nNumberOfBytesToWrite > 0) return Fail(ERROR_NOACCESS, FALSE);
    // The count is not cleared when Write fails, so a write cut short by a full disk can still
    // report the bytes that reached the file.
    const DWORD error = file->Write(lpBuffer, nNumberOfBytesToWrite, lpNumberOfBytesWritten);
    return error == ERROR_SUCCESS ? TRUE : Fail(error, FALSE);
  });
}

// Works in 64 bits throughout: the distance is built from one or two halves, Seek does the move,
// and the new position is split again for the answer.
DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod) {
  return GuardedCall(INVALID_SET_FILE_POINTER, [&]() -> DWORD {
    auto file = platform::LookupHandle<FileObject>(hFile);
    if (!file) return INVALID_SET_FILE_POINTER;
    // Sign-extended, so that -1 without a high part still means one byte back.
    std::int64_t distance = lDistanceToMove;
    if (lpDistanceToMoveHigh != nullptr) {
      // Both halves pass through unsigned 32-bit types to keep the sign of one out of the other.
      // High -1 with low -16 gives 0xFFFFFFFFFFFFFFF0, which is -16; high 1 with low 0 gives
      // 4294967296.
      const auto high = static_cast<std::uint64_t>(static_cast<std::uint32_t>(*lpDistanceToMoveHigh));
      distance = static_cast<std::int64_t>((high << 32) | static_cast<std::uint32_t>(lDistanceToMove));
    } else if (dwMoveMethod <= FILE_END) {
      // Without a high part the result must fit 32 bits: look before moving.
      std::int64_t base = 0;
      // FILE_BEGIN keeps the base at 0. An unknown method never enters this branch and is left to
      // Seek.
      if (dwMoveMethod == FILE_CURRENT) file->Position(&base);
      if (dwMoveMethod == FILE_END) file->Size(&base);
      // From position 4294967290 a move by 10 would reach 4294967300, above 4294967295, and is
      // refused with the pointer still in place. A sum below zero passes here and is left to Seek.
      if (base + distance > 0xFFFFFFFF) {
        return Fail(ERROR_INVALID_PARAMETER, INVALID_SET_FILE_POINTER);
      }
    }
    std::int64_t position = 0;
    const DWORD error = file->Seek(distance, dwMoveMethod, &position);
    if (error != ERROR_SUCCESS) return Fail(error, INVALID_SET_FILE_POINTER);
    const auto value = static_cast<std::uint64_t>(position);
    // Written only after a successful move; on failure the caller's high distance is unchanged.
    if (lpDistanceToMoveHigh != nullptr) *lpDistanceToMoveHigh = static_cast<LONG>(value >> 32);
    SetLastError(ERROR_SUCCESS);  // a low part of 0xFFFFFFFF is then told apart from a failure
    return static_cast<DWORD>(value & 0xFFFFFFFF);
  });
}

// Takes the distance whole and reports failure through its own result, so it needs neither the
// 32-bit check nor the cleared last error of SetFilePointer.
BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                      DWORD dwMoveMethod) {
  return GuardedCall(FALSE, [&]() -> BOOL {
    auto file = platform::LookupHandle<FileObject>(hFile);
    if (!file) return FALSE;
    std::int64_t position = 0;
    const DWORD error = file->Seek(liDistanceToMove.QuadPart, dwMoveMethod, &position);
    if (error != ERROR_SUCCESS) return Fail(error, FALSE);
    if (lpNewFilePointer) lpNewFilePointer->QuadPart = position;
    return TRUE;
  });
}

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
  return GuardedCall(INVALID_FILE_SIZE, [&]() -> DWORD {
    auto file = platform::LookupHandle<FileObject>(hFile);
    if (!file) return INVALID_FILE_SIZE;
    std::int64_t size = 0;
    const DWORD error = file->Size(&size);
    if (error != ERROR_SUCCESS) return Fail(error, INVALID_FILE_SIZE);
    const auto value = static_cast<std::uint64_t>(size);
    // A file of 5368709120 bytes (0x140000000) gives high part 1 and answers 0x40000000. Without
    // the pointer the high part is lost silently.
    if (lpFileSizeHigh) *lpFileSizeHigh = static_cast<DWORD>(value >> 32);
    // A file of exactly 4294967295 bytes answers the same value as INVALID_FILE_SIZE; only the
    // cleared last error marks that as a success.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(value & 0xFFFFFFFF);
  });
}

BOOL GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize) {
  return GuardedCall(FALSE, [&]() -> BOOL {
    auto file = platform::LookupHandle<FileObject>(hFile);
    if (!file) return FALSE;
    // Checked after the handle, so a bad handle is the error reported when both arguments are
    // wrong.
    if (lpFileSize == nullptr) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    std::int64_t size = 0;
    const DWORD error = file->Size(&size);
    if (error != ERROR_SUCCESS) return Fail(error, FALSE);
    lpFileSize->QuadPart = size;
    return TRUE;
  });
}

// Takes no size: the new end is the handle's current file pointer, so callers move that first.
BOOL SetEndOfFile(HANDLE hFile) {
  return GuardedCall(FALSE, [&]() -> BOOL {
    auto file = platform::LookupHandle<FileObject>(hFile);
    if (!file) return FALSE;
    const DWORD error = file->SetEnd();
    return error == ERROR_SUCCESS ? TRUE : Fail(error, FALSE);
  });
}

BOOL FlushFileBuffers(HANDLE hFile) {
  return GuardedCall(FALSE, [&]() -> BOOL {
    auto file = platform::LookupHandle<FileObject>(hFile);
    if (!file) return FALSE;
    const DWORD error = file->Flush();
    return error == ERROR_SUCCESS ? TRUE : Fail(error, FALSE);
  });
}

namespace {

// Widened before the shift, as shifting a 32-bit value by 32 is undefined. Low 5 and high 1 give
// 4294967301.
std::uint64_t Combine(DWORD low, DWORD high) {
  return (std::uint64_t{high} << 32) | low;
}

}  // namespace

// Offset and length each arrive as two halves, low before high; swapping a pair still compiles but
// locks a different range.
BOOL LockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh, DWORD nNumberOfBytesToLockLow,
              DWORD nNumberOfBytesToLockHigh) {
  return GuardedCall(FALSE, [&]() -> BOOL {
    auto file = platform::LookupHandle<FileObject>(hFile);
    if (!file) return FALSE;
    const DWORD error = file->Lock(Combine(dwFileOffsetLow, dwFileOffsetHigh),
                                   Combine(nNumberOfBytesToLockLow, nNumberOfBytesToLockHigh));
    return error == ERROR_SUCCESS ? TRUE : Fail(error, FALSE);
  });
}

// Joins the halves just as LockFile does, which matters because a range is released only by
// exactly the offset and length it was locked with.
BOOL UnlockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh, DWORD nNumberOfBytesToUnlockLow,
                DWORD nNumberOfBytesToUnlockHigh) {
  return GuardedCall(FALSE, [&]() -> BOOL {
    auto file = platform::LookupHandle<FileObject>(hFile);
    if (!file) return FALSE;
    const DWORD error = file->Unlock(Combine(dwFileOffsetLow, dwFileOffsetHigh),
                                     Combine(nNumberOfBytesToUnlockLow, nNumberOfBytesToUnlockHigh));
    return error == ERROR_SUCCESS ? TRUE : Fail(error, FALSE);
  });
}

BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime,
                 LPFILETIME lpLastWriteTime) {
  return GuardedCall(FALSE, [&]() -> BOOL {
    auto file = platform::LookupHandle<FileObject>(hFile);
    if (!file) return FALSE;
    // The pointers go on unchecked, null ones included, so Times has to skip those the caller left
    // out.
    const DWORD error = file->Times(lpCreationTime, lpLastAccessTime, lpLastWriteTime);
    return error == ERROR_SUCCESS ? TRUE : Fail(error, FALSE);
  });
}

}  // extern "C"
