/*
 * Writes and removes the registry keys that describe a type library and its interfaces.
 * Registration goes key by key through SetText and stops at the first failure. Removal goes
 * through UnRegisterTypeLib, which checks that the version exists, deletes the interface keys
 * naming the library, then the version, and finally the library key if it is empty. Both
 * directions build their paths with LibraryKey and VersionText, so a change of format there
 * affects finding existing registrations too.
 */
#include "platform/com/type_library.h"

#include <cstdio>
#include <vector>

#include "platform/com/registry_access.h"

namespace platform {
namespace {

std::string VersionText(WORD major, WORD minor) {
  return std::to_string(major) + "." + std::to_string(minor);
}

std::string LibraryKey(REFGUID libid) {
  return "TypeLib\\" + GuidToString(libid);
}

// The key name is hexadecimal without prefix or padding: 1033 becomes "409".
std::string LcidText(LCID lcid) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", lcid);
  return text;
}

// An empty `name` writes the key's default value. RegCreateKeyExA also creates missing parent
// keys, so callers need not write paths from the top down.
bool SetText(const std::string& path, const char* name, const std::string& text) {
  RegKey key;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                      nullptr, key.Put(), nullptr) != ERROR_SUCCESS)
    return false;
  // The size of a REG_SZ value includes the terminating zero, hence the + 1.
  return RegSetValueExA(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}

std::string Folder(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Removes the interface keys whose TypeLib names `libid`.
bool RemoveInterfacesOf(const std::string& libid) {
  // Matching keys are collected first and deleted after the enumeration, because deleting a subkey
  // during it would shift the indexes and skip entries. The inner block also closes the parent key
  // before the deletions.
  std::vector<std::string> ours;
  {
    RegKey interfaces;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "Interface", 0, KEY_READ, interfaces.Put()) != ERROR_SUCCESS)
      return true;
    for (DWORD i = 0;; ++i) {
      char name[256];
      // RegEnumKeyExA overwrites the size with the length of the name, so it must be set again in
      // each round.
      DWORD size = sizeof name;
      LSTATUS status = RegEnumKeyExA(interfaces.get(), i, name, &size, nullptr, nullptr, nullptr, nullptr);
      if (status == ERROR_NO_MORE_ITEMS) break;
      if (status != ERROR_SUCCESS) return false;
      const std::string key = std::string("Interface\\") + name;
      auto owner = ReadRegistryText(HKEY_CLASSES_ROOT, key + "\\TypeLib");
      if (owner && GuidFromString(*owner) == GuidFromString(libid)) ours.push_back(key);
    }
  }
  for (const auto& key : ours)
    if (DeleteRegistryTree(HKEY_CLASSES_ROOT, key) != ERROR_SUCCESS) return false;
  return true;
}

}  // namespace

HRESULT RegisterTypeLibrary(const TypeLibraryInfo& library, const std::string& module_path) {
  const std::string libid = GuidToString(library.libid);
  const std::string version = LibraryKey(library.libid) + "\\" + VersionText(library.major, library.minor);
  bool ok = SetText(version, "", library.help_string) && SetText(version + "\\FLAGS", "", "0") &&
            SetText(version + "\\HELPDIR", "", Folder(module_path)) &&
            SetText(version + "\\" + LcidText(library.lcid) + "\\win64", "", module_path);
  for (const auto& itf : library.interfaces) {
    const std::string key = "Interface\\" + GuidToString(itf.iid);
    const std::string marshaler = GuidToString(CLSID_PSOAInterface);
    // Testing `ok` first means that after one failed write no later interface is touched.
    ok = ok && SetText(key, "", itf.name) && SetText(key + "\\ProxyStubClsid", "", marshaler) &&
         SetText(key + "\\ProxyStubClsid32", "", marshaler) && SetText(key + "\\TypeLib", "", libid) &&
         SetText(key + "\\TypeLib", "Version", VersionText(library.major, library.minor));
  }
  return ok ? S_OK : TYPE_E_REGISTRYACCESS;
}

HRESULT UnregisterTypeLibrary(const TypeLibraryInfo& library) {
  return UnRegisterTypeLib(library.libid, library.major, library.minor, library.lcid, SYS_WIN64);
}

}  // namespace platform

extern "C" HRESULT UnRegisterTypeLib(REFGUID libid, WORD major, WORD minor, LCID, SYSKIND) {
  using namespace platform;
  // The locale and system kind are ignored: the version's whole tree goes, whichever ones it
  // holds.
  const std::string library = LibraryKey(libid);
  const std::string version = library + "\\" + VersionText(major, minor);
  RegKey probe;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, version.c_str(), 0, KEY_READ, probe.Put()) != ERROR_SUCCESS)
    return TYPE_E_LIBNOTREGISTERED;
  probe = RegKey();
  // Interfaces go before the version key. If their removal fails, the version key is still there
  // and a repeated call gets past the check above.
  if (!RemoveInterfacesOf(GuidToString(libid))) return TYPE_E_REGISTRYACCESS;
  if (DeleteRegistryTree(HKEY_CLASSES_ROOT, version) != ERROR_SUCCESS) return TYPE_E_REGISTRYACCESS;
  // With 1.0 and 1.1 registered, removing 1.0 leaves the library key in place for 1.1.
  if (!RegistryKeyHasSubKeys(HKEY_CLASSES_ROOT, library) &&
      DeleteRegistryTree(HKEY_CLASSES_ROOT, library) != ERROR_SUCCESS)
    return TYPE_E_REGISTRYACCESS;
  return S_OK;
}
