#include "audio/controls/qlaudio/CProxy_IQlToneEvents.h"

#include "audio/controls/qlaudio/CQlXEventFiring.h"

namespace {
constexpr CQlXLogContext kEventContext{kLogCategoryControl, 0};
}  // namespace

HRESULT CProxy_IQlToneEvents::Fire_ToneBeginPlay() {
  CQlXAudioLogging* logger = GetLogger();
  if (logger != nullptr)
    logger->Write(kEventContext, kLogTrace, __FILE__, __LINE__, "ITonePlayback fired ToneBeginPlay event");
  return FireQlXEvent(m_cpToneEvents, logger, CQlXEvent{DISPID_EVENT_TONE_BEGINPLAY, nullptr, 0});
}

HRESULT CProxy_IQlToneEvents::Fire_ToneEndPlay() {
  CQlXAudioLogging* logger = GetLogger();
  if (logger != nullptr)
    logger->Write(kEventContext, kLogTrace, __FILE__, __LINE__, "ITonePlayback fired ToneEndPlay event");
  return FireQlXEvent(m_cpToneEvents, logger, CQlXEvent{DISPID_EVENT_TONE_ENDPLAY, nullptr, 0});
}
