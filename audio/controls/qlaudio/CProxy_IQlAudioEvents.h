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

  // Each firing calls the event on every connected sink in the order of
  // their connection, whether or not a sink fails, and answers the scode the
  // last called sink left in its result (0 when none was connected). A sink
  // may unadvise, call back into the control or release it meanwhile.
  HRESULT Fire_ControlDevice(QlXAudioControlDeviceEvent event, QlXAudioControlDevice kind);
  HRESULT Fire_EOS();
  // The control stores the error as its LastError before firing.
  virtual HRESULT Fire_Error(QlXAudioError error);
  HRESULT Fire_RecordMode(QlXRecordMode mode);
  HRESULT Fire_SoundLength(LONG length);
  HRESULT Fire_SoundPosition(LONG position);
  HRESULT Fire_State(QlXAudioState state);
  HRESULT Fire_Volume(LONG level);
  HRESULT Fire_DownloadLength(LONG length);
  HRESULT Fire_SpokenInstruction();
  // Every sink gets its own copy of the text; std::bad_alloc when one
  // cannot be made.
  HRESULT Fire_Barcode(BSTR text);
  HRESULT Fire_AudioDeviceStateChanged(QlXAudioDeviceState state);

 protected:
  explicit CProxy_IQlAudioEvents(platform::ComObjectRoot& owner, IConnectionPointContainer& container)
      : m_cpAudioEvents(owner, container, DIID__DQlAudioEvents) {}
  virtual ~CProxy_IQlAudioEvents() = default;

 private:
  platform::ConnectionPoint m_cpAudioEvents;
};
