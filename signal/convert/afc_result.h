// Where the flat AFC_stream functions turn exceptions into their codes.
#pragma once

#include "platform/system/win_types.h"
#include "signal/convert/sexception.h"

namespace afc {

inline constexpr WORD kOk = 0;
inline constexpr WORD kUnexpected = 1;
inline constexpr WORD kMissing = 2;
inline constexpr WORD kZeroSize = 3;

// Runs `body`: its result, the code of an SException it throws, or 1 for any
// other exception.
template <typename Body>
WORD Guarded(Body body) noexcept {
  try {
    return body();
  } catch (const SException& error) {
    return error.GetCode();
  } catch (...) {
    return kUnexpected;
  }
}

}  // namespace afc
