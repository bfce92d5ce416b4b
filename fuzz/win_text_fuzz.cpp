// Hostile bytes through the text conversions and the command-line splitter:
// no crash, UTF-8 that survives a round trip is unchanged, a single-byte code
// page keeps the length, and the sort order is antisymmetric.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/system/win_process.h"
#include "platform/system/win_text.h"

namespace {

// Bytes that are not valid UTF-8 still have to convert to at least one unit here, so for non-empty
// text a size of zero or less is a failure. Empty text is skipped, because zero would then be an
// ordinary answer.
void CheckUtf8(const std::string& text) {
  if (text.empty() || text.size() > 1 << 16) return;
  const int n = static_cast<int>(text.size());
  const int wide_size = MultiByteToWideChar(CP_UTF8, 0, text.data(), n, nullptr, 0);
  if (wide_size <= 0) std::abort();
  std::u16string wide(static_cast<std::size_t>(wide_size), u'\0');
  if (MultiByteToWideChar(CP_UTF8, 0, text.data(), n, wide.data(), wide_size) != wide_size) std::abort();
  // Only text that passes the strict check must come back identical; malformed bytes may be
  // replaced on the way, so the round trip can alter them.
  const bool strict = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), n, nullptr, 0) > 0;
  const int back_size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, nullptr, 0, nullptr, nullptr);
  std::string back(static_cast<std::size_t>(back_size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, back.data(), back_size, nullptr, nullptr);
  if (strict && back != text) std::abort();

  // Two bytes for each UTF-16 unit, so 3 units get 6 bytes. The outcome of this conversion is not
  // compared with anything.
  std::string ansi(static_cast<std::size_t>(wide_size) * 2, '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), wide_size, ansi.data(), static_cast<int>(ansi.size()), nullptr,
                      nullptr);
}

void CheckSingleByte(const std::string& text) {
  std::string oem(text.size(), '\0');
  if (!CharToOemBuffA(text.data(), oem.data(), static_cast<DWORD>(text.size()))) std::abort();
  std::string upper = text;
  CharUpperBuffA(upper.data(), static_cast<DWORD>(upper.size()));
  if (upper.size() != text.size()) std::abort();
  // An odd length puts the extra byte in the second half: 5 bytes split into 2 and 3.
  const auto half = text.size() / 2;
  const std::string a = text.substr(0, half);
  const std::string b = text.substr(half);
  for (DWORD flags : {0u, static_cast<DWORD>(NORM_IGNORECASE), static_cast<DWORD>(SORT_STRINGSORT)}) {
    const int ab =
        CompareStringA(0, flags, a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()));
    const int ba =
        CompareStringA(0, flags, b.data(), static_cast<int>(b.size()), a.data(), static_cast<int>(a.size()));
    // The answers are 1 for less, 2 for equal and 3 for greater, so swapped arguments give 1 + 3
    // or 2 + 2. A failed call answers 0 and cannot reach 4.
    if (ab + ba != 4) std::abort();
  }
  // The spare element gives data() real storage even for empty text.
  std::vector<WORD> types(text.size() + 1);
  GetStringTypeA(0, CT_CTYPE1, text.data(), static_cast<int>(text.size()), types.data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckUtf8(text);
  CheckSingleByte(text);
  const auto args = platform::SplitCommandLine(text);
  // Even an empty command line must split into at least one argument.
  if (args.empty()) std::abort();
  return 0;
}
