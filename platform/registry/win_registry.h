// The registry: a persistent tree of keys and typed values under the roots
// HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT.
//
// The store is one text file in the folder named by QL_REGISTRY_DIR (default
// $XDG_CONFIG_HOME/quillon/registry, or ~/.config/quillon/registry). Every
// change is made under an exclusive lock shared by all processes and written
// to a temporary file that then replaces the store, so concurrent writers lose
// nothing and a crash leaves the old or the new store. A store that cannot be
// read (damaged by hand) is never overwritten: every call answers ERROR_BADDB.
//
// Key and value names compare without regard to ASCII case and keep the case
// they were created with. Sub keys enumerate in name order (case-insensitive),
// values in the order they were first set. A key handle names a path: a handle
// whose key was deleted answers ERROR_KEY_DELETED until the key exists again.
//
// Every function answers a Win32 error number (ERROR_SUCCESS on success) and
// never throws. Common answers: ERROR_FILE_NOT_FOUND (2) for a missing key or
// value, ERROR_ACCESS_DENIED (5) for a handle opened without the needed access
// or a key that still has sub keys, ERROR_INVALID_HANDLE (6), ERROR_INVALID_
// PARAMETER (87) for null required pointers, ERROR_MORE_DATA (234) when a
// buffer is short, ERROR_NO_MORE_ITEMS (259) past the end of an enumeration,
// ERROR_DISK_FULL / ERROR_CANTWRITE when the store could not be written (the
// store then stays as it was).
#pragma once

#include <string>

#include "platform/system/win_error.h"
#include "platform/system/win_types.h"

using LSTATUS = LONG;
using REGSAM = DWORD;
using PHKEY = HKEY*;

namespace platform {
// The predefined roots carry the 32-bit Windows numbers, sign-extended the way
// 64-bit Windows widens them.
inline HKEY PredefinedKey(DWORD value) {
  return reinterpret_cast<HKEY>(static_cast<LONG_PTR>(static_cast<LONG>(value)));
}

// The store's folder as the environment gives it now.
std::string RegistryFolder();
}  // namespace platform

inline const HKEY HKEY_CLASSES_ROOT = platform::PredefinedKey(0x80000000);
inline const HKEY HKEY_CURRENT_USER = platform::PredefinedKey(0x80000001);
inline const HKEY HKEY_LOCAL_MACHINE = platform::PredefinedKey(0x80000002);

// Value types.
inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_DWORD_LITTLE_ENDIAN = 4;
inline constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
inline constexpr DWORD REG_LINK = 6;
inline constexpr DWORD REG_MULTI_SZ = 7;
inline constexpr DWORD REG_RESOURCE_LIST = 8;
inline constexpr DWORD REG_FULL_RESOURCE_DESCRIPTOR = 9;
inline constexpr DWORD REG_RESOURCE_REQUIREMENTS_LIST = 10;
inline constexpr DWORD REG_QWORD = 11;

// Access rights of a key handle.
inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_CREATE_LINK = 0x0020;
inline constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
inline constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_EXECUTE = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// Options and dispositions of RegCreateKeyExA.
inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_OPTION_VOLATILE = 1;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

extern "C" {

// Opens the existing key `sub_key` below `key` (null or "" opens `key` again).
// ERROR_FILE_NOT_FOUND when a key on the way is missing.
LSTATUS RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD options, REGSAM desired, PHKEY result);

// Opens `sub_key` below `key`, creating it and every missing key on the way;
// `disposition` (optional) tells which. A name beginning with '\' answers
// ERROR_BAD_PATHNAME. Creating needs KEY_CREATE_SUB_KEY on `key`.
LSTATUS RegCreateKeyExA(HKEY key, LPCSTR sub_key, DWORD reserved, LPSTR class_name, DWORD options,
                        REGSAM desired, const SECURITY_ATTRIBUTES* security, PHKEY result,
                        LPDWORD disposition);

// Closes a handle from RegOpenKeyExA or RegCreateKeyExA; closing a root is a
// no-op. ERROR_INVALID_HANDLE for anything else.
LSTATUS RegCloseKey(HKEY key);

// Reads the value `name` (null or "" is the key's default value). `type` and
// `data` are optional; `*size` is the buffer size in, the value's size out.
// A short buffer answers ERROR_MORE_DATA with the needed size in `*size`.
LSTATUS RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);

// Stores `size` bytes of `data` as the value `name` of type `type`, kept as
// given (text types are not re-terminated). Needs KEY_SET_VALUE.
LSTATUS RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);

// Removes the value `name`; ERROR_FILE_NOT_FOUND when there is none.
LSTATUS RegDeleteValueA(HKEY key, LPCSTR name);

// Removes the key `sub_key` below `key` with its values. Refused with
// ERROR_ACCESS_DENIED while it has sub keys, and for a root.
LSTATUS RegDeleteKeyA(HKEY key, LPCSTR sub_key);

// The name of sub key number `index`. `*name_size` is the buffer size in
// characters (terminator included) in, the name's length out. The class is
// always empty and the time is the key's last write.
LSTATUS RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD name_size, LPDWORD reserved,
                      LPSTR class_name, LPDWORD class_size, FILETIME* last_write);

// Name, type and data of value number `index`, sized as RegEnumKeyExA's name
// and RegQueryValueExA's data. ERROR_MORE_DATA when the name or the data does
// not fit.
LSTATUS RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD name_size, LPDWORD reserved, LPDWORD type,
                      LPBYTE data, LPDWORD data_size);

// Counts and longest lengths of the key's sub keys and values; every output is
// optional. Lengths of names exclude the terminator.
LSTATUS RegQueryInfoKeyA(HKEY key, LPSTR class_name, LPDWORD class_size, LPDWORD reserved, LPDWORD sub_keys,
                         LPDWORD max_sub_key_len, LPDWORD max_class_len, LPDWORD values,
                         LPDWORD max_value_name_len, LPDWORD max_value_len, LPDWORD security_descriptor_size,
                         FILETIME* last_write);

}  // extern "C"
