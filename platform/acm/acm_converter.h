// One open stream's worker: the manager's PCM converter or an added driver.
#pragma once

#include "platform/acm/win_acm.h"

namespace platform::acm {

class Converter {
 public:
  virtual ~Converter() = default;
  // As acmStreamSize, with the arguments already checked.
  virtual MMRESULT Size(DWORD input, DWORD& output, DWORD flags) = 0;
  // Converts `header` (prepared, its lengths checked); writes the used lengths.
  virtual MMRESULT Convert(ACMSTREAMHEADER& header, DWORD flags) = 0;
};

}  // namespace platform::acm
