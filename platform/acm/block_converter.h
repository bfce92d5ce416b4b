// A stream of the manager on a UnitCoder: it converts the whole units that
// the source holds and the destination has room for; the rest of the source
// is left unused for the caller to hand in again, and a part unit at the end
// of the stream is not coded (ACM_STREAMCONVERTF_END changes nothing).
// ACM_STREAMCONVERTF_START forgets what the coding carries.
#pragma once

#include <memory>

#include "platform/acm/acm_converter.h"
#include "platform/acm/unit_coder.h"

namespace platform::acm {

class BlockConverter final : public Converter {
 public:
  explicit BlockConverter(std::unique_ptr<UnitCoder> coder);

  // Source to destination: room for every unit begun (a part unit counts
  // whole). Destination to source: the bytes of the whole units that fit.
  // ACMERR_NOTPOSSIBLE when the answer is 0 or above 32 bits.
  MMRESULT Size(DWORD input, DWORD& output, DWORD flags) override;
  MMRESULT Convert(ACMSTREAMHEADER& header, DWORD flags) override;

 private:
  std::unique_ptr<UnitCoder> coder_;
};

}  // namespace platform::acm
