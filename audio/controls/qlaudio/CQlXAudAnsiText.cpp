#include "audio/controls/qlaudio/CQlXAudAnsiText.h"

#include "platform/system/win_text.h"

std::string AnsiFromUtf16(const char16_t* text) {
  if (text == nullptr || text[0] == 0) return std::string();
  const int size = WideCharToMultiByte(CP_THREAD_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return std::string();
  std::string out(static_cast<std::size_t>(size), '\0');
  // A character the code page lacks would become '?': a file name that no
  // file can have, found out only when it is used.
  BOOL lacking = FALSE;
  if (WideCharToMultiByte(CP_THREAD_ACP, WC_NO_BEST_FIT_CHARS, text, -1, out.data(), size, nullptr,
                          &lacking) != size ||
      lacking)
    return std::string();
  out.resize(static_cast<std::size_t>(size - 1));
  return out;
}

std::u16string Utf16FromAnsi(const char* text) {
  if (text == nullptr || text[0] == 0) return std::u16string();
  const int size = MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, nullptr, 0);
  if (size <= 1) return std::u16string();
  std::u16string out(static_cast<std::size_t>(size), u'\0');
  if (MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, out.data(), size) != size) return std::u16string();
  out.resize(static_cast<std::size_t>(size - 1));
  return out;
}

BSTR NewBstrFromAnsi(const std::string& text) {
  const std::u16string wide = Utf16FromAnsi(text.c_str());
  return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}
