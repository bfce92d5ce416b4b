#include "Tessel/brx_base/ql_file_system_file.h"

#include "Tessel/brx_base/ql_os.h"
#include "Tessel/brx_base/qlkrnl/ql_out_file_stream.h"
#include "platform/system/kernel_object.h"
#include "platform/system/win_error.h"
#include "platform/system/win_file.h"
#include "platform/system/win_time.h"

namespace {

// The handle closes when the guard ends.
class HandleGuard {
 public:
  explicit HandleGuard(HANDLE h) : h_(h) {}
  ~HandleGuard() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  HandleGuard(const HandleGuard&) = delete;
  HandleGuard& operator=(const HandleGuard&) = delete;
  HANDLE get() const { return h_; }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE h_;
};

bool RemoveFile(const CQlString& path) {
  DWORD attributes = GetFileAttributesA(path.GetBuffer());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
    SetFileAttributesA(path.GetBuffer(), attributes & ~FILE_ATTRIBUTE_READONLY);
  return DeleteFileA(path.GetBuffer()) != 0;
}

}  // namespace

CQlFileSystemFile& CQlFileSystemFile::operator=(const CQlFileSystemFile& other) {
  if (this != &other) name_ = other.name_;
  return *this;
}

void CQlFileSystemFile::Assign(const CQlFileSystemNode& node) {
  *this = dynamic_cast<const CQlFileSystemFile&>(node);
}

bool CQlFileSystemFile::Create() {
  {
    CQlOutFileStream stream(Path().GetBuffer(), kQlFileTruncate, 0, 32);
    stream.close();
  }
  return Exists();
}

bool CQlFileSystemFile::Delete() {
  return RemoveFile(Path());
}

bool CQlFileSystemFile::Exists() const {
  uint32_t attributes = Attributes();
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool CQlFileSystemFile::IsReadOnly() const {
  if (!Exists()) return false;
  return (Attributes() & FILE_ATTRIBUTE_READONLY) != 0;
}

bool CQlFileSystemFile::SetHidden(uint32_t flag) {
  return ChangeAttributes(FILE_ATTRIBUTE_HIDDEN, flag != 0);
}
bool CQlFileSystemFile::SetReadOnly() {
  return ChangeAttributes(FILE_ATTRIBUTE_READONLY, true);
}
bool CQlFileSystemFile::ClearReadOnly() {
  return ChangeAttributes(FILE_ATTRIBUTE_READONLY, false);
}

bool CQlFileSystemFile::Copy(const CQlFileName& target, uint32_t overwrite) {
  if (!Exists()) return false;
  const CQlString to = target.GetFullName();
  if (overwrite != 0) RemoveFile(to);
  return CopyFileA(Path().GetBuffer(), to.GetBuffer(), FALSE) != 0;
}

bool CQlFileSystemFile::Move(const CQlFileName& target, uint32_t overwrite) {
  if (!Exists()) return false;
  if (name_.IsDifferent(target, false) == 0) return true;
  const CQlString to = target.GetFullName();
  if (overwrite != 0) RemoveFile(to);
  if (MoveFileA(Path().GetBuffer(), to.GetBuffer()) == 0) return false;
  name_ = target;
  return true;
}

HANDLE CQlFileSystemFile::OpenExisting(uint32_t access, uint32_t share) const {
  CQlString path = Path();
  path.Trim(1, 0);
  DWORD desired =
      ((access & kAccessRead) != 0 ? GENERIC_READ : 0) | ((access & kAccessWrite) != 0 ? GENERIC_WRITE : 0);
  DWORD sharing = share == 0 ? 0 : (FILE_SHARE_READ | ((share & 2) != 0 ? FILE_SHARE_WRITE : 0));
  return CreateFileA(path.GetBuffer(), desired, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

bool CQlFileSystemFile::IsNotLocked(uint32_t access, uint32_t share) const {
  if (!Exists()) return true;
  HandleGuard h(OpenExisting(access, share));
  return h.valid() || GetLastError() != ERROR_SHARING_VIOLATION;
}

bool CQlFileSystemFile::CanOpen(uint32_t access, uint32_t share) const {
  if (!Exists()) return true;
  HandleGuard h(OpenExisting(access, share));
  return h.valid();
}

bool CQlFileSystemFile::GetTime(Time which, CQlDate& date) const {
  CQlString path = Path();
  path.Trim(1, 0);
  HandleGuard h(CreateFileA(path.GetBuffer(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.valid()) return false;
  FILETIME t{};
  BOOL ok = GetFileTime(h.get(), which == Time::kCreation ? &t : nullptr,
                        which == Time::kAccess ? &t : nullptr, which == Time::kWrite ? &t : nullptr);
  if (ok == 0) return false;
  SYSTEMTIME st{};
  if (FileTimeToSystemTime(&t, &st) == 0) return false;
  CQlDate::SetFromSystemTime(st, date);
  return true;
}

bool CQlFileSystemFile::GetCreationTime(CQlDate& date) const {
  return GetTime(Time::kCreation, date);
}
bool CQlFileSystemFile::GetLastAccessTime(CQlDate& date) const {
  return GetTime(Time::kAccess, date);
}
bool CQlFileSystemFile::GetLastWriteTime(CQlDate& date) const {
  return GetTime(Time::kWrite, date);
}

bool CQlFileSystemFile::GetVersion(uint16_t& a, uint16_t& b, uint16_t& c, uint16_t& d) const {
  return CQlOS::GetFileVersion(Path(), a, b, c, d);
}

long long CQlFileSystemFile::GetSize() const {
  HandleGuard h(CreateFileA(Path().GetBuffer(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.valid()) return 0;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(h.get(), &size) == 0) return 0;
  return size.QuadPart;
}

bool CQlFileSystemFile::SetSize(long long length) {
  if (length < 0) return false;
  HandleGuard h(CreateFileA(Path().GetBuffer(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.valid()) return false;
  LARGE_INTEGER at{};
  at.QuadPart = length;
  return SetFilePointerEx(h.get(), at, nullptr, FILE_BEGIN) != 0 && ::SetEndOfFile(h.get()) != 0;
}
