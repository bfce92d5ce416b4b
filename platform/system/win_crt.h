// C runtime functions of the Windows CRT that have no standard C++ form.
#pragma once

// Nonzero when the C runtime file descriptor `fd` (0 input, 1 output, 2 error)
// is a character device, such as a terminal.
extern "C" int _isatty(int fd);
