// The shell's special folders and text comparison of BSTRs.
#include <cstring>

#include "audio/controls/qlaudio/CQlXHelper.h"
#include "platform/com/oleauto.h"
#include "platform/system/win_module.h"

namespace {
constexpr HRESULT kCatastrophicFailure = static_cast<HRESULT>(0x8000FFFF);
}  // namespace

HRESULT CQlXHelper::GetSpecialFolderPath(int folder, char* path) {
  HMODULE library = LoadLibraryA("SHFOLDER.DLL");
  if (library == nullptr) return kCatastrophicFailure;
  using Function = HRESULT (*)(HWND, int, HANDLE, DWORD, LPSTR);
  auto function = reinterpret_cast<Function>(GetProcAddress(library, "SHGetFolderPathA"));
  // The call has to come before FreeLibrary, which may unload the code that `function` points to.
  // `path` needs room for MAX_PATH characters.
  HRESULT result =
      function ? function(nullptr, folder, nullptr, 0, path) : static_cast<HRESULT>(qlxaudPOINTER);
  FreeLibrary(library);
  return result;
}

bool CQlXHelper::BstrEqual(const WCHAR* a, const WCHAR* b) {
  // SysStringLen reads the length stored in front of the text, so both arguments must be BSTRs or
  // null. Null has length 0, equals an empty BSTR and does not reach memcmp.
  const UINT length = SysStringLen(const_cast<BSTR>(a));
  if (length != SysStringLen(const_cast<BSTR>(b))) return false;
  return length == 0 || std::memcmp(a, b, length * sizeof(OLECHAR)) == 0;
}
