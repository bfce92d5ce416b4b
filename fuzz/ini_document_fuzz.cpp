// Arbitrary bytes as an ini file's text: parsed, every section and key looked
// up, then a key set and the text parsed again. No crash; the text of an
// unedited document is the input unchanged, and a value set is read back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/profile/ini_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::IniDocument document(text);
  if (document.Text() != text) __builtin_trap();
  std::size_t values = 0;
  for (const auto& section : document.SectionNames()) {
    for (const auto& key : document.KeyNames(section)) {
      if (!document.Value(section, key)) __builtin_trap();
      ++values;
    }
  }
  (void)values;
  document.Set("Fuzz", "Key", "value");
  const platform::IniDocument again(document.Text());
  const auto value = again.Value("fuzz", "KEY");
  if (!value || *value != "value") __builtin_trap();
  return 0;
}
