// Hostile path texts through the Windows/native path pair and the wildcard
// matcher: no crash, and a converted path never climbs out of its drive.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/system/wildcard.h"
#include "platform/system/win_path.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool mapped = [] {
    return ::setenv(platform::kDriveMapVariable, "C=/drive/c;\\\\srv\\share=/unc", 1) == 0;
  }();
  (void)mapped;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string path = text.substr(0, text.find('\0'));
  std::string native;
  if (platform::ToNativePath(path.c_str(), &native) == 0) {
    if (platform::HasWindowsRoot(path) && native.rfind("/drive/c", 0) != 0 && native.rfind("/unc", 0) != 0) {
      std::abort();
    }
    (void)platform::ToWindowsPath(native);
  }
  const auto split = text.find('\n');
  if (split != std::string::npos) {
    (void)platform::MatchesWildcard(std::string_view(text).substr(0, split),
                                    std::string_view(text).substr(split + 1));
  }
  return 0;
}
