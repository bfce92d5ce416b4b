// The entry functions of qlx's subcommands, listed in the table of commands.cpp.
#pragma once

#include <span>
#include <string>

#include "tools/cli.h"

namespace qlx {

int RunDictate(Context& ctx, std::span<const std::string> args);
int RunSelfCheck(Context& ctx, std::span<const std::string> args);
int RunInfo(Context& ctx, std::span<const std::string> args);
int RunRegistry(Context& ctx, std::span<const std::string> args);
int RunCheck(Context& ctx, std::span<const std::string> args);
// The WAV half of `qlx info`.
int InfoWav(Context& ctx, const std::string& path);

}  // namespace qlx
