// The two record-standby beeps the module carries as WAVE resources 201
// (insert) and 202 (overwrite), for when no beep file lies beside it.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr unsigned kInsertBeepResource = 201;
inline constexpr unsigned kOverwriteBeepResource = 202;

// RIFF WAVE images of 12,714 bytes: 16-bit mono PCM at 22050 Hz.
const std::vector<std::uint8_t>& InsertBeepWave();
const std::vector<std::uint8_t>& OverwriteBeepWave();
