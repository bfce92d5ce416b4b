// The Speex stream is not part of this build yet: engine 1 is refused.
#include "codecs/BuiltInStreams.h"

const BuiltInStreamOps* SpeexStreamOps() {
  return nullptr;
}
