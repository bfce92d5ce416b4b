// Arbitrary bytes as an ini file read and written through the profile
// functions: section and key lists into small and large buffers, every value,
// and for some inputs a value written and read back. No crash, no sanitizer report, and the
// buffer protocols hold (answers never exceed the buffer).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_scratch.h"
#include "platform/profile/win_profile.h"

namespace {

std::vector<std::string> Split(const char* list) {
  std::vector<std::string> items;
  for (const char* p = list; *p; p += std::strlen(p) + 1) items.emplace_back(p);
  return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ScratchFolder folder("profile_file_fuzz");
  const std::string file = folder.Write("fuzz.ini", data, size);
  char small[8];
  if (GetPrivateProfileSectionNamesA(small, sizeof small, file.c_str()) > sizeof small) __builtin_trap();
  std::vector<char> names(65536);
  const DWORD length =
      GetPrivateProfileSectionNamesA(names.data(), static_cast<DWORD>(names.size()), file.c_str());
  if (length >= names.size()) __builtin_trap();
  for (const auto& section : Split(names.data())) {
    std::vector<char> keys(65536);
    GetPrivateProfileStringA(section.c_str(), nullptr, "", keys.data(), static_cast<DWORD>(keys.size()),
                             file.c_str());
    for (const auto& key : Split(keys.data())) {
      char value[256];
      if (GetPrivateProfileStringA(section.c_str(), key.c_str(), "", value, sizeof value, file.c_str()) >=
          sizeof value)
        __builtin_trap();
      (void)GetPrivateProfileIntA(section.c_str(), key.c_str(), 0, file.c_str());
    }
  }
  // A write reaches the disk before it answers: one input in eight writes,
  // so that the run keeps its pace.
  if (size > 0 && data[size - 1] % 8 != 0) return 0;
  if (WritePrivateProfileStringA("Fuzz", "Key", "value", file.c_str())) {
    char value[16];
    if (GetPrivateProfileStringA("Fuzz", "Key", "", value, sizeof value, file.c_str()) != 5 ||
        std::strcmp(value, "value") != 0)
      __builtin_trap();
  }
  return 0;
}
