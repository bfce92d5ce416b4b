// Arbitrary bytes as the registry's stored text: parsed, and when accepted,
// written again and parsed once more. No crash; what is accepted comes back
// as the same text the second time round.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/registry/registry_text.h"
#include "platform/registry/registry_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::RegistryTree tree;
  if (!platform::ParseRegistry(text, tree)) return 0;
  const std::string written = platform::SerializeRegistry(tree);
  platform::RegistryTree again;
  if (!platform::ParseRegistry(written, again)) __builtin_trap();
  if (platform::SerializeRegistry(again) != written) __builtin_trap();
  return 0;
}
