/*
 * Converts short texts between the Windows ANSI and OEM code pages into fixed-length fields,
 * through a zeroed work buffer that makes shorter texts end in zeros.
 */
#include <algorithm>
#include <cstring>

#include "platform/system/win_text.h"
#include "snxapi/internal.h"

namespace {

constexpr int kMaxTextLength = 30;

template <typename Convert>
void ConvertText(LPSTR dest, LPCSTR source, int length, Convert convert) {
  // A negative length becomes 0, and nothing is written to dest.
  length = std::clamp(length, 0, kMaxTextLength);
  char work[kMaxTextLength + 1] = {};
  if (source) {
    for (int i = 0; i < length && source[i] != '\0'; ++i) work[i] = source[i];
  }
  convert(work, work, static_cast<DWORD>(std::strlen(work)));
  // Copies exactly length bytes, so a text that fills the field has no terminator.
  std::memcpy(dest, work, static_cast<size_t>(length));
}

}  // namespace

void AnsiToOemText(LPSTR lpszDest_p, LPCSTR lpszSource_p, int nLength_p) {
  ConvertText(lpszDest_p, lpszSource_p, nLength_p, CharToOemBuffA);
}

void OemToAnsiText(LPSTR lpszDest_p, LPCSTR lpszSource_p, int nLength_p) {
  ConvertText(lpszDest_p, lpszSource_p, nLength_p, OemToCharBuffA);
}
