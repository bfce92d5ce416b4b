#include "snxapi/secure_file_management.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/system/win_crt.h"
#include "platform/system/win_error.h"
#include "platform/system/win_file.h"
#include "platform/system/win_time.h"
#include "snxapi/crc_calc.h"
#include "snxapi/dss_data_handler.h"
#include "snxapi/snx_error.h"
#include "snxapi/snxapi.h"

SNX_LOG_UNIT("SecureFileManagement");

namespace {

constexpr DWORD kCopyBlock = 16384;
constexpr DWORD kSourceFlags = FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                               FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
constexpr char kDeleteScratchName[] = "~del.tmp";
constexpr char kCopyPrefix[] = "~sc";

// The drive and folder of a path ("C:\letters\", "/srv/"), "." for a bare
// name.
std::string FolderOf(LPCSTR path) {
  char drive[_MAX_DRIVE] = {}, dir[_MAX_DIR] = {};
  _splitpath(path, drive, dir, nullptr, nullptr);
  std::string folder = std::string(drive) + dir;
  return folder.empty() ? std::string(".") : folder;
}

bool DriveIsGone(LPCSTR path) {
  char drive[_MAX_DRIVE] = {}, dir[_MAX_DIR] = {};
  _splitpath(path, drive, dir, nullptr, nullptr);
  std::string root = drive[0] ? std::string(drive) + "\\" : FolderOf(path);
  const UINT type = GetDriveTypeA(root.c_str());
  return type == DRIVE_UNKNOWN || type == DRIVE_NO_ROOT_DIR;
}

// Closes a handle once, on every path.
class ScopedHandle {
 public:
  explicit ScopedHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~ScopedHandle() { Close(); }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  void Reset(HANDLE handle) {
    Close();
    handle_ = handle;
  }
  bool Close() {
    if (!valid()) return true;
    const bool closed = CloseHandle(handle_) != FALSE;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

// A temporary of the copy's own in the destination's folder: created new,
// so that no file of that name is ever opened, and removed again unless it
// was moved to its final name.
class CopyTemporary {
 public:
  explicit CopyTemporary(LPCSTR destination) {
    char name[MAX_PATH] = {};
    if (GetTempFileNameA(FolderOf(destination).c_str(), kCopyPrefix, 0, name) != 0) name_ = name;
  }
  ~CopyTemporary() {
    if (!name_.empty()) ::DeleteFileA(name_.c_str());
  }
  CopyTemporary(const CopyTemporary&) = delete;
  CopyTemporary& operator=(const CopyTemporary&) = delete;
  bool made() const { return !name_.empty(); }
  LPCSTR name() const { return name_.c_str(); }
  // True when the temporary now has the destination's name (never replacing
  // a file); `*error` holds the system error otherwise.
  bool MoveTo(LPCSTR destination, DWORD* error) {
    if (!MoveFileA(name_.c_str(), destination)) {
      *error = GetLastError();
      return false;
    }
    name_.clear();
    return true;
  }

 private:
  std::string name_;
};

}  // namespace

DWORD SecureFileManagement::MapWin32Error(DWORD dwError) {
  return snx::MapWin32Error(dwError);
}

DWORD SecureFileManagement::GetSoundFileType(LPCSTR lpcstrPath) {
  char ext[_MAX_EXT] = {};
  _splitpath(lpcstrPath, nullptr, nullptr, nullptr, ext);
  for (char* c = ext; *c; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  if (std::strcmp(ext, ".dss") == 0) return 0;
  if (std::strcmp(ext, ".wav") == 0) return 1;
  return 2;
}

bool SecureFileManagement::FileExists(LPCSTR lpcstrPath) {
  const DWORD attributes = GetFileAttributesA(lpcstrPath);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool SecureFileManagement::IsReadOnly(LPCSTR lpcstrPath) {
  const DWORD attributes = GetFileAttributesA(lpcstrPath);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

void SecureFileManagement::FlushFile(LPCSTR lpcstrPath) {
  ScopedHandle file(CreateFileA(lpcstrPath, GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return;
  if (!FlushFileBuffers(file.get())) SNX_LOG_INFO("FlushFileBuffers() not possible");
}

bool SecureFileManagement::GetFreeDiskSpace(LPCSTR lpcstrPath, ULONGLONG* pqwFree) {
  char drive[_MAX_DRIVE] = {};
  _splitpath(lpcstrPath, drive, nullptr, nullptr, nullptr);
  const std::string root = drive[0] ? std::string(drive) + "\\" : FolderOf(lpcstrPath);
  ULARGE_INTEGER available{};
  if (GetDiskFreeSpaceExA(root.c_str(), &available, nullptr, nullptr)) {
    *pqwFree = available.QuadPart;
    return true;
  }
  DWORD sectors = 0, bytes = 0, free_clusters = 0, clusters = 0;
  if (!GetDiskFreeSpaceA(root.c_str(), &sectors, &bytes, &free_clusters, &clusters)) return false;
  *pqwFree = static_cast<ULONGLONG>(sectors) * bytes * free_clusters;
  return true;
}

std::string SecureFileManagement::MakeTempFileName(DWORD dwSeconds_p) {
  char number[16] = {};
  std::snprintf(number, sizeof number, "%u", dwSeconds_p);
  SNX_LOG_DETAIL("szZahl", "%s", number);
  const std::size_t digits = std::strlen(number);
  if (digits < 8) return "98765123.109";
  return std::string(number + digits - 8) + "." + std::string(number, 3);
}

DWORD SecureFileManagement::DriveCheckedResult(DWORD dwResult, LPCSTR lpcstrSource, LPCSTR lpcstrDest,
                                               DWORD dwGoneResult) {
  if (dwResult == SNX_OK) return dwResult;
  if ((lpcstrSource && DriveIsGone(lpcstrSource)) || (lpcstrDest && DriveIsGone(lpcstrDest)))
    return dwGoneResult;
  return dwResult;
}

DWORD SecureFileManagement::CopyFile(LPCSTR lpcstrSourceFile, LPCSTR lpcstrDestFile, BOOL bWriteThrough) {
  SNX_LOG_ENTRY("SecureFileManagement::CopyFile(...)");
  if (!lpcstrSourceFile || !lpcstrDestFile) {
    SNX_LOG_ERROR(SNX_ERR_FILE_NAME, "SNX_ERR_FILE_NAME, Invalid parameter");
    return SNX_ERR_FILE_NAME;
  }
  SNX_LOG_PARAM("lpcstrSourceFile", "%s", lpcstrSourceFile);
  SNX_LOG_PARAM("lpcstrDestFile", "%s", lpcstrDestFile);
  if (!FileExists(lpcstrSourceFile)) {
    SNX_LOG_ERROR(SNX_ERR_OPEN_FILE, lpcstrSourceFile);
    return SNX_ERR_OPEN_FILE;
  }
  if (GetFileAttributesA(lpcstrDestFile) != INVALID_FILE_ATTRIBUTES) {
    SNX_LOG_ERROR(SNX_ERR_FILE_EXISTS, lpcstrDestFile);
    return SNX_ERR_FILE_EXISTS;
  }
  DWORD result = SNX_ERR;
  try {
    result = CopyWithoutBuffering(lpcstrSourceFile, lpcstrDestFile, bWriteThrough);
  } catch (...) {
    SNX_LOG_ERROR(SNX_ERR, "Exception in CopyFile()");
    result = SNX_ERR;
  }
  if (result == SNX_OK) {
    if (!bWriteThrough) UpdateDownloadTime(lpcstrDestFile);
    return SNX_OK;
  }
  return DriveCheckedResult(result, lpcstrSourceFile, lpcstrDestFile, SNX_ERR_DRIVE_NOT_AVAILABLE);
}

DWORD SecureFileManagement::CopyWithoutBuffering(LPCSTR lpcstrSourceFile, LPCSTR lpcstrDestFile,
                                                 BOOL bWriteThrough) {
  SNX_LOG_ENTRY("SecureFileManagement::CopyWithoutBuffering(...)");
  bool filter_blocks = false;
  if (GetSoundFileType(lpcstrSourceFile) == 0) {
    DWORD kind = 0;
    const DWORD checked = QLSNXIsValidTKR2File(lpcstrSourceFile, &kind);
    if (checked != SNX_OK) {
      SNX_LOG_ERROR(checked, "QLSNXIsValidTKR2File() failed");
      return checked;
    }
    if (kind == TKR2_KIND_DICTATION || kind == TKR2_KIND_INSTRUCTION) {
      SNX_LOG_INFO("TKR2 DSS file: Using WriteWithoutCorrBlocks()");
      filter_blocks = true;
    }
  }
  const DWORD attributes = GetFileAttributesA(lpcstrSourceFile);

  ScopedHandle source(CreateFileA(lpcstrSourceFile, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, kSourceFlags, nullptr));
  if (!source.valid())
    source.Reset(CreateFileA(lpcstrSourceFile, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             kSourceFlags, nullptr));
  if (!source.valid()) {
    SNX_LOG_ERROR(GetLastError(), "CreateFile(src) failed");
    return SNX_ERR_OPEN_FILE;
  }
  ULONGLONG size = 0;
  const bool size_known = CCrcCalc().GetFileSize64(source.get(), &size);
  ULONGLONG free_bytes = 0;
  if (GetFreeDiskSpace(lpcstrDestFile, &free_bytes) && free_bytes < size) {
    SNX_LOG_ERROR(SNX_ERR_DISK_FULL, "Out of disk space");
    return SNX_ERR_DISK_FULL;
  }

  CopyTemporary temporary(lpcstrDestFile);
  if (!temporary.made()) {
    SNX_LOG_ERROR(GetLastError(), "CreateFile(dest) failed");
    return SNX_ERR_OPEN_FILE;
  }
  // Written through the cache and flushed as a whole before the copy gets its
  // name: on disk when the copy answers, as a write-through copy must be,
  // without waiting for the disk on each of its blocks.
  ScopedHandle destination(CreateFileA(temporary.name(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!destination.valid()) {
    SNX_LOG_ERROR(GetLastError(), "CreateFile(dest) failed");
    return SNX_ERR_OPEN_FILE;
  }

  // The CRC of what is meant to reach the disk: the source's bytes, less the
  // blocks the filter leaves out.
  DWORD written_crc = 0;
  ULONGLONG total = 0;
  DSSDataHandler handler;
  std::vector<BYTE> block(kCopyBlock);
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(source.get(), block.data(), kCopyBlock, &read, nullptr)) break;
    DWORD written = 0;
    bool ok = true;
    if (filter_blocks) {
      ok = handler.WriteWithoutCorrBlocks(destination.get(), block.data(), read, &written);
    } else if (read > 0) {
      ok = WriteFile(destination.get(), block.data(), read, &written, nullptr) && written == read;
    }
    if (!ok) {
      SNX_LOG_ERROR(GetLastError(), "WriteFile(dest) failed");
      return SNX_ERR_DRIVE_NOT_AVAILABLE;
    }
    if (!filter_blocks) written_crc = CCrcCalc::Extend(written_crc, block.data(), read);
    total += read;
    if (read < kCopyBlock) break;
  }
  if (total == 0 || (size_known && size != total)) {
    SNX_LOG_ERROR(SNX_ERR_DRIVE_NOT_AVAILABLE, "copy incomplete");
    return SNX_ERR_DRIVE_NOT_AVAILABLE;
  }
  // On disk before it gets its name: a crash never leaves a half copy there.
  if (!FlushFileBuffers(destination.get()) || !destination.Close()) {
    SNX_LOG_ERROR(GetLastError(), "WriteFile(dest) failed");
    return SNX_ERR_DRIVE_NOT_AVAILABLE;
  }
  source.Close();

  DWORD copy_crc = 0;
  if (const DWORD error = CCrcCalc().FileCrc(temporary.name(), &copy_crc); error != ERROR_SUCCESS) {
    SNX_LOG_ERROR(error, "FileCrc returns error");
    return SNX_ERR_CRC;
  }
  if (filter_blocks) written_crc = handler.written_crc();
  if (copy_crc != written_crc) {
    SNX_LOG_ERROR(SNX_ERR_CRC, " - files not idenitical - operation aborted!");
    return SNX_ERR_CRC;
  }

  DWORD move_error = ERROR_SUCCESS;
  if (!temporary.MoveTo(lpcstrDestFile, &move_error)) {
    SNX_LOG_ERROR(move_error, "MoveFile(dest) failed");
    return move_error == ERROR_ALREADY_EXISTS || move_error == ERROR_FILE_EXISTS ? SNX_ERR_FILE_EXISTS
                                                                                 : SNX_ERR_WRITE_FILE;
  }
  if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesA(lpcstrDestFile, attributes);
  if (bWriteThrough) FlushFile(lpcstrDestFile);
  return SNX_OK;
}

DWORD SecureFileManagement::DeleteFile(LPCSTR lpcstrFile) {
  SNX_LOG_ENTRY("SecureFileManagement::DeleteFile(...)");
  if (!lpcstrFile) {
    SNX_LOG_ERROR(SNX_ERR_FILE_NAME, "SNX_ERR_FILE_NAME, Invalid parameter");
    return SNX_ERR_FILE_NAME;
  }
  SNX_LOG_PARAM("lpcstrFile", "%s", lpcstrFile);
  if (!FileExists(lpcstrFile)) {
    SNX_LOG_ERROR(SNX_ERR_FILE_NAME, "File not found");
    return SNX_ERR_FILE_NAME;
  }
  if (IsReadOnly(lpcstrFile)) {
    SNX_LOG_ERROR(SNX_ERR_FILE_READONLY, "SNX_ERR_FILE_READONLY");
    return SNX_ERR_FILE_READONLY;
  }
  const DWORD result = RenameOrDeleteFile(lpcstrFile);
  return DriveCheckedResult(result, lpcstrFile, nullptr, SNX_ERR_FILE_NOT_FOUND);
}

DWORD SecureFileManagement::RenameOrDeleteFile(LPCSTR lpcstrFile) {
  const std::string scratch = FolderOf(lpcstrFile) + kDeleteScratchName;
  const auto failed = [](const char* text) {
    const DWORD error = GetLastError();
    SNX_LOG_ERROR(error, text);
    return error == ERROR_FILE_NOT_FOUND ? SNX_ERR_FILE_NOT_FOUND : snx::MapWin32Error(error);
  };
  ::DeleteFileA(scratch.c_str());
  if (!MoveFileA(lpcstrFile, scratch.c_str())) return failed(" = GetLastError() - MoveFile failed");
  SetFileAttributesA(scratch.c_str(), FILE_ATTRIBUTE_HIDDEN);
  {
    ScopedHandle emptied(CreateFileA(scratch.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                     FILE_FLAG_WRITE_THROUGH, nullptr));
    if (!emptied.valid()) return failed(" = GetLastError() - CreateFile failed");
  }
  FlushFile(scratch.c_str());
  if (!::DeleteFileA(scratch.c_str())) return failed(" = GetLastError() - DeleteFile failed");
  return SNX_OK;
}

DWORD SecureFileManagement::UpdateDownloadTime(LPCSTR lpcstrFile) {
  TKR2HeaderStruct header{};
  header.dwSize = TKR2_HEADER_STRUCT_SIZE;
  const DWORD read = QLSNXReadTKR2Header(lpcstrFile, &header);
  if (read != SNX_OK) {
    SNX_LOG_ERROR(read, "QLSNXReadTKR2Header failed");
    return read;
  }
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // Each value has at most two digits; the buffers leave room for the
  // compiler's worst case all the same.
  char date[24] = {}, time[24] = {};
  std::snprintf(date, sizeof date, "%2d%2d%2d", now.wYear % 100, now.wMonth % 100, now.wDay % 100);
  std::snprintf(time, sizeof time, "%2d%2d%2d", now.wHour % 100, now.wMinute % 100, now.wSecond % 100);
  for (char* c : {date, time})
    for (int i = 0; i < 6; ++i)
      if (c[i] == ' ') c[i] = '0';
  std::memcpy(header.szDownloadDate, date, 6);
  std::memcpy(header.szDownloadTime, time, 6);
  return QLSNXWriteTKR2Header(lpcstrFile, &header);
}

DWORD SecureFileManagement::CheckDrive(LPCSTR lpcstrPath, DWORD* pdwError) {
  *pdwError = 0;
  if (!lpcstrPath) return 0;
  char drive[_MAX_DRIVE] = {}, dir[_MAX_DIR] = {};
  _splitpath(lpcstrPath, drive, dir, nullptr, nullptr);
  if (drive[0]) {
    const UINT type = GetDriveTypeA((std::string(drive) + "\\").c_str());
    SNX_LOG_DETAIL("uDriveType", "%u", type);
    if (type == DRIVE_CDROM) {
      *pdwError = ERROR_WRITE_PROTECT;
      return 0;
    }
  } else {
    SNX_LOG_INFO("Invalid Drive Name");
  }
  const std::string name =
      std::string(drive) + dir + MakeTempFileName(static_cast<DWORD>(std::time(nullptr) & 0xFFFFFFFF));
  SNX_LOG_DETAIL("szTmpName", "%s", name.c_str());
  const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS);
  HANDLE probe = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  DWORD result = 1;
  if (probe == INVALID_HANDLE_VALUE) {
    *pdwError = GetLastError();
    SNX_LOG_ERROR(*pdwError, "GetLastError() after CreateFile()");
    result = 0;
  } else {
    CloseHandle(probe);
  }
  SetErrorMode(previous);
  return result;
}
