// A type library as data the server module carries: its identity, its help
// string and the interfaces it describes, registered the way Windows
// registers a type library:
//
//   HKCR\TypeLib\{libid}\<major>.<minor>           = help string
//   HKCR\TypeLib\{libid}\<major>.<minor>\FLAGS     = "0"
//   HKCR\TypeLib\{libid}\<major>.<minor>\HELPDIR   = the module's folder
//   HKCR\TypeLib\{libid}\<major>.<minor>\<lcid hex>\win64 = the module's path
//   HKCR\Interface\{iid}                = interface name
//   HKCR\Interface\{iid}\ProxyStubClsid32 = the Automation marshaler
//   HKCR\Interface\{iid}\TypeLib        = {libid}, value Version = "1.0"
#pragma once

#include <string>
#include <vector>

#include "platform/com/oleauto.h"

struct TypeLibraryInterface {
  const char* name;
  IID iid;
};

struct TypeLibraryInfo {
  GUID libid;
  const char* name;         // "SAMPLELib"
  const char* help_string;  // the library's description
  WORD major;
  WORD minor;
  LCID lcid;
  std::vector<TypeLibraryInterface> interfaces;  // dual interfaces and dispinterfaces
};

enum SYSKIND { SYS_WIN16 = 0, SYS_WIN32 = 1, SYS_MAC = 2, SYS_WIN64 = 3 };

// The class of the marshaler of Automation interfaces.
inline constexpr CLSID CLSID_PSOAInterface{
    0x00020424, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

extern "C" {

// Removes the version's key (and the library's key when no version is left)
// and the interface keys that name this library. TYPE_E_REGISTRYACCESS when
// the registry fails, TYPE_E_LIBNOTREGISTERED when that version is not
// registered.
HRESULT UnRegisterTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, SYSKIND kind);

}  // extern "C"

namespace platform {

// Writes the keys above for `module_path`; TYPE_E_REGISTRYACCESS when the
// registry fails.
HRESULT RegisterTypeLibrary(const TypeLibraryInfo& library, const std::string& module_path);
// Removes what RegisterTypeLibrary wrote, interfaces included (as
// UnRegisterTypeLib).
HRESULT UnregisterTypeLibrary(const TypeLibraryInfo& library);

}  // namespace platform
