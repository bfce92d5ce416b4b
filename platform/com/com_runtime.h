// COM initialisation and class creation through the registry: the registered
// in-process server of a class (HKCR\CLSID\{clsid}\InprocServer32) is loaded
// with LoadLibraryA and asked for its class factory through its export
// DllGetClassObject. Loaded servers stay until a thread's last
// CoUninitialize finds them unused (DllCanUnloadNow) or CoFreeUnusedLibraries
// runs.
#pragma once

#include "platform/com/com_interfaces.h"

inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
inline constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
inline constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
inline constexpr DWORD CLSCTX_ALL = 0x17;

inline constexpr DWORD COINIT_MULTITHREADED = 0x0;
inline constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;

// The exports of an in-process server module.
using DllGetClassObjectFunction = HRESULT (*)(REFCLSID clsid, REFIID iid, void** out);
using DllCanUnloadNowFunction = HRESULT (*)();
using DllRegisterServerFunction = HRESULT (*)();

extern "C" {

// Per thread: S_OK the first time, S_FALSE when already initialised in the
// same model, RPC_E_CHANGED_MODE for another model. CoInitialize is the
// apartment model.
HRESULT CoInitialize(LPVOID reserved);
HRESULT CoInitializeEx(LPVOID reserved, DWORD model);
// Undoes one successful initialisation; the last one frees unused servers.
void CoUninitialize();

// The class factory (or another class object interface) of a registered
// class. CO_E_NOTINITIALIZED before CoInitialize on this thread,
// REGDB_E_CLASSNOTREG when the class has no in-process server registered
// (or `context` excludes it), CO_E_DLLNOTFOUND when its module does not
// load, CO_E_ERRORINDLL when it has no DllGetClassObject; else the module's
// answer.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, LPVOID server_info, REFIID iid, LPVOID* out);
// CoGetClassObject, then IClassFactory::CreateInstance.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, LPVOID* out);
// HKCR\<progid>\CLSID (following CurVer when the key has no CLSID of its
// own); CO_E_CLASSSTRING when the ProgID is not registered or names no valid
// class id, E_INVALIDARG for null pointers.
HRESULT CLSIDFromProgID(LPCOLESTR progid, LPCLSID clsid);
// Frees the loaded servers that answer S_OK to DllCanUnloadNow.
void CoFreeUnusedLibraries();

}  // extern "C"
