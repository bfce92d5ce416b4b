// Questions about the machine and the process.
#include <memory>
#include <thread>

#include "platform/com/guid.h"
#include "platform/system/win_file.h"
#include "platform/system/win_module.h"
#include "platform/system/win_system.h"
#include "signal/runtime/snxerror.h"
#include "signal/runtime/snxsysinfo.h"

namespace Snx {
namespace {

[[noreturn]] void Fail(const char* function, std::uint32_t line, const std::string& message = {}) {
  throw Error(__FILE__, line, function, FAIL) << message;
}

OsVersion NtVersion(const OSVERSIONINFOEXA& info) {
  const bool workstation = info.wProductType == VER_NT_WORKSTATION;
  switch (info.dwMajorVersion) {
    case 4:
      return WIN_NT;
    case 5:
      return info.dwMinorVersion == 0 ? WIN_2000 : WIN_XP;
    case 6:
      if (info.dwMinorVersion == 0) return workstation ? WINDOWS_VISTA : WINDOWS_SERVER_2008;
      if (info.dwMinorVersion == 1) return workstation ? WINDOWS_7 : WINDOWS_SERVER_2008_R2;
      return UNKNOWN;
    default:
      return UNKNOWN;
  }
}

OsVersion NineXVersion(const OSVERSIONINFOEXA& info) {
  switch (info.dwMinorVersion) {
    case 0:
      return WIN_95;
    case 10:
      return WIN_98;
    case 90:
      return WIN_ME;
    default:
      return UNKNOWN;
  }
}

}  // namespace

OsVersion GetPlatform() {
  OSVERSIONINFOEXA info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!::GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(&info))) Fail("GetPlatform", __LINE__);
  switch (info.dwPlatformId) {
    case VER_PLATFORM_WIN32s:
      return WIN_32S;
    case VER_PLATFORM_WIN32_WINDOWS:
      return NineXVersion(info);
    case VER_PLATFORM_WIN32_NT:
      return NtVersion(info);
    default:
      return UNKNOWN;
  }
}

std::int32_t GetProcessorCount() {
  const unsigned count = std::thread::hardware_concurrency();
  return count == 0 ? 1 : static_cast<std::int32_t>(count);
}

std::string GetMachineName() {
  char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = sizeof name;
  if (!::GetComputerNameA(name, &size)) Fail("GetMachineName", __LINE__);
  return std::string(name, size);
}

unsigned long long GetAvailableDiskSpace(const std::string& path) {
  ULARGE_INTEGER available{};
  if (!::GetDiskFreeSpaceExA(path.c_str(), &available, nullptr, nullptr))
    Fail("GetAvailableDiskSpace", __LINE__, path);
  return available.QuadPart;
}

void ExtendPathUnderDebugger(const std::string& folder) {
  if (!::IsDebuggerPresent()) return;
  // The folder list of this system separates with ':'.
  std::string path;
  try {
    path = GetEnvVariable("PATH") + ":" + folder;
  } catch (const Error&) {
    path = folder;
  }
  SetEnvVariable(path, "PATH");
}

bool RaiseOpenFileLimit() {
  return true;
}

std::string GetConsoleTitle() {
  return {};
}

bool SetConsoleTitle(const std::string&) {
  return false;
}

std::string GetModulePath(const std::string& module) {
  const HMODULE handle = ::GetModuleHandleA(module.c_str());
  if (handle == nullptr) return {};
  std::string path(MAX_PATH, '\0');
  for (int attempt = 0; attempt < 4; ++attempt) {
    const DWORD n = ::GetModuleFileNameA(handle, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.assign(path.size() * 4, '\0');
  }
  return {};
}

std::string CreateUuid() {
  GUID uuid{};
  if (::UuidCreate(&uuid) != RPC_S_OK) Fail("CreateUuid", __LINE__);
  RPC_CSTR text = nullptr;
  if (::UuidToStringA(&uuid, &text) != RPC_S_OK || text == nullptr) Fail("CreateUuid", __LINE__);
  std::string result(reinterpret_cast<const char*>(text));
  ::RpcStringFreeA(&text);
  return result;
}

HMODULE SharedLibOpen(const std::string& name) {
  const HMODULE library = ::LoadLibraryA(name.c_str());
  if (library == nullptr) Fail("SharedLibOpen", __LINE__, name);
  return library;
}

FARPROC SharedLibGetSymbol(HMODULE library, const std::string& name) {
  const FARPROC symbol = ::GetProcAddress(library, name.c_str());
  if (symbol == nullptr) Fail("SharedLibGetSymbol", __LINE__, name);
  return symbol;
}

void SharedLibClose(HMODULE library) {
  if (!::FreeLibrary(library)) Fail("SharedLibClose", __LINE__);
}

}  // namespace Snx
