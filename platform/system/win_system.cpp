#include "platform/system/win_system.h"

#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>

#include "platform/system/api_guard.h"
#include "platform/system/kernel_object.h"
#include "platform/system/win_error.h"

namespace platform {
namespace {

// The stored form of a UUID, as the GUID record lays it out.
struct UuidBytes {
  std::uint32_t data1;
  std::uint16_t data2;
  std::uint16_t data3;
  std::uint8_t data4[8];
};
static_assert(sizeof(UuidBytes) == 16);

OSVERSIONINFOEXA DefaultVersion() {
  OSVERSIONINFOEXA v{};
  v.dwOSVersionInfoSize = sizeof(v);
  v.dwMajorVersion = 10;
  v.dwMinorVersion = 0;
  v.dwBuildNumber = 19045;
  v.dwPlatformId = VER_PLATFORM_WIN32_NT;
  v.wProductType = VER_NT_WORKSTATION;
  return v;
}

std::mutex& VersionMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

OSVERSIONINFOEXA& ReportedVersion() {
  static OSVERSIONINFOEXA* version = new OSVERSIONINFOEXA(DefaultVersion());
  return *version;
}

std::atomic<DebugOutputHandler> g_debug_handler{nullptr};

// The C library's environment is not safe against concurrent change; every
// access of this layer goes through one lock.
std::mutex& EnvironmentMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

bool DebugOutputWanted() {
  const char* value = std::getenv(kDebugOutputVariable);
  return value && *value && std::strcmp(value, "0") != 0;
}

}  // namespace

void SetReportedVersion(const OSVERSIONINFOEXA* version) {
  std::lock_guard lock(VersionMutex());
  ReportedVersion() = version ? *version : DefaultVersion();
}

DWORD CpuFeatureBits() {
#if defined(__x86_64__) || defined(__i386__)
  std::uint32_t eax = 1;
  std::uint32_t ebx = 0;
  std::uint32_t ecx = 0;
  std::uint32_t edx = 0;
  __asm__ volatile("cpuid" : "+a"(eax), "=b"(ebx), "+c"(ecx), "=d"(edx));
  return edx;
#else
  return 0;
#endif
}

DebugOutputHandler SetDebugOutputHandler(DebugOutputHandler handler) {
  return g_debug_handler.exchange(handler);
}

}  // namespace platform

extern "C" {

RPC_STATUS UuidCreate(UUID* uuid) {
  if (!uuid) return RPC_S_INVALID_ARG;
  unsigned char bytes[16];
  std::size_t got = 0;
  while (got < sizeof(bytes)) {
    const ssize_t n = ::getrandom(bytes + got, sizeof(bytes) - got, 0);
    if (n <= 0) return RPC_S_UUID_NO_ADDRESS;
    got += static_cast<std::size_t>(n);
  }
  platform::UuidBytes u{};
  std::memcpy(&u, bytes, sizeof(u));
  u.data3 = static_cast<std::uint16_t>((u.data3 & 0x0FFF) | 0x4000);   // version 4
  u.data4[0] = static_cast<std::uint8_t>((u.data4[0] & 0x3F) | 0x80);  // the standard variant
  std::memcpy(static_cast<void*>(uuid), &u, sizeof(u));
  return RPC_S_OK;
}

RPC_STATUS UuidToStringA(const UUID* uuid, RPC_CSTR* text) {
  if (!uuid || !text) return RPC_S_INVALID_ARG;
  platform::UuidBytes u{};
  std::memcpy(&u, static_cast<const void*>(uuid), sizeof(u));
  auto* out = static_cast<unsigned char*>(std::malloc(37));
  if (!out) return RPC_S_OUT_OF_MEMORY;
  std::snprintf(reinterpret_cast<char*>(out), 37, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", u.data1,
                u.data2, u.data3, u.data4[0], u.data4[1], u.data4[2], u.data4[3], u.data4[4], u.data4[5],
                u.data4[6], u.data4[7]);
  *text = out;
  return RPC_S_OK;
}

RPC_STATUS RpcStringFreeA(RPC_CSTR* text) {
  if (!text) return RPC_S_INVALID_ARG;
  std::free(*text);
  *text = nullptr;
  return RPC_S_OK;
}

BOOL GetVersionExA(LPOSVERSIONINFOA info) {
  if (!info) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  const DWORD size = info->dwOSVersionInfoSize;
  if (size != sizeof(OSVERSIONINFOA) && size != sizeof(OSVERSIONINFOEXA)) {
    return SetLastError(ERROR_INSUFFICIENT_BUFFER), FALSE;
  }
  OSVERSIONINFOEXA version{};
  {
    std::lock_guard lock(platform::VersionMutex());
    version = platform::ReportedVersion();
  }
  version.dwOSVersionInfoSize = size;
  std::memcpy(static_cast<void*>(info), &version, size);
  return TRUE;
}

BOOL GetComputerNameA(LPSTR buffer, LPDWORD size) {
  return platform::GuardedCall<BOOL>(FALSE, [&]() -> BOOL {
    if (!size || (!buffer && *size > 0)) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    char host[256] = {};
    if (::gethostname(host, sizeof(host) - 1) != 0 || !host[0]) std::strcpy(host, "localhost");
    std::string name(host);
    name = name.substr(0, name.find('.'));
    if (name.size() > MAX_COMPUTERNAME_LENGTH) name.resize(MAX_COMPUTERNAME_LENGTH);
    for (char& c : name) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    if (*size <= name.size()) {
      *size = static_cast<DWORD>(name.size() + 1);
      return SetLastError(ERROR_BUFFER_OVERFLOW), FALSE;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = static_cast<DWORD>(name.size());
    return TRUE;
  });
}

BOOL IsDebuggerPresent() {
  return platform::GuardedCall<BOOL>(FALSE, [&]() -> BOOL {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("TracerPid:", 0) == 0) return std::atoi(line.c_str() + 10) != 0 ? TRUE : FALSE;
    }
    return FALSE;
  });
}

BOOL IsProcessorFeaturePresent(DWORD feature) {
  const DWORD bits = platform::CpuFeatureBits();
  switch (feature) {
    case PF_MMX_INSTRUCTIONS_AVAILABLE:
      return (bits >> 23) & 1;
    case PF_XMMI_INSTRUCTIONS_AVAILABLE:
      return (bits >> 25) & 1;
    case PF_XMMI64_INSTRUCTIONS_AVAILABLE:
      return (bits >> 26) & 1;
    default:
      return FALSE;
  }
}

void OutputDebugStringA(LPCSTR text) {
  if (!text) return;
  if (const platform::DebugOutputHandler handler = platform::g_debug_handler.load()) {
    handler(text);
    return;
  }
  bool wanted = false;
  {
    std::lock_guard lock(platform::EnvironmentMutex());
    wanted = platform::DebugOutputWanted();
  }
  if (wanted) std::fputs(text, stderr);
}

DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size) {
  return platform::GuardedCall<DWORD>(0, [&]() -> DWORD {
    if (!name) return SetLastError(ERROR_INVALID_PARAMETER), 0;
    std::string value;
    {
      std::lock_guard lock(platform::EnvironmentMutex());
      const char* found = std::strchr(name, '=') ? nullptr : std::getenv(name);
      if (!found) return SetLastError(ERROR_ENVVAR_NOT_FOUND), 0;
      value = found;
    }
    if (!buffer || size <= value.size()) return static_cast<DWORD>(value.size() + 1);
    std::memcpy(buffer, value.c_str(), value.size() + 1);
    if (value.empty()) SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(value.size());
  });
}

BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value) {
  return platform::GuardedCall<BOOL>(FALSE, [&]() -> BOOL {
    if (!name || !*name || std::strchr(name, '=')) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    std::lock_guard lock(platform::EnvironmentMutex());
    const int result = value ? ::setenv(name, value, 1) : ::unsetenv(name);
    if (result != 0) return SetLastError(ERROR_NOT_ENOUGH_MEMORY), FALSE;
    return TRUE;
  });
}
}
