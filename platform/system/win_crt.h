// C runtime functions of the Windows CRT that have no standard C++ form.
#pragma once

#include <cstddef>

inline constexpr std::size_t _MAX_PATH = 260;
inline constexpr std::size_t _MAX_DRIVE = 3;
inline constexpr std::size_t _MAX_DIR = 256;
inline constexpr std::size_t _MAX_FNAME = 256;
inline constexpr std::size_t _MAX_EXT = 256;

extern "C" {
// Nonzero when the C runtime file descriptor `fd` (0 input, 1 output, 2 error)
// is a character device, such as a terminal.
int _isatty(int fd);

// Closes the C runtime file descriptor `fd`; 0, or -1 when it was not open.
int _close(int fd);

// 0 when `path` (native or Windows form) exists and allows `mode` (0 exists,
// 2 write, 4 read, 6 both); -1 otherwise, and for a null path.
int _access(const char* path, int mode);

// Splits a path into drive ("X:"), folder (with its final separator), name
// and extension (with its dot), as the CRT does; either separator counts.
// Each out buffer may be null; otherwise it holds at least _MAX_DRIVE,
// _MAX_DIR, _MAX_FNAME or _MAX_EXT characters, and longer parts are cut.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);

// Joins the parts again: a ':' after the drive, a '\' after a folder that
// lacks one, a '.' before an extension that lacks one. `path` holds at least
// _MAX_PATH characters; a longer result is cut.
void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext);
}
