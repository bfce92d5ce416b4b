#include "signal/srt_base/qlobject.h"

namespace SRT_BASE {

CQlObject::~CQlObject() = default;

}  // namespace SRT_BASE
