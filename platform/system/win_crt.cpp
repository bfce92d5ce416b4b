#include "platform/system/win_crt.h"

#include <unistd.h>

extern "C" int _isatty(int fd) { return ::isatty(fd) == 1 ? 1 : 0; }
