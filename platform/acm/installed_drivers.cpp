/*
 * Loads the ACM drivers named in the registry once, and can unload them so that the next use reads
 * the registry again. ReadEntries collects the candidates, Install turns each into a loaded module
 * plus a driver id, and the shared Installation keeps those pairs until a reload. Its mutex covers
 * loading and reloading, while the loaded flag lets later calls return without locking.
 */
#include "platform/acm/installed_drivers.h"

#include <atomic>
#include <cctype>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/acm/acm_drivers.h"
#include "platform/registry/win_registry.h"
#include "platform/system/win_module.h"
#include "platform/system/win_system.h"

namespace platform::acm {
namespace {

constexpr const char* kDriversKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Drivers32";
constexpr std::string_view kAcmPrefix = "msacm.";
constexpr const char* kDriverProcName = "DriverProc";

struct InstalledDriver {
  HMODULE module;
  HACMDRIVERID id;
};

struct Installation {
  // Recursive because a driver may call the manager while it is being added, on the thread that
  // already holds the lock; `loading` then makes the nested load return at once.
  std::recursive_mutex mutex;
  std::atomic<bool> loaded{false};
  bool loading = false;
  std::vector<InstalledDriver> drivers;
};

Installation& State() {
  static Installation state;
  return state;
}

// (value name, module name) pairs.
using Entries = std::vector<std::pair<std::string, std::string>>;

void Note(const std::string& value, const std::string& module, const char* why) {
  const std::string line =
      "MSACM32: installable driver \"" + value + "\" (\"" + module + "\") skipped: " + why + "\n";
  OutputDebugStringA(line.c_str());
}

bool IsAcmValue(const char* name, DWORD length) {
  // The bare prefix is no driver name, and the length check also keeps the loop inside the name.
  if (length <= kAcmPrefix.size()) return false;
  for (std::size_t i = 0; i < kAcmPrefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(name[i])) != kAcmPrefix[i]) return false;
  return true;
}

Entries ReadEntries() {
  Entries entries;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kDriversKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return entries;
  DWORD longest_name = 0, longest_data = 0;
  RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longest_name,
                   &longest_data, nullptr, nullptr);
  // The reported longest name does not count the terminator, which RegEnumValueA needs room for.
  std::string name(longest_name + 1, '\0');
  std::vector<BYTE> data(longest_data + 1);
  for (DWORD index = 0;; ++index) {
    DWORD name_size = static_cast<DWORD>(name.size());
    DWORD data_size = static_cast<DWORD>(data.size());
    DWORD type = 0;
    const LSTATUS status =
        RegEnumValueA(key, index, name.data(), &name_size, nullptr, &type, data.data(), &data_size);
    if (status != ERROR_SUCCESS) break;
    if (!IsAcmValue(name.data(), name_size)) continue;
    std::string module;
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
      module.assign(reinterpret_cast<const char*>(data.data()), data_size);
      // Registry strings may be stored with or without a terminator, so the name is cut at the
      // first NUL, if there is one.
      module.resize(module.find('\0') == std::string::npos ? module.size() : module.find('\0'));
    }
    // A value that is not a string is kept with an empty module name, so Install reports it and it
    // still counts as an entry.
    entries.emplace_back(std::string(name.data(), name_size), module);
  }
  RegCloseKey(key);
  return entries;
}

void Install(const std::string& value, const std::string& module_name,
             std::vector<InstalledDriver>& drivers) {
  if (module_name.empty()) return Note(value, module_name, "no module named");
  const HMODULE module = LoadLibraryA(module_name.c_str());
  if (module == nullptr) return Note(value, module_name, "module not found");
  const auto proc = reinterpret_cast<ACMDRIVERPROC>(GetProcAddress(module, kDriverProcName));
  if (proc == nullptr) {
    FreeLibrary(module);
    return Note(value, module_name, "no DriverProc export");
  }
  HACMDRIVERID id = nullptr;
  if (AddDriver(proc, id) != MMSYSERR_NOERROR) {
    FreeLibrary(module);
    return Note(value, module_name, "the driver did not open");
  }
  drivers.push_back({module, id});
}

}  // namespace

void LoadInstalledDrivers() {
  Installation& state = State();
  if (state.loaded.load(std::memory_order_acquire)) return;
  std::lock_guard lock(state.mutex);
  if (state.loaded.load(std::memory_order_relaxed) || state.loading) return;
  state.loading = true;
  Entries entries = ReadEntries();
  // Only a registry without any matching value gets the default; an entry that fails to load does
  // not bring it in.
  if (entries.empty()) entries.emplace_back("msacm.qllpcbb", "QlLpcBbAcm.dll");
  for (const auto& [value, module] : entries) Install(value, module, state.drivers);
  state.loading = false;
  // Set even when drivers were skipped, so failures are not tried again until a reload.
  state.loaded.store(true, std::memory_order_release);
}

}  // namespace platform::acm

namespace platform {

MMRESULT AcmReloadInstalledDrivers() {
  auto& state = acm::State();
  std::lock_guard lock(state.mutex);
  std::vector<acm::InstalledDriver> kept;
  for (const acm::InstalledDriver& driver : state.drivers) {
    // The driver goes before its module, because its procedure is code inside that module.
    if (acm::RemoveDriver(driver.id) == ACMERR_BUSY) {
      kept.push_back(driver);
      continue;
    }
    FreeLibrary(driver.module);
  }
  state.drivers = kept;
  // The loaded flag stays set here; clearing it would make the next use add the kept drivers a
  // second time.
  if (!kept.empty()) return ACMERR_BUSY;
  state.loaded.store(false, std::memory_order_release);
  return MMSYSERR_NOERROR;
}

}  // namespace platform
