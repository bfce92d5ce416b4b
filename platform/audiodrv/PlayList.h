// The text of a play list: "start,end;" groups of decimal milliseconds.
#pragma once

#include <utility>
#include <vector>

#include "platform/system/win_types.h"

namespace qlaudiodrv {

// Appends the groups of `text` to `groups`; false for a null or empty text
// and for anything but whole groups of digits ("10,20;30,40;").
bool ParsePlayList(const char* text, std::vector<std::pair<DWORD, DWORD>>& groups);

}  // namespace qlaudiodrv
