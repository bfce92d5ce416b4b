// Arbitrary bytes as a registration script, registered and unregistered in a
// registry store of the run's own. No crash; a script that registers also
// unregisters, and a refused script changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz/fuzz_scratch.h"
#include "platform/com/hresult.h"
#include "platform/com/registrar.h"

namespace {

std::string StoreText(const fuzz::ScratchFolder& folder) {
  std::ifstream in(folder / "store.txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ScratchFolder folder("registration_script_fuzz");
  static const bool stored = ::setenv("QL_REGISTRY_DIR", folder.path().c_str(), 1) == 0;
  if (!stored) std::abort();
  // Every input starts from an empty store.
  std::filesystem::remove(folder / "store.txt");
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  const platform::RegistrarReplacements replacements = {{"MODULE", "/opt/quillon/QlXAudio.so"}};
  const HRESULT registered = platform::RegisterScript(script, replacements);
  if (registered == DISP_E_EXCEPTION && !StoreText(folder).empty()) __builtin_trap();
  if (SUCCEEDED(registered) && FAILED(platform::UnregisterScript(script, replacements))) __builtin_trap();
  return 0;
}
