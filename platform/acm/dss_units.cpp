/*
 * Turns units in codec order into decoder packets by exchanging byte pairs, keeping no state
 * between calls.
 */
#include "platform/acm/dss_units.h"

#include <algorithm>

namespace platform::acm {
namespace {

void ExchangePairs(const BYTE* from, BYTE* to, std::size_t bytes) {
  // An odd last byte would stay unwritten; both callers pass even counts.
  for (std::size_t i = 0; i + 1 < bytes; i += 2) {
    to[i] = from[i + 1];
    to[i + 1] = from[i];
  }
}

constexpr std::size_t kG7231FrameBytes[4] = {24, 20, 4, 1};
constexpr BYTE kCompressedMarker = 1;

}  // namespace

std::size_t TruespPacket(const BYTE* unit, BYTE* packet) {
  ExchangePairs(unit, packet, kTruespFrameBytes);
  // A unit that begins 00 01 gives packet[0] = 1 and so 20.
  return kG7231FrameBytes[packet[0] & 3];
}

std::size_t DssSpPacket(const BYTE* unit, BYTE* packet) {
  if (unit[kDssSpUnitBytes - 1] == kCompressedMarker && (unit[0] & 0x80) == 0) return 0;
  BYTE frame[kDssSpUnitBytes];
  std::copy_n(unit, kDssSpUnitBytes - 1, frame);
  // Cleared before the exchange, which moves this byte to packet[40].
  frame[kDssSpUnitBytes - 1] = 0;
  ExchangePairs(frame, packet, kDssSpUnitBytes);
  return kDssSpUnitBytes;
}

}  // namespace platform::acm
