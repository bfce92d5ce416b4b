// How the property store reads a zero-separated list of names (a section's
// keys, a file's sections) whose length it cannot know beforehand.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/system/win_types.h"

namespace Snx::detail {

// Answers the characters copied into (buffer, size); size - 2 means the
// list did not fit, as the private-profile functions report it.
using ProfileListRead = std::function<DWORD(char* buffer, DWORD size)>;

// Reads with buffers of 1024 bytes doubling while `read` reports them full,
// at most 10 times (up to 524288 bytes), and appends each entry (cut before
// its first '=' when asked). When the last read still filled its buffer, its
// entries are appended and TOO_LONG is thrown with `function`.
void ReadProfileList(std::vector<std::string>& list, const char* function, bool cut_at_equals,
                     const ProfileListRead& read);

}  // namespace Snx::detail
