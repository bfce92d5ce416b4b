// The audio control: the object of the class QlAudio that clients create.
// It holds the driver devices, the hidden notification window, the
// spoken-instruction list, the audio-device library's objects and the tones,
// and answers IQlAudio, IAudioDevice and ITonePlayer (dual), sources
// _DQlAudioEvents (the default) and _DQlToneEvents, and offers a connection
// point for IPropertyNotifySink.
//
// Construction opens nothing; Initialize opens the devices. Every call
// reaches the object on the client's apartment thread and the object takes
// no lock.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>

#include "audio/controls/qlaudio/CAudioDeviceEx.h"
#include "audio/controls/qlaudio/CProxy_IQlAudioEvents.h"
#include "audio/controls/qlaudio/CProxy_IQlToneEvents.h"
#include "audio/controls/qlaudio/CQlXAudControlDevice.h"
#include "audio/controls/qlaudio/CQlXAudDictationDevice.h"
#include "audio/controls/qlaudio/CQlXAudHiddenWindow.h"
#include "audio/controls/qlaudio/CQlXAudioLogging.h"
#include "audio/controls/qlaudio/CQlXAudioLoggingHelper.h"
#include "audio/controls/qlaudio/CQlXDualDispatch.h"
#include "audio/controls/qlaudio/CSpokenInstructionHandler.h"
#include "audio/controls/qlaudio/IQlCorrectionPrivate.h"
#include "audio/controls/qlaudio/QlAudioInterfaces.h"
#include "platform/audiodev/OrvAudioDev.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/com/connection_point.h"
#include "platform/com/dispatch_table.h"
#include "platform/driverproto/driver_protocol.h"

class CQlTonePlayer;

// The driver settings the control keeps for the open file: the driver's
// settings block, then the record mode's insert flag and the audio-feedback
// flag, which travel in their own commands.
struct CQlXAudSettings {
  QL_SETEX_PARMS oSetEx;
  DWORD dwInsert;         // 1 = qlxInsert, 0 = qlxOverwrite
  DWORD dwAudioFeedback;  // 0 or 1
};

// The object root and the container come first: the connection points of
// the bases and members after them are bound to both while they are built.
class CQlXAudMain : public platform::ComObjectRoot,
                    public platform::ConnectionPointContainerImpl,
                    public CQlXDualDispatch<IQlAudio, CQlXAudMain>,
                    public CQlXDualDispatch<IAudioDevice, CQlXAudMain>,
                    public CQlXDualDispatch<ITonePlayer, CQlXAudMain>,
                    public CProxy_IQlAudioEvents,
                    public CProxy_IQlToneEvents,
                    public ISupportErrorInfo {
 public:
  static constexpr int kDefaultHandlingCount = kControlDeviceEventCount * kControlDeviceKindCount;
  static constexpr int kForwardingCounterCount = 13;

  CQlXAudMain();
  ~CQlXAudMain() override;

  // The dispatch tables of the three dual interfaces.
  static const platform::DispatchTable<CQlXAudMain>& DispatchTableOf(const IQlAudio*);
  static const platform::DispatchTable<CQlXAudMain>& DispatchTableOf(const IAudioDevice*);
  static const platform::DispatchTable<CQlXAudMain>& DispatchTableOf(const ITonePlayer*);

  // The event proxy's hooks.
  bool GetDefaultControlDeviceHandling(QlXAudioControlDeviceEvent event, QlXAudioControlDevice kind,
                                       BOOL* flag) override;
  bool SetDefaultControlDeviceHandling(QlXAudioControlDeviceEvent event, QlXAudioControlDevice kind,
                                       BOOL flag) override;
  CQlXAudioLogging* GetLogger() override { return &m_oLogging; }
  // Every fired Error also becomes the control's LastError.
  HRESULT Fire_Error(QlXAudioError error) override;

  // IQlAudio (Initialize also serves ITonePlayer).
  HRESULT STDMETHODCALLTYPE Initialize() override;
  HRESULT STDMETHODCALLTYPE Deinitialize() override;
  HRESULT STDMETHODCALLTYPE ActivateControlDevice() override;
  HRESULT STDMETHODCALLTYPE DeactivateControlDevice() override;
  HRESULT STDMETHODCALLTYPE NewFile() override;
  HRESULT STDMETHODCALLTYPE OpenFile(BSTR FileName) override;
  HRESULT STDMETHODCALLTYPE SaveFile() override;
  HRESULT STDMETHODCALLTYPE SaveFileAs(BSTR NewFileName) override;
  HRESULT STDMETHODCALLTYPE CloseFile() override;
  HRESULT STDMETHODCALLTYPE Play() override;
  HRESULT STDMETHODCALLTYPE PlayFromTo(LONG From, LONG To) override;
  HRESULT STDMETHODCALLTYPE PlayList(VARIANT PlayList) override;
  HRESULT STDMETHODCALLTYPE Stop() override;
  HRESULT STDMETHODCALLTYPE Record() override;
  HRESULT STDMETHODCALLTYPE FastForward() override;
  HRESULT STDMETHODCALLTYPE FastRewind() override;
  HRESULT STDMETHODCALLTYPE DeleteFromTo(LONG From, LONG To) override;
  HRESULT STDMETHODCALLTYPE UndoLastDelete() override;
  HRESULT STDMETHODCALLTYPE get_AudioFeedback(VARIANT_BOOL* pVal) override;
  HRESULT STDMETHODCALLTYPE put_AudioFeedback(VARIANT_BOOL newVal) override;
  HRESULT STDMETHODCALLTYPE put_AudioFormat(QlXAudioFormat newVal) override;
  HRESULT STDMETHODCALLTYPE get_AutoBackspaceInterval(LONG* pVal) override;
  HRESULT STDMETHODCALLTYPE put_AutoBackspaceInterval(LONG newVal) override;
  HRESULT STDMETHODCALLTYPE get_DefaultControlDeviceHandling(QlXAudioControlDeviceEvent ControlDeviceEvent,
                                                             QlXAudioControlDevice ControlSource,
                                                             VARIANT_BOOL* pVal) override;
  HRESULT STDMETHODCALLTYPE put_DefaultControlDeviceHandling(QlXAudioControlDeviceEvent ControlDeviceEvent,
                                                             QlXAudioControlDevice ControlSource,
                                                             VARIANT_BOOL newVal) override;
  HRESULT STDMETHODCALLTYPE get_EOSTime(LONG* pVal) override;
  HRESULT STDMETHODCALLTYPE put_EOSTime(LONG newVal) override;
  HRESULT STDMETHODCALLTYPE get_FileModified(VARIANT_BOOL* pVal) override;
  HRESULT STDMETHODCALLTYPE get_FileName(BSTR* pVal) override;
  HRESULT STDMETHODCALLTYPE get_GlobalPlaybackSpeed(LONG* pVal) override;
  HRESULT STDMETHODCALLTYPE put_GlobalPlaybackSpeed(LONG newVal) override;
  HRESULT STDMETHODCALLTYPE get_GlobalTone(LONG* pVal) override;
  HRESULT STDMETHODCALLTYPE put_GlobalTone(LONG newVal) override;
  HRESULT STDMETHODCALLTYPE get_GlobalWaveVolume(LONG* pVal) override;
  HRESULT STDMETHODCALLTYPE put_GlobalWaveVolume(LONG newVal) override;
  HRESULT STDMETHODCALLTYPE get_IQlCorrection(IDispatch** pVal) override;
  HRESULT STDMETHODCALLTYPE put_IQlCorrection(IDispatch* newVal) override;
  HRESULT STDMETHODCALLTYPE get_LastError(QlXAudioError* pVal) override;
  HRESULT STDMETHODCALLTYPE get_NotificationIntervalAudio(LONG* pVal) override;
  HRESULT STDMETHODCALLTYPE put_NotificationIntervalAudio(LONG newVal) override;
  HRESULT STDMETHODCALLTYPE get_NotificationIntervalPosLen(LONG* pVal) override;
  HRESULT STDMETHODCALLTYPE put_NotificationIntervalPosLen(LONG newVal) override;
  HRESULT STDMETHODCALLTYPE get_OpenTempCopy(VARIANT_BOOL* pVal) override;
  HRESULT STDMETHODCALLTYPE put_OpenTempCopy(VARIANT_BOOL newVal) override;
  HRESULT STDMETHODCALLTYPE get_RecordMode(QlXRecordMode* pVal) override;
  HRESULT STDMETHODCALLTYPE put_RecordMode(QlXRecordMode newVal) override;
  HRESULT STDMETHODCALLTYPE get_SoundLength(LONG* pVal) override;
  HRESULT STDMETHODCALLTYPE get_SoundPosition(LONG* pVal) override;
  HRESULT STDMETHODCALLTYPE put_SoundPosition(LONG newVal) override;
  HRESULT STDMETHODCALLTYPE get_State(QlXAudioState* pVal) override;
  HRESULT STDMETHODCALLTYPE get_VORLevel(LONG* pVal) override;
  HRESULT STDMETHODCALLTYPE put_VORLevel(LONG newVal) override;
  HRESULT STDMETHODCALLTYPE get_WindingSpeed(LONG* pVal) override;
  HRESULT STDMETHODCALLTYPE put_WindingSpeed(LONG newVal) override;
  HRESULT STDMETHODCALLTYPE get_IsSomethingToUndo(VARIANT_BOOL* pVal) override;
  HRESULT STDMETHODCALLTYPE WindFromTo(LONG From, LONG To) override;
  HRESULT STDMETHODCALLTYPE get_DownloadLength(LONG* pVal) override;
  HRESULT STDMETHODCALLTYPE get_IsDownloadComplete(VARIANT_BOOL* pVal) override;
  HRESULT STDMETHODCALLTYPE get_NotificationIntervalDownloadLen(LONG* pVal) override;
  HRESULT STDMETHODCALLTYPE put_NotificationIntervalDownloadLen(LONG newVal) override;
  HRESULT STDMETHODCALLTYPE get_OpenReadOnly(VARIANT_BOOL* pVal) override;
  HRESULT STDMETHODCALLTYPE put_OpenReadOnly(VARIANT_BOOL newVal) override;
  HRESULT STDMETHODCALLTYPE get_IsResourceAvailable(QlXAudioResource enResource, VARIANT_BOOL* pVal) override;
  HRESULT STDMETHODCALLTYPE get_GlobalFootControlSerialPort(LONG* pVal) override;
  HRESULT STDMETHODCALLTYPE put_GlobalFootControlSerialPort(LONG newVal) override;
  HRESULT STDMETHODCALLTYPE RecordPause() override;
  HRESULT STDMETHODCALLTYPE get_LEDState(QlXAudioLEDState* pVal) override;
  HRESULT STDMETHODCALLTYPE put_LEDState(QlXAudioLEDState newVal) override;
  HRESULT STDMETHODCALLTYPE RecordSpokenInstruction() override;
  HRESULT STDMETHODCALLTYPE get_SpokenInstructionList(VARIANT* pVal) override;
  HRESULT STDMETHODCALLTYPE put_SpokenInstructionList(VARIANT newVal) override;
  HRESULT STDMETHODCALLTYPE get_NewFileType(QlXFileType* pVal) override;
  HRESULT STDMETHODCALLTYPE put_NewFileType(QlXFileType newVal) override;
  HRESULT STDMETHODCALLTYPE get_AudioFormat(QlXAudioFormat* pVal) override;
  HRESULT STDMETHODCALLTYPE get_CustomAudioFormat(QlXAudioWAVEFORMATEX* pVal) override;
  HRESULT STDMETHODCALLTYPE put_CustomAudioFormat(QlXAudioWAVEFORMATEX* newVal) override;
  HRESULT STDMETHODCALLTYPE get_HandsFreeMode(VARIANT_BOOL* pVal) override;
  HRESULT STDMETHODCALLTYPE put_HandsFreeMode(VARIANT_BOOL newVal) override;
  HRESULT STDMETHODCALLTYPE get_AcousticRecordStandbyIndication(VARIANT_BOOL* pVal) override;
  HRESULT STDMETHODCALLTYPE put_AcousticRecordStandbyIndication(VARIANT_BOOL newVal) override;
  HRESULT STDMETHODCALLTYPE get_RecordStandbyAfterNewFile(VARIANT_BOOL* pVal) override;
  HRESULT STDMETHODCALLTYPE put_RecordStandbyAfterNewFile(VARIANT_BOOL newVal) override;
  HRESULT STDMETHODCALLTYPE get_ControlDeviceButtons(QlXAudioControlDevice ControlSource,
                                                     VARIANT_BOOL* pVal) override;
  HRESULT STDMETHODCALLTYPE put_ControlDeviceButtons(QlXAudioControlDevice ControlSource,
                                                     VARIANT_BOOL newVal) override;
  HRESULT STDMETHODCALLTYPE put_Password(BSTR newVal) override;
  HRESULT STDMETHODCALLTYPE get_FileEncrypted(VARIANT_BOOL* pVal) override;
  HRESULT STDMETHODCALLTYPE get_DeviceSettings(QlXDeviceSettings Settings, VARIANT_BOOL* pVal) override;
  HRESULT STDMETHODCALLTYPE put_DeviceSettings(QlXDeviceSettings Settings, VARIANT_BOOL newVal) override;
  HRESULT STDMETHODCALLTYPE SetLED(INT LEDNumber, QlXLEDColor color, QlXLEDBlinkFrequency frequency) override;
  HRESULT STDMETHODCALLTYPE get_DeviceParam(LONG lParam, VARIANT* pVal) override;
  HRESULT STDMETHODCALLTYPE put_DeviceParam(LONG lParam, VARIANT newVal) override;
  HRESULT STDMETHODCALLTYPE get_AutomaticAudioAdjustment(VARIANT_BOOL* pVal) override;
  HRESULT STDMETHODCALLTYPE put_AutomaticAudioAdjustment(VARIANT_BOOL newVal) override;
  HRESULT STDMETHODCALLTYPE get_AudioDeviceState(QlXAudioDeviceState* pVal) override;

  // IAudioDevice
  HRESULT STDMETHODCALLTYPE get_RecordingDeviceName(BSTR* pVal) override;
  HRESULT STDMETHODCALLTYPE get_PlaybackDeviceName(BSTR* pVal) override;
  HRESULT STDMETHODCALLTYPE SetRecordingDevice(BSTR user, BSTR deviceName) override;
  HRESULT STDMETHODCALLTYPE SetPlaybackDevice(BSTR user, BSTR deviceName) override;
  HRESULT STDMETHODCALLTYPE ConfigureRecordingDevice(BSTR Settings) override;
  HRESULT STDMETHODCALLTYPE ConfigurePlaybackDevice(BSTR Settings) override;
  HRESULT STDMETHODCALLTYPE get_RecordingDeviceSettings(BSTR* pVal) override;
  HRESULT STDMETHODCALLTYPE get_PlaybackDeviceSettings(BSTR* pVal) override;

  // ITonePlayer
  HRESULT STDMETHODCALLTYPE AddTone(BSTR FileName, LONG* ToneId) override;
  HRESULT STDMETHODCALLTYPE RemoveTone(LONG ToneId) override;
  HRESULT STDMETHODCALLTYPE PlayTone(LONG ToneId) override;

  // ISupportErrorInfo: S_OK for the three dual interfaces, else S_FALSE.
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override;

  // The single state-change function: LEDs, mixer levels and the events
  // follow the new state. Without `force` a change to the current state
  // does nothing.
  void SetState(QlXAudioState state, bool force = false);
  // Shows the LED state, or the control's state, on the control device.
  void UpdateLEDStatus();
  // Holds State events back while off; switching on fires one State for a
  // state reached meanwhile.
  void EnableEvents(bool on);
  // Fires Volume with the level clipped to 0..100, or 0 outside the playing
  // and recording states; whether events are on or not.
  void FireVolumeEvent(int level);
  // Whether one of the four slider devices is connected (and then notes
  // that the device has a slider).
  bool ProbeSliderSupport();
  // Stores the VOR level in the settings (100 in the low word asks for
  // automatic adjustment, which becomes 0 when the driver cannot do it) and
  // gives it to the open file's device; the device's result, qlxaudOK with
  // no file open. `set_flags` also switches automatic adjustment on or off.
  HRESULT ApplyVORLevel(LONG level, bool set_flags);
  bool IsRecordStandbyEnabled() const;
  // Whether an input (or output) audio device is there: in a remote session
  // whether the session's mixer has a name, else whether the system counts
  // at least one wave device.
  bool QueryRemoteSession(bool input);
  // For the two control-device kinds the window's enable flag, else true.
  bool IsControlDeviceButtonsEnabled(int kind) const;
  // A position report of the open file's driver.
  void OnPositionChanged(LONG position);
  // Whether the spoken-instruction list changed since the last call.
  bool TakeSpokenInstructionListChange();
  // The Command and InsertRecord buttons during playback mark where a
  // spoken instruction starts and ends; nothing happens for a file without
  // instructions or a read-only one.
  void MarkSpokenInstructionStart();
  void MarkSpokenInstructionEnd();
  // Writes "MCIERROR <n>: <system text>: Cmd:<label>" as an error.
  void LogDriverFailure(DWORD driver_error, const char* label);

  // Status and global-data queries: the driver's answer in `value` (left as
  // it was on failure) and the mapped result. The control device's direct
  // mode and foot-control serial port; the open file's download length,
  // download-length interval, end-of-sentence time, audio feedback and
  // position; the global device's playback speed and tone.
  HRESULT GetDirectMode(DWORD& value);
  HRESULT GetFootControlSerialPort(DWORD& value);
  HRESULT GetDownloadLength(DWORD& value);
  HRESULT GetDownloadlenInterval(DWORD& value);
  HRESULT GetEOSTime(DWORD& value);
  HRESULT GetMonkeyChatter(DWORD& value);
  HRESULT GetPosition(DWORD& value);
  HRESULT GetGlobalPlaybackSpeed(DWORD& value);
  HRESULT GetGlobalTone(DWORD& value);
  // Whether the file `name` can be opened for writing with no one sharing
  // it; it is closed again at once. A failure writes the system's error
  // number as a trace line.
  bool IsFileWritable(BSTR name);
  // Each stores its argument and answers it.
  HWND SetFileCallbackWindow(HWND window);
  DWORD SetVendorId(DWORD vendor_id);
  int SetRecordStandbyMode(int mode);
  BOOL SetHasSlider(BOOL has_slider);

  CQlXAudDictationDevice& file_device() { return m_oFileDev; }
  CQlXAudDictationDevice& global_device() { return GlobalDev; }
  CQlXAudControlDevice& control_device() { return m_oControlDev; }
  // A chosen recording or playback device makes SetState restore the mixer
  // levels when recording ends.
  void set_device_chosen(bool chosen) { m_bDeviceChosen = chosen ? 1 : 0; }
  bool device_chosen() const { return m_bDeviceChosen != 0; }

  // State a test or a later stage reads.
  const CQlXAudSettings& settings() const { return m_oSettings; }
  QlXAudioState state() const { return m_eState; }
  QlXAudioState previous_state() const { return m_ePrevState; }
  HRESULT last_error() const { return m_LastError; }
  bool events_on() const { return m_bEventsOn != 0; }
  QlXAudioFormat audio_format() const { return m_eAudioFormat; }
  QlXAudioLEDState led_state() const { return m_eLEDState; }
  const CQlXAudHiddenWindow& hidden_window() const { return m_oHiddenWindow; }
  CQlXAudHiddenWindow& hidden_window() { return m_oHiddenWindow; }
  bool has_slider() const { return m_bHasSlider != 0; }
  // The last transport button pressed; on a slider device where the slider
  // stands.
  QlXAudioControlDeviceEvent slider_position() const { return m_eSliderPosition; }
  void set_slider_position(QlXAudioControlDeviceEvent position) { m_eSliderPosition = position; }
  bool slider_mic_connected() const { return m_bSliderMicConnected != 0; }
  bool no_record_standby() const { return m_bNoRecordStandby != 0; }
  DWORD vendor_id() const { return m_nVendorId; }
  bool aaa_supported() const { return m_bAAASupported != 0; }
  bool aaa_on() const { return m_bAAAOn != 0; }
  int last_vor_level() const { return m_nLastVORLevel; }
  void set_led_state(QlXAudioLEDState state) { m_eLEDState = state; }
  platform::ConnectionPoint& PropertyNotifyPoint() { return m_cpPropertyNotify; }
  std::size_t tone_count() const { return m_mapTones.size(); }

 protected:
  void* GetInterface(REFIID iid) override;

 private:
  friend class CQlXAudMainTestAccess;

  // The members a correction object may take over, in the order of their
  // forwarding counters.
  enum ForwardedMember {
    kFwdPlay,
    kFwdPlayFromTo,
    kFwdPlayList,
    kFwdCloseFile,
    kFwdRecord,
    kFwdDeleteFromTo,
    kFwdSaveFile,
    kFwdSaveFileAs,
    kFwdFastForward,
    kFwdFastRewind,
    kFwdPutSoundPosition,
    kFwdGetSoundPosition,
    kFwdWindFromTo,
  };
  // With a correction object set and no forwarded call of `member` under way,
  // logs `line`, hands the call to the object and sets `result` to its answer;
  // false (nothing done) when the member must run here.
  template <typename Call>
  bool Forward(ForwardedMember member, const char* line, HRESULT& result, Call call) {
    LONG& counter = m_anForwarding[static_cast<std::size_t>(member)];
    if (!m_pCorrection || counter != 0) return false;
    LogLine(kLogTrace, __LINE__, line);
    // The object may drop itself from the control while it works.
    const platform::ComPtr<IQlCorrectionPrivate> correction = m_pCorrection;
    ++counter;
    result = call(correction.get());
    --counter;
    return true;
  }

  // Sound-file workers; each answers a QlXAudioError value.
  HRESULT OpenFileEx(const std::string& name);
  HRESULT CloseFileEx();
  HRESULT SaveFileEx(const std::string& name);
  // CloseFile's own work, never forwarded: Stop through the interface, then
  // CloseFileEx; the first failure.
  HRESULT StopAndCloseFile();
  // Overwrites the password, then empties it, and clears its flag.
  void ForgetPassword();
  // A new, empty temporary file created exclusively; false when none could
  // be made (the system's last error says why).
  bool GetTempFile(std::string& name);
  std::string GetNewFileExtension();
  // Gives the file's device the chosen recording and playback devices; a
  // failure is only logged.
  void ChooseDevice(DWORD mixer_mode);
  // What keeps Record and RecordSpokenInstruction from recording: no file,
  // a slider out of its start position (both logged) or a read-only file;
  // qlxaudOK when nothing does.
  HRESULT RecordingRefused();
  // Records into the open file in the record mode, on the chosen device,
  // and moves to `target` (the transport outcome rule).
  HRESULT StartRecording(QlXAudioState target);
  // The global device's value that `query` asks for into `pVal`; 0 when the
  // query fails.
  HRESULT GetGlobalValue(CQlXAudioLoggingHelper& scope, HRESULT (CQlXAudMain::*query)(DWORD&), LONG* pVal);
  // Whether a global value may be set: the global device is open and the
  // value (taken unsigned) is at most 100.
  HRESULT CheckGlobalValue(LONG value);
  // The library's recording or playback settings text into `pVal`; when the
  // library cannot tell, its mapped failure and `pVal` left as it was.
  HRESULT GetDeviceSettings(CQlXAudioLoggingHelper& scope, bool recording, BSTR* pVal);
  // The outcome rule of a transport command.
  HRESULT Transported(HRESULT result, QlXAudioState target);

  // Stores `result` as LastError, writes the scope's exit line and answers it.
  HRESULT Finish(CQlXAudioLoggingHelper& scope, HRESULT result, int line);
  // As Finish, but LastError is kept only for qlxaudNotInitialized.
  HRESULT FinishTone(CQlXAudioLoggingHelper& scope, HRESULT result, int line);
  // The tone methods' test of the drivers: false, with `refusal` finished as
  // qlxaudNotInitialized, without the audio driver; a missing control driver
  // is only logged.
  bool ToneDriversReady(CQlXAudioLoggingHelper& scope, HRESULT& refusal);
  // The tone of `id`, or null with the error line written.
  std::shared_ptr<CQlTonePlayer> FindTone(LONG id);
  // Writes one line of the control's category.
  void LogLine(int level, int line, const char* text);
  using EnumNameFunction = char* (*)(std::int32_t value, char* buffer, std::size_t size);
  // A getter's value by its member name; looked up only when trace lines are on.
  void LogRetValName(CQlXAudioLoggingHelper& scope, EnumNameFunction name_of, std::int32_t value);
  // Closes every tone player and empties the tone map.
  void RemoveAllTones();
  // Initialize's steps after the devices were opened.
  void LogSessionInfo();
  void SetupAudioDriver();
  void SetupControlDriver();
  void SetupRecordStandby();
  void SetCallbackWindow(HWND window);
  static int DefaultHandlingIndex(QlXAudioControlDeviceEvent event, QlXAudioControlDevice kind);

  platform::ConnectionPoint m_cpPropertyNotify;
  Orvane::Capture::Internal::_SSysInfo m_oSysInfo{};
  CQlXAudSettings m_oSettings{};
  HRESULT m_LastError = 0;
  BOOL m_bTempFile = 0;
  BOOL m_bOpenReadOnly = 0;
  std::array<BOOL, kDefaultHandlingCount> m_aDefaultHandling{};
  QlXAudioFormat m_eAudioFormat = qlxQuillonDefault;
  QlXAudioFormat m_eFileFormat = static_cast<QlXAudioFormat>(0);
  QlXAudioState m_eState = qlxNoSoundFile;
  QlXAudioState m_ePrevState = qlxNoSoundFile;
  QlXAudioState m_eLastFiredState = qlxNoSoundFile;
  QlXAudioLEDState m_eLEDState = qlxaudDefault;
  BOOL m_bEventsOn = 1;
  CQlXAudioLogging m_oLogging;
  CQlXAudDictationDevice m_oFileDev;
  CQlXAudDictationDevice GlobalDev;
  CQlXAudControlDevice m_oControlDev;
  CQlXAudHiddenWindow m_oHiddenWindow;
  platform::ComPtr<IQlCorrectionPrivate> m_pCorrection;
  std::array<LONG, kForwardingCounterCount> m_anForwarding{};
  BOOL m_bFileSaved = 0;
  BOOL m_bSaveAs = 0;
  CSpokenInstructionHandler m_oSpokenInstructions;
  BOOL m_bRecordStandbyAfterNewFile = 1;
  BOOL m_bPasswordSet = 0;
  std::string m_strPassword;
  int m_nPasswordFailures = 0;
  int m_nRecordStandbyMode = 1;
  CQlBrxMixer m_oMixer;
  CAudioDeviceEx m_oAudioDevice;
  int m_nLastVORLevel = 0;
  BYTE m_bDeviceChosen = 0;
  QlXAudioControlDeviceEvent m_eSliderPosition = qlxaudPlayPressed;
  BOOL m_bHasSlider = 0;
  BOOL m_bSliderMicConnected = 0;
  BOOL m_bNoRecordStandby = 0;
  DWORD m_nVendorId = 0;
  BOOL m_bAAAOn = 0;
  BOOL m_bAutomaticAudioAdjustment = 0;
  BOOL m_bAAASupported = 0;
  std::map<LONG, std::shared_ptr<CQlTonePlayer>> m_mapTones;
  LONG m_nLastToneId = 0;
};
