// Hostile bytes through the binary stream reads of the signal runtime: a
// text, a byte vector, a path name and a counted text. No crash, no memory
// taken beyond what the bytes hold, and a text that reads back whole writes
// back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "signal/runtime/snxerror.h"
#include "signal/runtime/snxio.h"
#include "signal/runtime/snxstring.h"
#include "signal/srt_base/qlfilename.h"

namespace {

template <typename Read>
void Try(const std::string& bytes, Read&& read) {
  std::istringstream in(bytes);
  try {
    read(in);
  } catch (const Snx::Error&) {
    // Refused input is the expected answer.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  Try(bytes, [&](std::istream& in) {
    std::string text;
    Snx::Read(in, text);
    if (text.size() + 4 > bytes.size()) std::abort();
    std::ostringstream out;
    Snx::Write(out, text);
    if (out.str() != bytes.substr(0, out.str().size())) std::abort();
  });

  Try(bytes, [&](std::istream& in) {
    std::vector<std::uint8_t> vector;
    ReadByteVector(size % 2 == 0, in, vector);
    if (vector.size() + 4 > bytes.size()) std::abort();
  });

  Try(bytes, [&](std::istream& in) {
    SRT_BASE::CQlFileName name;
    name.Read(in);
    // Parts read from the stream may hold separators of their own; asking
    // for them again must still work.
    if (name.GetFullName().size() > bytes.size() * 2 + 8) std::abort();
    static_cast<void>(name.GetName());
    static_cast<void>(name.GetDirectoryCount());
  });

  Try(bytes, [&](std::istream& in) {
    std::string text;
    if (Snx::ReadCountedText(in, text, 8) && text.size() != 8) std::abort();
  });
  return 0;
}
