// Modules loaded at run time, with the Windows names, on the dynamic loader.
//
// A module name "X.dll" (any case) loads the shared object "X.so"; a name
// without an extension gets ".so"; other extensions stay. A name with a
// folder (either separator, a mapped drive letter allowed) loads that file
// only. A bare name is searched, in this order, in the folder of the
// executable and in the folders of the environment variable QL_MODULE_PATH
// (absolute native or Windows-form folders separated by ';'), never in the
// current folder. Within a folder an exact name is preferred, then one that
// differs only in case, as Windows names do not tell case apart.
//
// An HMODULE is one that this layer handed out (LoadLibraryA,
// GetModuleHandleA, ModuleFromAddress); any other value fails with
// ERROR_INVALID_HANDLE. A null HMODULE stands for the executable.
// Resources come from the table a module exports (module_resources.h).
#pragma once

#include "platform/system/module_resources.h"
#include "platform/system/win_types.h"

namespace platform {

// The name of the environment variable that extends the module search.
inline constexpr const char* kModulePathVariable = "QL_MODULE_PATH";

// The module that holds `address` (code or data), without loading anything
// or changing its load count; null (ERROR_MOD_NOT_FOUND) when the address
// belongs to no loaded module. A module finds its own handle this way, in
// place of the handle Windows passes to DllMain.
HMODULE ModuleFromAddress(const void* address);

}  // namespace platform

inline bool IS_INTRESOURCE(const void* p) {
  return (reinterpret_cast<ULONG_PTR>(p) >> 16) == 0;
}
inline LPSTR MAKEINTRESOURCEA(WORD id) {
  return reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(id));
}

inline const LPCSTR RT_STRING = MAKEINTRESOURCEA(6);
inline const LPCSTR RT_RCDATA = MAKEINTRESOURCEA(10);
inline const LPCSTR RT_VERSION = MAKEINTRESOURCEA(16);

inline constexpr WORD LANG_NEUTRAL = 0x00;
inline constexpr WORD SUBLANG_NEUTRAL = 0x00;
inline constexpr WORD SUBLANG_DEFAULT = 0x01;
inline constexpr WORD MAKELANGID(WORD primary, WORD sub) {
  return static_cast<WORD>((sub << 10) | primary);
}
inline constexpr WORD PRIMARYLANGID(WORD lang) {
  return static_cast<WORD>(lang & 0x3FF);
}
inline constexpr WORD SUBLANGID(WORD lang) {
  return static_cast<WORD>(lang >> 10);
}

inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_PIN = 0x1;
inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x2;
inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x4;

extern "C" {

// Loads the module (see the search above) and counts one more load of it;
// null on error: ERROR_INVALID_PARAMETER for a null name,
// ERROR_FILENAME_EXCED_RANGE for a name longer than MAX_PATH,
// ERROR_MOD_NOT_FOUND when no file is found, ERROR_BAD_EXE_FORMAT when the
// file is no loadable module (or one of its own dependencies is missing).
HMODULE LoadLibraryA(LPCSTR name);

// Undoes one LoadLibraryA; the module goes with its last load. A module that
// was never loaded through LoadLibraryA (the executable, a linked library)
// stays. FALSE with ERROR_INVALID_HANDLE for an unknown handle.
BOOL FreeLibrary(HMODULE module);

// The exported function or variable `name`, or the export of ordinal n for
// MAKEINTRESOURCEA(n); only the module's own exports are found, not those of
// its dependencies. Null with ERROR_PROC_NOT_FOUND when missing,
// ERROR_INVALID_HANDLE for an unknown module, ERROR_INVALID_PARAMETER for a
// null name.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);

// An already loaded module by name ("X.dll", "X" or "X.so", any case, with
// or without folder), or the executable for null; the load count does not
// change. Null with ERROR_MOD_NOT_FOUND when none is loaded.
HMODULE GetModuleHandleA(LPCSTR name);

// As GetModuleHandleA; with GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS `name` is
// an address inside the module. Without _UNCHANGED_REFCOUNT the load count
// goes up by one, as with LoadLibraryA. FALSE on error (see above),
// ERROR_INVALID_PARAMETER for a null `module`.
BOOL GetModuleHandleExA(DWORD flags, LPCSTR name, HMODULE* module);

// The native path of the module's file (the executable for null). Answers
// the length copied without the terminator; when the buffer is too small the
// path is cut to size - 1 characters, terminated, size is answered and the
// error is ERROR_INSUFFICIENT_BUFFER. 0 on error (ERROR_INVALID_HANDLE,
// ERROR_INVALID_PARAMETER for a null buffer).
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);

// The resource of that type and name in the module's table; FindResourceA
// takes the neutral language first, then US English, then any. FindResourceExA
// takes the given language only, except that a neutral language means the
// order of FindResourceA. Null with ERROR_RESOURCE_TYPE_NOT_FOUND,
// ERROR_RESOURCE_NAME_NOT_FOUND or ERROR_RESOURCE_LANG_NOT_FOUND, or
// ERROR_INVALID_HANDLE for an unknown module.
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language);

// The resource's bytes; they stay valid while the module is loaded. Null
// (size 0) with ERROR_INVALID_HANDLE for a resource that is not the module's.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);
BOOL FreeResource(HGLOBAL data);

// Copies string `id` in the ANSI code page, cut to size - 1 characters and
// terminated; answers the characters copied. 0 when the module has no such
// string (ERROR_RESOURCE_NAME_NOT_FOUND), for a null buffer or size 0
// (ERROR_INVALID_PARAMETER) or an unknown module (ERROR_INVALID_HANDLE).
int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size);
}
