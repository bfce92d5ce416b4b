/*
 * Fires the control's events at its connected sinks. Each Fire_ method first writes a log line if
 * there is a logger, then packs its values into VARIANT arguments and hands them to Fire, directly
 * or through FireLong, which passes them with the connection point to FireQlXEvent. The line is
 * therefore written before any sink runs and does not show that one succeeded. Since a sink may
 * release the control, firing comes last and no member is touched afterwards.
 */
#include "audio/controls/qlaudio/CProxy_IQlAudioEvents.h"

#include "audio/controls/qlaudio/CQlXAudHelper.h"
#include "audio/controls/qlaudio/CQlXEventFiring.h"

namespace {

constexpr CQlXLogContext kEventContext{kLogCategoryControl, 0};
constexpr std::size_t kNameSize = 64;

HRESULT Fire(CProxy_IQlAudioEvents& proxy, DISPID id, const VARIANT* args, UINT count) {
  return FireQlXEvent(proxy.AudioEventsPoint(), proxy.GetLogger(), CQlXEvent{id, args, count});
}

// Shared by the events that carry a single number or enum value.
HRESULT FireLong(CProxy_IQlAudioEvents& proxy, DISPID id, LONG value) {
  // Lives on this stack frame, so the pointer handed on is good only until Fire returns.
  const VARIANT arg = QlXLongArg(value);
  return Fire(proxy, id, &arg, 1);
}

}  // namespace

// The arguments are evaluated only when a logger exists, so the name lookups cost nothing without
// one. The do-while makes the macro one statement, and GetLogger ties it to member functions.
#define QLX_EVENT_LINE(level, ...)                                          \
  do {                                                                      \
    if (CQlXAudioLogging* logger = GetLogger())                             \
      logger->Write(kEventContext, level, __FILE__, __LINE__, __VA_ARGS__); \
  } while (0)

HRESULT CProxy_IQlAudioEvents::Fire_ControlDevice(QlXAudioControlDeviceEvent event,
                                                  QlXAudioControlDevice kind) {
  // Declared outside the macro so that the names are still there while the line is written. Two
  // buffers are needed because both names appear in the same line.
  char event_name[kNameSize], kind_name[kNameSize];
  QLX_EVENT_LINE(kLogEntryExit, "IQlAudio fired ControlDevice(%s, %s) event",
                 CQlXAudHelper::GetControlDeviceEventName(event, event_name, sizeof event_name),
                 CQlXAudHelper::GetControlDeviceName(kind, kind_name, sizeof kind_name));
  const VARIANT args[2] = {QlXLongArg(event), QlXLongArg(kind)};
  return Fire(*this, DISPID_EVENT_AUD_CONTROLDEVICE, args, 2);
}

HRESULT CProxy_IQlAudioEvents::Fire_EOS() {
  QLX_EVENT_LINE(kLogTrace, "IQlAudio fired EOS event");
  return Fire(*this, DISPID_EVENT_AUD_EOS, nullptr, 0);
}

HRESULT CProxy_IQlAudioEvents::Fire_Error(QlXAudioError error) {
  char name[kNameSize];
  // Written out instead of using the macro, which always logs with the plain kEventContext; an
  // error needs the context from ErrorContext.
  if (CQlXAudioLogging* logger = GetLogger())
    logger->Write(ErrorContext(kEventContext), kLogError, __FILE__, __LINE__,
                  "IQlAudio fired Error(%s) event", CQlXAudHelper::GetErrorName(error, name, sizeof name));
  return FireLong(*this, DISPID_EVENT_AUD_ERROR, error);
}

HRESULT CProxy_IQlAudioEvents::Fire_RecordMode(QlXRecordMode mode) {
  char name[kNameSize];
  QLX_EVENT_LINE(kLogEntryExit, "IQlAudio fired RecordMode(%s) event",
                 CQlXHelper::GetRecordModeName(mode, name, sizeof name));
  return FireLong(*this, DISPID_EVENT_AUD_RECORDMODE, mode);
}

HRESULT CProxy_IQlAudioEvents::Fire_SoundLength(LONG length) {
  // LONG is a long on Windows, and %i expects an int, hence the cast.
  QLX_EVENT_LINE(kLogTrace, "IQlAudio fired SoundLength(%i) event", static_cast<int>(length));
  return FireLong(*this, DISPID_EVENT_AUD_SOUNDLENGTH, length);
}

HRESULT CProxy_IQlAudioEvents::Fire_SoundPosition(LONG position) {
  QLX_EVENT_LINE(kLogTrace, "IQlAudio fired SoundPosition(%i) event", static_cast<int>(position));
  return FireLong(*this, DISPID_EVENT_AUD_SOUNDPOSITION, position);
}

HRESULT CProxy_IQlAudioEvents::Fire_State(QlXAudioState state) {
  char name[kNameSize];
  QLX_EVENT_LINE(kLogEntryExit, "IQlAudio fired State(%s) event",
                 CQlXHelper::GetAudioStateName(state, name, sizeof name));
  return FireLong(*this, DISPID_EVENT_AUD_STATE, state);
}

HRESULT CProxy_IQlAudioEvents::Fire_Volume(LONG level) {
  QLX_EVENT_LINE(kLogTrace, "IQlAudio fired Volume(%i) event", static_cast<int>(level));
  return FireLong(*this, DISPID_EVENT_AUD_VOLUME, level);
}

HRESULT CProxy_IQlAudioEvents::Fire_DownloadLength(LONG length) {
  QLX_EVENT_LINE(kLogTrace, "IQlAudio fired DownloadLength(%i) event", static_cast<int>(length));
  return FireLong(*this, DISPID_EVENT_AUD_DOWNLOADLENGTH, length);
}

HRESULT CProxy_IQlAudioEvents::Fire_SpokenInstruction() {
  QLX_EVENT_LINE(kLogTrace, "IQlAudio fired SpokenInstruction event");
  return Fire(*this, DISPID_EVENT_AUD_SPOKENINSTRUCTION, nullptr, 0);
}

HRESULT CProxy_IQlAudioEvents::Fire_Barcode(BSTR text) {
  // The line leaves the barcode text out.
  QLX_EVENT_LINE(kLogTrace, "IQlAudio fired Barcode event");
  // Not cleared afterwards, because VariantClear would free a string that still belongs to the
  // caller.
  VARIANT arg;
  VariantInit(&arg);
  arg.vt = VT_BSTR;
  arg.bstrVal = text;  // borrowed: each sink gets its own copy
  return Fire(*this, DISPID_EVENT_AUD_BARCODE, &arg, 1);
}

HRESULT CProxy_IQlAudioEvents::Fire_AudioDeviceStateChanged(QlXAudioDeviceState state) {
  // The state is logged as a number, unlike the audio state in Fire_State, which is logged by
  // name.
  QLX_EVENT_LINE(kLogTrace, "IQlAudio fired StatusChange event, new status <%d>", static_cast<int>(state));
  return FireLong(*this, DISPID_EVENT_AUD_STATUSCHANGE, state);
}
