// The units of the DSS codings as a DSS file hands them over, and the
// packets that libavcodec's decoders take from them.
//
// A DSS file stores its data blocks with the two bytes of every 16-bit word
// exchanged against the order in which the frames are handed over (codec
// order); a frame is handed over in a unit of the block-align size: its
// bytes at the start, zeros behind them and, for compression ids 1 and 3, a
// last byte of 1.
#pragma once

#include <cstddef>

#include "platform/system/win_types.h"

namespace platform::acm {

// WAVE_FORMAT_BRX_TRUESP (0xFFFC, ids 2 and 3): 25-byte units of 240
// samples at 8000 Hz, each holding one G.723.1 frame. The frames begin on
// even offsets of their blocks, so the disk order is the G.723.1 order and
// the codec order is the G.723.1 frame with each byte pair exchanged: the
// frame's kind (its first byte's two low bits) is in unit byte 1, where bit
// 1 marks the 4-byte comfort-noise frames of id 3.
inline constexpr std::size_t kTruespUnitBytes = 25;
inline constexpr std::size_t kTruespFrameBytes = 24;
inline constexpr int kTruespUnitSamples = 240;
// Writes the G.723.1 frame of `unit` into `packet` (room for 24 bytes) and
// answers its length by its kind: 24 (6.3 kbit/s), 20 (5.3 kbit/s), 4
// (comfort noise) or 1 (not transmitted).
std::size_t TruespPacket(const BYTE* unit, BYTE* packet);

// WAVE_FORMAT_BRX_DSS (0x0121) at 12000 Hz, standard play (ids 0 and 1):
// 42-byte units, each one 41-byte frame of 264 samples at 11000 Hz. The
// decoder takes the frame in disk order, as a DSS reader finds it: the 42
// bytes pair-exchanged, with the byte after the frame (the id 1 marker) 0.
inline constexpr std::size_t kDssSpUnitBytes = 42;
inline constexpr int kDssSpUnitSamples = 264;
inline constexpr int kDssSpRate = 11000;
// Writes the decoder's 42-byte packet of `unit` into `packet` and answers
// 42, or 0 for a compressed frame of id 1 (marker 1, bit 7 of the first
// byte clear: 9 bytes that no decoder here reads).
std::size_t DssSpPacket(const BYTE* unit, BYTE* packet);

}  // namespace platform::acm
