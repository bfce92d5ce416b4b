// Helpers of the control shared by its classes: names of enumeration values
// for log lines.
#pragma once

#include <cstddef>
#include <cstdint>

#include "audio/controls/qlaudio/QlAudioTypes.h"

class CQlXHelper {
 public:
  // Each copies the member's name as the type library spells it, or
  // "#ERROR(<value>)#" for a value outside the enumeration, into `buffer`
  // (at most size - 1 characters, zero-terminated) and returns `buffer`.
  static char* GetAudioFormatName(std::int32_t value, char* buffer, std::size_t size);
  static char* GetAudioStateName(std::int32_t value, char* buffer, std::size_t size);
  static char* GetRecordModeName(std::int32_t value, char* buffer, std::size_t size);
};
