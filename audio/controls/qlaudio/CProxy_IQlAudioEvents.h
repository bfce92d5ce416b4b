// The connection point of the control's default source, _DQlAudioEvents, and
// the hooks through which the events reach the control object: its
// default-handling table and its logger.
#pragma once

#include "audio/controls/qlaudio/CQlXAudioLogging.h"
#include "audio/controls/qlaudio/QlAudioInterfaces.h"
#include "platform/com/com_object.h"
#include "platform/com/connection_point.h"

class CProxy_IQlAudioEvents {
 public:
  CProxy_IQlAudioEvents(const CProxy_IQlAudioEvents&) = delete;
  CProxy_IQlAudioEvents& operator=(const CProxy_IQlAudioEvents&) = delete;

  // Whether the control performs the button's own action after firing the
  // event. False (and `flag` untouched) for an event outside 1..62, a kind
  // other than the two device kinds, or a null `flag`.
  virtual bool GetDefaultControlDeviceHandling(QlXAudioControlDeviceEvent event, QlXAudioControlDevice kind,
                                               BOOL* flag) = 0;
  // Stores the flag; false for an event or kind refused as above.
  virtual bool SetDefaultControlDeviceHandling(QlXAudioControlDeviceEvent event, QlXAudioControlDevice kind,
                                               BOOL flag) = 0;
  virtual CQlXAudioLogging* GetLogger() = 0;

  platform::ConnectionPoint& AudioEventsPoint() { return m_cpAudioEvents; }

 protected:
  explicit CProxy_IQlAudioEvents(platform::ComObjectRoot& owner, IConnectionPointContainer& container)
      : m_cpAudioEvents(owner, container, DIID__DQlAudioEvents) {}
  virtual ~CProxy_IQlAudioEvents() = default;

 private:
  platform::ConnectionPoint m_cpAudioEvents;
};
