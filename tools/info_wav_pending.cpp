// Until WAV files can be read: the WAV half of qlx info refuses.
#include "tools/commands.h"

namespace qlx {

int InfoWav(Context& ctx, const std::string& path) {
  return ctx.Fail(path, "not a DSS file");
}

}  // namespace qlx
