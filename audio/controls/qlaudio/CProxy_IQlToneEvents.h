// The connection point of the control's second source, _DQlToneEvents.
#pragma once

#include "audio/controls/qlaudio/CQlXAudioLogging.h"
#include "audio/controls/qlaudio/QlAudioInterfaces.h"
#include "platform/com/com_object.h"
#include "platform/com/connection_point.h"

class CProxy_IQlToneEvents {
 public:
  CProxy_IQlToneEvents(const CProxy_IQlToneEvents&) = delete;
  CProxy_IQlToneEvents& operator=(const CProxy_IQlToneEvents&) = delete;

  platform::ConnectionPoint& ToneEventsPoint() { return m_cpToneEvents; }

  // As the audio events: every sink in turn, the last one's scode back.
  HRESULT Fire_ToneBeginPlay();
  HRESULT Fire_ToneEndPlay();
  // The logger of the object that holds the point.
  virtual CQlXAudioLogging* GetLogger() = 0;

 protected:
  explicit CProxy_IQlToneEvents(platform::ComObjectRoot& owner, IConnectionPointContainer& container)
      : m_cpToneEvents(owner, container, DIID__DQlToneEvents) {}
  virtual ~CProxy_IQlToneEvents() = default;

 private:
  platform::ConnectionPoint m_cpToneEvents;
};
