// The CELP stream is not part of this build yet: engine 2 is refused.
#include "codecs/BuiltInStreams.h"

const BuiltInStreamOps* CelpStreamOps() {
  return nullptr;
}
