// The stream-header checks that both built-in streams make, each failure
// written as one error line under the calling stream's unit.
#pragma once

#include "platform/acm/win_acm.h"

namespace codecs {

// Sets ACMSTREAMHEADER_STATUSF_PREPARED. 11 for a null header.
MMRESULT PrepareStreamHeader(const char* unit, LPACMSTREAMHEADER header);
// 0 for a prepared header, which stays prepared; 11 null, 514 unprepared.
MMRESULT UnprepareStreamHeader(const char* unit, LPACMSTREAMHEADER header);
// Whether a conversion may run on the header: 11 for a null header or a
// null buffer behind a length, 514 for a header that is not prepared.
MMRESULT CheckConvertHeader(const char* unit, const ACMSTREAMHEADER* header);

}  // namespace codecs
