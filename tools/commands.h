// The entry functions and option tables of qlx's subcommands, listed in the
// table of commands.cpp.
#pragma once

#include <span>
#include <string>

#include "tools/cli.h"

namespace qlx {

int RunDictate(Context& ctx, const Arguments& args);
extern const std::span<const Option> kDictateOptions;
int RunSelfCheck(Context& ctx, const Arguments& args);
int RunInfo(Context& ctx, const Arguments& args);
int RunRegistry(Context& ctx, const Arguments& args);
int RunCheck(Context& ctx, const Arguments& args);
int RunCopy(Context& ctx, const Arguments& args);
extern const std::span<const Option> kCopyOptions;
int RunDelete(Context& ctx, const Arguments& args);
int RunPack(Context& ctx, const Arguments& args);
int RunUnpack(Context& ctx, const Arguments& args);
extern const std::span<const Option> kCheckOptions;
// The WAV half of `qlx info`.
int InfoWav(Context& ctx, const std::string& path);

}  // namespace qlx
