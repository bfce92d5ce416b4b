#pragma once

namespace qlx {

// Whether the standard error stream is a terminal (only then is a progress
// bar drawn).
bool StandardErrorIsTerminal();

}  // namespace qlx
