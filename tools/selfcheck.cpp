// qlx selfcheck: the checks a user runs when the tool misbehaves on a machine.
#include <filesystem>
#include <fstream>
#include <ostream>
#include <system_error>

#include "tools/commands.h"

namespace qlx {
namespace {

// The temporary folder must take a file and give it back unchanged: every
// conversion writes through temporary files.
bool CheckTemporaryFolder(Context& ctx) {
  std::error_code ec;
  const auto folder = std::filesystem::temp_directory_path(ec);
  if (ec) return ctx.Fail("", "no temporary folder: " + ec.message()), false;
  const auto probe = folder / ("qlx-selfcheck-" + std::to_string(std::hash<std::string>{}(folder.string())));
  {
    std::ofstream f(probe, std::ios::binary | std::ios::trunc);
    f << "qlx";
    if (!f) return ctx.Fail(probe.string(), "cannot write to the temporary folder"), false;
  }
  std::ifstream f(probe, std::ios::binary);
  std::string text;
  f >> text;
  f.close();
  std::filesystem::remove(probe, ec);
  if (text != "qlx") return ctx.Fail(probe.string(), "temporary file read back wrong"), false;
  return true;
}

}  // namespace

int RunSelfCheck(Context& ctx, const Arguments&) {
  if (!CheckTemporaryFolder(ctx)) return kExitFailed;
  ctx.out() << "temporary folder: ok\n";
  ctx.out() << "selfcheck: ok\n";
  return kExitOk;
}

}  // namespace qlx
