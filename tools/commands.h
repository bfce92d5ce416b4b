// The entry functions of qlx's subcommands, listed in the table of commands.cpp.
#pragma once

#include <span>
#include <string>

#include "tools/cli.h"

namespace qlx {

int RunSelfCheck(Context& ctx, std::span<const std::string> args);

}  // namespace qlx
