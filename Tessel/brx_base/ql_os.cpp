#include "Tessel/brx_base/ql_os.h"

#include <cstring>
#include <vector>

#include "platform/com/guid.h"
#include "platform/msgloop/win_user.h"
#include "platform/profile/win_profile.h"
#include "platform/system/kernel_object.h"
#include "platform/system/win_file.h"
#include "platform/system/win_module.h"
#include "platform/system/win_path.h"
#include "platform/system/win_process.h"
#include "platform/system/win_time.h"
#include "signal/runtime/snxsysinfo.h"

namespace {

struct LanguageEntry {
  int32_t code;
  uint32_t languageId;
};
constexpr LanguageEntry kLanguageIds[] = {
    {0, 0x0409},  {11, 0x0436}, {12, 0x0413}, {13, 0x040F}, {14, 0x0405}, {15, 0x0809}, {16, 0x0807},
    {17, 0x0406}, {18, 0x040A}, {19, 0x041D}, {20, 0x0813}, {21, 0x0423}, {22, 0x0407}, {23, 0x0045},
    {24, 0x0416}, {25, 0x0425}, {26, 0x0408}, {27, 0x042D}, {28, 0x0439}, {29, 0x040C}, {30, 0x0C07},
    {31, 0x080C}, {32, 0x0414}, {33, 0x0418}, {34, 0x042F}, {35, 0x0816}, {36, 0x041F}, {37, 0x0402},
    {38, 0x0410}, {39, 0x041A}, {40, 0x040B}, {41, 0x0412}, {42, 0x040D}, {43, 0x0427}, {44, 0x040E},
    {45, 0x0804}, {46, 0x0411}, {47, 0x0403}, {48, 0x0426}, {49, 0x0415}, {50, 0x0046}, {51, 0x0419},
    {52, 0x1009}, {53, 0x0C09}, {54, 0x0409}, {55, 0x1C09}, {56, 0x0424}, {57, 0x041C}, {58, 0x0C1A},
    {59, 0x0422}, {60, 0x0814}, {70, 0x080A}, {71, 0x2C0A}, {72, 0x041B}, {73, 0x0401}, {76, 0x0407},
    {77, 0x0C07}, {78, 0x0C0C}, {79, 0x100C},
};

// Back from a Windows language: sub 0 means any sublanguage.
struct ProductEntry {
  uint16_t primary;
  uint16_t sub;
  int32_t code;
};
constexpr ProductEntry kProductLanguages[] = {
    {1, 0, 73},  {3, 0, 47},  {4, 0, 45},  {6, 0, 17},  {7, 1, 22},  {7, 2, 16},   {7, 3, 30},
    {9, 1, 54},  {9, 2, 15},  {9, 3, 53},  {10, 1, 18}, {10, 2, 70}, {10, 11, 71}, {11, 0, 40},
    {12, 0, 29}, {16, 0, 38}, {17, 0, 46}, {19, 1, 12}, {19, 2, 20}, {20, 1, 32},  {20, 2, 60},
    {22, 1, 24}, {22, 2, 35}, {27, 0, 72}, {29, 0, 19}, {31, 0, 36},
};

constexpr DWORD kFixedInfoSignature = 0xFEEF04BD;

// A system text cut at its terminator, trimmed, in the library's path form.
CQlString SystemPath(const char* text) {
  CQlString s(platform::ToWindowsPath(text).c_str());
  s.Trim(1);
  return s;
}

CQlFileName FolderName(const CQlString& text) {
  CQlString withSeparator(text);
  if (withSeparator.IsEmpty() || withSeparator.GetAt(withSeparator.GetLength() - 1) != '\\')
    withSeparator += "\\";
  CQlFileName name;
  name.SetFullName(withSeparator, false);
  return name;
}

CQlString FolderText(const CQlFileName& name) {
  CQlFileName folder(name);
  folder.ClearFileName();
  return folder.GetFullName();
}

// The product version words of a module's version resource.
bool ReadProductVersion(HMODULE module, DWORD& high, DWORD& low) {
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), RT_VERSION);
  if (found == nullptr) return false;
  DWORD size = SizeofResource(module, found);
  const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
  if (data == nullptr) return false;
  // The fixed part starts with its signature, 4-byte aligned inside the block.
  for (DWORD at = 0; at + 24 <= size; at += 4) {
    DWORD word = 0;
    std::memcpy(&word, data + at, 4);
    if (word != kFixedInfoSignature) continue;
    std::memcpy(&high, data + at + 16, 4);
    std::memcpy(&low, data + at + 20, 4);
    return true;
  }
  return false;
}

}  // namespace

CQlOS::CQlOS() {
  version_.dwOSVersionInfoSize = sizeof version_;
  GetVersionExA(&version_);
}

CQlOS& CQlOS::Instance() {
  static CQlOS instance;
  return instance;
}

uint32_t CQlOS::GetOSVersion() const {
  return VersionOf(version_);
}

uint32_t CQlOS::VersionOf(const OSVERSIONINFOA& record) {
  if (record.dwPlatformId == 0) return kWin32s;
  if (record.dwPlatformId == 1) {
    if (record.dwMinorVersion == 0) return kWindows95;
    if (record.dwMinorVersion == 10) return kWindows98;
    if (record.dwMinorVersion == 90) return kWindowsMe;
  }
  if (record.dwPlatformId == 1 || record.dwPlatformId == 2) {
    if (record.dwMajorVersion == 4) return kWindowsNT4;
    if (record.dwMajorVersion == 5 && record.dwMinorVersion == 0) return kWindows2000;
    if (record.dwMajorVersion == 5 && record.dwMinorVersion == 1) return kWindowsXP;
  }
  return kLaterWindows;
}

uint32_t CQlOS::GetProcessorType() {
  switch (Snx::DetectCpuType()) {
    case Snx::CPU_OTHER:
      return 1;
    case Snx::CPU_PENTIUM:
      return 2;
    default:
      return 0;
  }
}

bool CQlOS::GetDiskFreeSpace(uint64_t& total, uint64_t& free, const CQlFileName& name) {
  ULARGE_INTEGER available{};
  ULARGE_INTEGER size{};
  ULARGE_INTEGER allFree{};
  BOOL ok = GetDiskFreeSpaceExA(name.GetFullName().GetBuffer(), &available, &size, &allFree);
  total = size.QuadPart;
  free = available.QuadPart;
  return ok != FALSE;
}

bool CQlOS::GetFileVersion(const CQlString& path, uint16_t& a, uint16_t& b, uint16_t& c, uint16_t& d) {
  HMODULE loaded = GetModuleHandleA(path.GetBuffer());
  HMODULE own = loaded == nullptr ? LoadLibraryA(path.GetBuffer()) : nullptr;
  HMODULE module = loaded != nullptr ? loaded : own;
  if (module == nullptr) return false;
  DWORD high = 0;
  DWORD low = 0;
  bool ok = ReadProductVersion(module, high, low);
  if (own != nullptr) FreeLibrary(own);
  if (!ok) return false;
  a = static_cast<uint16_t>(high >> 16);
  b = static_cast<uint16_t>(high & 0xFFFF);
  c = static_cast<uint16_t>(low >> 16);
  d = static_cast<uint16_t>(low & 0xFFFF);
  return true;
}

uint32_t CQlOS::GetLanguageID(const int32_t& productLanguage) {
  for (const LanguageEntry& e : kLanguageIds)
    if (e.code == productLanguage) return e.languageId;
  return 0;
}

int32_t CQlOS::GetProductLanguage(const uint16_t& languageId) {
  const uint16_t primary = languageId & 0x3FF;
  const uint16_t sub = static_cast<uint16_t>(languageId >> 10);
  if (primary > 31) return 0;
  for (const ProductEntry& e : kProductLanguages)
    if (e.primary == primary && (e.sub == 0 || e.sub == sub)) return e.code;
  return 0;
}

bool CQlOS::EnsureDirectory(const CQlFileName& folder) {
  CQlString text = FolderText(folder);
  DWORD attributes = GetFileAttributesA(text.GetBuffer());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return true;
  // Every missing ancestor first, from the outermost down.
  for (int32_t i = 1; i <= text.GetLength(); ++i) {
    if (i < text.GetLength() && text.GetAt(i) != '\\') continue;
    CQlString part(text, 0, i);
    if (GetFileAttributesA(part.GetBuffer()) != INVALID_FILE_ATTRIBUTES) continue;
    if (!CreateDirectoryA(part.GetBuffer(), nullptr)) return false;
  }
  attributes = GetFileAttributesA(text.GetBuffer());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

CQlFileName CQlOS::GetTempPath() {
  char buffer[1025] = {};
  DWORD n = GetTempPathA(1024, buffer);
  if (n == 0 || n > 1024) return CQlFileName();
  return FolderName(SystemPath(buffer));
}

CQlFileName CQlOS::GetProductTempDirectory() {
  CQlString text = GetTempPath().GetFullName();
  if (text.IsEmpty() || text.GetAt(text.GetLength() - 1) != '\\') text += "\\";
  text += "Quillon\\";
  CQlFileName folder(text);
  EnsureDirectory(folder);
  return folder;
}

CQlFileName CQlOS::GetLogDirectory() {
  CQlFileName folder = GetProductTempDirectory();
  folder.ClearFileName();
  folder.AppendDirectory("LogFiles");
  return folder;
}

bool CQlOS::GetWindowsDirectory(CQlFileName& out) {
  std::string folder = platform::WindowsFolder();
  if (folder.empty()) return false;
  out = FolderName(SystemPath(folder.c_str()));
  return true;
}

bool CQlOS::GetSystemDirectory(CQlFileName& out) {
  std::string folder = platform::WindowsFolder();
  if (folder.empty()) return false;
  out = FolderName(SystemPath((folder + "/system32").c_str()));
  return true;
}

CQlFileName CQlOS::GetCurrentDirectory() {
  char buffer[261] = {};
  DWORD n = GetCurrentDirectoryA(260, buffer);
  if (n == 0 || n > 260) return CQlFileName();
  return FolderName(SystemPath(buffer));
}

bool CQlOS::SetCurrentDirectory(const CQlFileName& name) {
  return SetCurrentDirectoryA(FolderText(name).GetBuffer()) != FALSE;
}

bool CQlOS::GetModuleFileName(CQlFileName& out) {
  std::vector<char> buffer(4097, 0);
  DWORD n = GetModuleFileNameA(nullptr, buffer.data(), 4096);
  if (n == 0 || n >= 4096) return false;
  out.SetFullName(SystemPath(buffer.data()));
  return true;
}

CQlFileName CQlOS::GetTempFileName(const CQlFileName& folder) {
  CQlFileName where(folder);
  where.ClearFileName();
  if (where.GetDirectories().GetCount() == 0) where = GetTempPath();
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  CQlString prefix(static_cast<uint32_t>(counter.QuadPart & 0xFFFFFFFF) % 23357u);
  char buffer[MAX_PATH + 1] = {};
  if (GetTempFileNameA(where.GetFullName().GetBuffer(), prefix.GetBuffer(), 0, buffer) == 0) {
    CQlFileName empty;
    empty.SetRelative();
    return empty;
  }
  return CQlFileName(SystemPath(buffer));
}

uint32_t CQlOS::GetTempFileName(const CQlString& folder, const CQlString& prefix, CQlString& name) {
  char buffer[MAX_PATH + 1] = {};
  UINT unique = GetTempFileNameA(folder.GetBuffer(), prefix.GetBuffer(), 0, buffer);
  if (unique != 0) name = buffer;
  return unique;
}

bool CQlOS::CreateUUIDString(CQlString& out) {
  GUID uuid{};
  if (UuidCreate(&uuid) != RPC_S_OK) return false;
  RPC_CSTR text = nullptr;
  if (UuidToStringA(&uuid, &text) != RPC_S_OK || text == nullptr) return false;
  out = reinterpret_cast<const char*>(text);
  RpcStringFreeA(&text);
  return true;
}

bool CQlOS::GetFreeDriveLetter(CQlString& out) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const char root[4] = {letter, ':', '\\', 0};
    if (GetDriveTypeA(root) != DRIVE_NO_ROOT_DIR) continue;
    const char drive[3] = {letter, ':', 0};
    out = drive;
    return true;
  }
  return false;
}

CQlString CQlOS::GetProcessId() {
  return CQlString(static_cast<uint32_t>(GetCurrentProcessId()));
}

bool CQlOS::DeleteFile(const CQlString& path) {
  return DeleteFileA(path.GetBuffer()) != FALSE;
}

void CQlOS::ExitThread(uint32_t code) {
  ::ExitThread(code);
}

void CQlOS::Sleep(uint32_t milliseconds) {
  ::Sleep(milliseconds);
}

namespace {

// Starts the program; the caller owns the process handle when `process` is given.
bool Start(const CQlString& program, const CQlString& commandLine, HANDLE* process, DWORD* processId) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  std::vector<char> line(commandLine.GetBuffer(), commandLine.GetBuffer() + commandLine.GetLength() + 1);
  BOOL ok = CreateProcessA(program.GetBuffer(), commandLine.IsEmpty() ? nullptr : line.data(), nullptr,
                           nullptr, FALSE, 0, nullptr, nullptr, &startup, &info);
  if (!ok) return false;
  CloseHandle(info.hThread);
  if (process != nullptr) {
    *process = info.hProcess;
  } else {
    CloseHandle(info.hProcess);
  }
  if (processId != nullptr) *processId = info.dwProcessId;
  return true;
}

}  // namespace

// There is no keyboard focus to give back on this system; the flag is accepted
// for the callers' sake.
bool CQlOS::StartProcess(const CQlString& program, const CQlString& commandLine, bool /*restoreFocus*/) {
  return Start(program, commandLine, nullptr, nullptr);
}

uint32_t CQlOS::StartProcessAndWait(const CQlString& program, uint32_t waitMs, const CQlString& commandLine,
                                    bool /*restoreFocus*/) {
  HANDLE process = nullptr;
  DWORD id = 0;
  if (!Start(program, commandLine, &process, &id)) return 0;
  WaitForInputIdle(process, waitMs);
  CloseHandle(process);
  return id;
}

bool CQlOS::TerminateProcess(uint32_t processId) {
  HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, processId);
  if (process == nullptr) return false;
  BOOL ok = ::TerminateProcess(process, 0);
  CloseHandle(process);
  return ok != FALSE;
}

bool CQlOS::PostMessage(uint32_t threadId, HWND window, uint32_t offset) {
  const UINT message = WM_USER + offset;
  if (window != nullptr) return PostMessageA(window, message, 0, 0) != FALSE;
  return PostThreadMessageA(threadId, message, 0, 0) != FALSE;
}

namespace {
CQlOS::HelpViewer gHelpViewer = nullptr;
}  // namespace

void CQlOS::SetHelpViewer(HelpViewer viewer) {
  gHelpViewer = viewer;
}

bool CQlOS::ShowHelp(HWND window, const CQlString& file, uint32_t command, uintptr_t data) {
  if (gHelpViewer == nullptr) return false;
  if (gHelpViewer(window, file.GetBuffer(), command, data)) return true;
  CQlFileName name(SystemPath(file.GetBuffer()));
  CQlFileName exe;
  if (name.IsAbsolute() != 0 || !name.GetDrive().IsEmpty() || !GetModuleFileName(exe)) {
    return gHelpViewer(window, file.GetBuffer(), command, data);
  }
  // Where the executable's folder as current folder would have found it.
  CQlFileName beside(exe);
  beside.ClearFileName();
  const CQlFileName::Folders& folders = name.GetDirectories();
  for (uint32_t i = 0; i < folders.GetCount(); ++i)
    beside.AppendDirectory(folders.GetAt(static_cast<int32_t>(i)));
  beside.SetName(name.GetName());
  beside.SetExtension(name.GetExtension());
  return gHelpViewer(window, beside.GetFullName().GetBuffer(), command, data);
}
