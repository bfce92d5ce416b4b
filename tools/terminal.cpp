#include "tools/terminal.h"

#include "platform/system/win_crt.h"

namespace qlx {

bool StandardErrorIsTerminal() {
  return _isatty(2) != 0;
}

}  // namespace qlx
