// The interfaces of the QLAUDIOLib type library, version 1.0: the class
// QlAudio, its dual interfaces IQlAudio, IAudioDevice and ITonePlayer, its
// event interfaces, the DISPIDs and the identities.
//
// The member order of each interface is its binary layout: clients call by
// position, so a member is never moved, removed or inserted. Enumerations
// and the custom-format record are in QlAudioTypes.h.
#pragma once

#include "audio/controls/qlaudio/QlAudioTypes.h"
#include "platform/com/com_interfaces.h"

// Identities of the library, the class and every interface; fixed for ever.
inline constexpr GUID LIBID_QLAUDIOLib{
    0xC8669524, 0x0C57, 0x4F6D, {0x8C, 0x08, 0xF4, 0x6F, 0xDF, 0xD3, 0xC5, 0xFF}};
// Names the class to create, while the IIDs below name the interfaces asked of the object. As
// inline constexpr variables these identities are one object each, however many source files
// include the header, so they need no separate definition.
inline constexpr CLSID CLSID_QlAudio{
    0x9DFE5F02, 0x9428, 0x4D83, {0x90, 0x93, 0x35, 0xC0, 0x23, 0x14, 0x46, 0x49}};
inline constexpr IID IID_IQlAudio{
    0xA4E2966E, 0xB841, 0x47C4, {0x8B, 0x11, 0x85, 0x77, 0x66, 0xFE, 0xA6, 0x7E}};
inline constexpr IID IID_IAudioDevice{
    0x847389B8, 0xF41E, 0x4001, {0xB6, 0x3B, 0x20, 0x59, 0xED, 0x8D, 0xBC, 0x1D}};
inline constexpr IID IID_ITonePlayer{
    0x54FA46D2, 0x2AB4, 0x41EB, {0xBF, 0x8D, 0x3E, 0x19, 0x8F, 0xD7, 0x75, 0xC5}};
// The identity of a dispinterface, which has no C++ struct of its own here. A client finds the
// matching connection point with it and connects a plain IDispatch as the sink.
inline constexpr IID DIID__DQlAudioEvents{
    0x3A987FD3, 0x8825, 0x4981, {0x8A, 0xF2, 0x71, 0xCC, 0x19, 0x22, 0x4E, 0xC2}};
inline constexpr IID DIID__DQlToneEvents{
    0x59C9BFBA, 0xD689, 0x4AF7, {0x99, 0xE0, 0x16, 0x18, 0xC6, 0x56, 0x2B, 0x44}};
// The correction component's private interface, asked of the object a client
// gives to the IQlCorrection property.
inline constexpr IID IID_IQlCorrectionPrivate{
    0x6E62B97F, 0x2C87, 0x47B5, {0x86, 0xC5, 0x65, 0x5E, 0xA4, 0x38, 0x44, 0x2E}};

// LoadRegTypeLib looks a type library up by its identity, major version, minor version and locale,
// so these three constants and LIBID_QLAUDIOLib have to agree with what the library is registered
// under.
inline constexpr WORD kQlAudioLibMajor = 1;
inline constexpr WORD kQlAudioLibMinor = 0;
inline constexpr LCID kQlAudioLibLocale = 1033;

// Late-bound clients reach members by these numbers through IDispatch::Invoke. The numbers are
// independent of the virtual table order: WindFromTo has number 42 but position 62. A property's
// getter and setter share one number, and the Invoke flags DISPATCH_PROPERTYGET and
// DISPATCH_PROPERTYPUT tell them apart.
enum QlXIQlAudioDispIds : DISPID {
  DISPID_FUNC_AUD_INITIALIZE = 1,
  DISPID_FUNC_AUD_DEINITIALIZE = 2,
  DISPID_FUNC_AUD_ACTIVATECONTROLDEVICE = 3,
  DISPID_FUNC_AUD_DEACTIVATECONTROLDEVICE = 4,
  DISPID_FUNC_AUD_NEWFILE = 5,
  DISPID_FUNC_AUD_OPENFILE = 6,
  DISPID_FUNC_AUD_SAVEFILE = 7,
  DISPID_FUNC_AUD_SAVEFILEAS = 8,
  DISPID_FUNC_AUD_CLOSEFILE = 9,
  DISPID_FUNC_AUD_PLAY = 10,
  DISPID_FUNC_AUD_PLAYFROMTO = 11,
  // The numbering skips 12, so a number cannot be taken as a running count of the members.
  DISPID_FUNC_AUD_PLAYLIST = 13,
  DISPID_FUNC_AUD_STOP = 14,
  DISPID_FUNC_AUD_RECORD = 15,
  DISPID_FUNC_AUD_FASTFORWARD = 16,
  DISPID_FUNC_AUD_FASTREWIND = 17,
  DISPID_FUNC_AUD_DELETEFROMTO = 18,
  DISPID_FUNC_AUD_UNDOLASTDELETE = 19,
  DISPID_PROP_AUD_AUDIOFEEDBACK = 20,
  DISPID_PROP_AUD_AUDIOFORMAT = 21,
  DISPID_PROP_AUD_AUTOBACKSPACEINTERVAL = 22,
  DISPID_PROP_AUD_DEFAULTCONTROLDEVICEHANDLING = 23,
  DISPID_PROP_AUD_EOSTIME = 24,
  DISPID_PROP_AUD_FILEMODIFIED = 25,
  DISPID_PROP_AUD_FILENAME = 26,
  DISPID_PROP_AUD_GLOBALPLAYBACKSPEED = 27,
  DISPID_PROP_AUD_GLOBALTONE = 28,
  DISPID_PROP_AUD_GLOBALWAVEVOLUME = 29,
  DISPID_PROP_AUD_IQLCORRECTION = 30,
  DISPID_PROP_AUD_LASTERROR = 31,
  DISPID_PROP_AUD_NOTIFICATIONINTERVALAUDIO = 32,
  DISPID_PROP_AUD_NOTIFICATIONINTERVALPOSLEN = 33,
  DISPID_PROP_AUD_OPENTEMPCOPY = 34,
  DISPID_PROP_AUD_RECORDMODE = 35,
  DISPID_PROP_AUD_SOUNDLENGTH = 36,
  DISPID_PROP_AUD_SOUNDPOSITION = 37,
  DISPID_PROP_AUD_STATE = 38,
  DISPID_PROP_AUD_VORLEVEL = 39,
  DISPID_PROP_AUD_WINDINGSPEED = 40,
  DISPID_PROP_AUD_ISSOMETHINGTOUNDO = 41,
  DISPID_FUNC_AUD_WINDFROMTO = 42,
  DISPID_PROP_AUD_DOWNLOADLENGTH = 43,
  DISPID_PROP_AUD_ISDOWNLOADCOMPLETE = 44,
  DISPID_PROP_AUD_NOTIFICATIONINTERVALDOWNLOADLEN = 45,
  DISPID_PROP_AUD_OPENREADONLY = 46,
  DISPID_PROP_AUD_ISRESOURCEAVAILABLE = 47,
  DISPID_PROP_AUD_GLOBALFOOTCONTROLSERIALPORT = 48,
  DISPID_FUNC_AUD_RECORDPAUSE = 49,
  DISPID_PROP_AUD_LEDSTATE = 50,
  DISPID_FUNC_AUD_RECORDSPOKENINSTRUCTION = 51,
  DISPID_PROP_AUD_SPOKENINSTRUCTIONLIST = 52,
  DISPID_PROP_AUD_NEWFILETYPE = 53,
  DISPID_PROP_AUD_CUSTOMAUDIOFORMAT = 54,
  DISPID_PROP_AUD_HANDSFREEMODE = 55,
  DISPID_PROP_AUD_ACOUSTICRECORDSTANDBYINDICATION = 56,
  DISPID_PROP_AUD_RECORDSTANDBYAFTERNEWFILE = 57,
  DISPID_PROP_AUD_CONTROLDEVICEBUTTONS = 58,
  DISPID_PROP_AUD_PASSWORD = 59,
  DISPID_PROP_AUD_FILEENCRYPTED = 60,
  DISPID_PROP_AUD_DEVICESETTINGS = 61,
  DISPID_FUNC_AUD_SETLED = 62,
  DISPID_PROP_AUD_DEVICEPARAM = 63,
  DISPID_PROP_AUD_AUTOMATICAUDIOADJUSTMENT = 64,
  // No member of IQlAudio is named after this number, and get_AudioDeviceState is the one member
  // without a number of its own name.
  DISPID_PROP_AUD_STATUSCHANGEINFO = 65,
};

// These overlap the numbers of QlXIQlAudioDispIds, where 1 is Initialize, without a clash: a
// DISPID has a meaning only within its own interface.
enum QlXDQlAudioEventDispIds : DISPID {
  DISPID_EVENT_AUD_CONTROLDEVICE = 1,
  DISPID_EVENT_AUD_EOS = 2,
  DISPID_EVENT_AUD_ERROR = 3,
  DISPID_EVENT_AUD_RECORDMODE = 4,
  DISPID_EVENT_AUD_SOUNDLENGTH = 5,
  DISPID_EVENT_AUD_SOUNDPOSITION = 6,
  DISPID_EVENT_AUD_STATE = 7,
  DISPID_EVENT_AUD_VOLUME = 8,
  DISPID_EVENT_AUD_DOWNLOADLENGTH = 9,
  DISPID_EVENT_AUD_SPOKENINSTRUCTION = 10,
  DISPID_EVENT_AUD_BARCODE = 11,
  DISPID_EVENT_AUD_STATUSCHANGE = 12,
};

// Continues at 66, after the 65 of IQlAudio, so the two interfaces have no number in common:
// Initialize is 1 there and 66 here.
enum QlXITonePlayerDispIds : DISPID {
  DISPID_FUNC_TONE_INITIALIZE = 66,
  DISPID_FUNC_TONE_ADDTONE = 67,
  DISPID_FUNC_TONE_REMOVETONE = 68,
  DISPID_FUNC_TONE_PLAYTONE = 69,
};

// Continues at 13, after the audio events, so a sink that serves both event interfaces with one
// Invoke can tell the events apart by number alone.
enum QlXDQlToneEventDispIds : DISPID {
  DISPID_EVENT_TONE_BEGINPLAY = 13,
  DISPID_EVENT_TONE_ENDPLAY = 14,
};

// The audio control. A getter's value is its last argument; a setter's
// value is its last argument too.
struct IQlAudio : IDispatch {
  // Position 7, because IUnknown takes 0 to 2 and IDispatch 3 to 6. Each further member adds one,
  // which puts get_AudioDeviceState at position 100. Changing a member's parameters breaks clients
  // as surely as moving it: on 32-bit Windows the called member removes its own arguments from the
  // stack.
  virtual HRESULT STDMETHODCALLTYPE Initialize() = 0;
  virtual HRESULT STDMETHODCALLTYPE Deinitialize() = 0;
  virtual HRESULT STDMETHODCALLTYPE ActivateControlDevice() = 0;
  virtual HRESULT STDMETHODCALLTYPE DeactivateControlDevice() = 0;
  virtual HRESULT STDMETHODCALLTYPE NewFile() = 0;
  // The string stays the caller's, so an implementation that needs it after the call copies it and
  // does not free it. By convention a null BSTR means the same as an empty string.
  virtual HRESULT STDMETHODCALLTYPE OpenFile(BSTR FileName) = 0;
  virtual HRESULT STDMETHODCALLTYPE SaveFile() = 0;
  virtual HRESULT STDMETHODCALLTYPE SaveFileAs(BSTR NewFileName) = 0;
  virtual HRESULT STDMETHODCALLTYPE CloseFile() = 0;
  virtual HRESULT STDMETHODCALLTYPE Play() = 0;
  virtual HRESULT STDMETHODCALLTYPE PlayFromTo(LONG From, LONG To) = 0;
  // The VARIANT comes by value, but what it refers to still belongs to the caller: read it or copy
  // it, and do not clear it.
  virtual HRESULT STDMETHODCALLTYPE PlayList(VARIANT PlayList) = 0;
  virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
  virtual HRESULT STDMETHODCALLTYPE Record() = 0;
  virtual HRESULT STDMETHODCALLTYPE FastForward() = 0;
  virtual HRESULT STDMETHODCALLTYPE FastRewind() = 0;
  virtual HRESULT STDMETHODCALLTYPE DeleteFromTo(LONG From, LONG To) = 0;
  virtual HRESULT STDMETHODCALLTYPE UndoLastDelete() = 0;
  // VARIANT_TRUE is -1, not 1. Storing a C++ true here would give 1, which a client comparing with
  // VARIANT_TRUE takes for false.
  virtual HRESULT STDMETHODCALLTYPE get_AudioFeedback(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AudioFeedback(VARIANT_BOOL newVal) = 0;
  // The setter stands at position 27 and get_AudioFormat at position 80. Bringing the pair
  // together would shift the members between them.
  virtual HRESULT STDMETHODCALLTYPE put_AudioFormat(QlXAudioFormat newVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AutoBackspaceInterval(LONG* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AutoBackspaceInterval(LONG newVal) = 0;
  // A property with two index arguments: one flag for a pair of event and source, which gives 62 *
  // 2 = 124 pairs. Invoke receives arguments in reverse order, so ControlSource is rgvarg[0] and
  // ControlDeviceEvent rgvarg[1].
  virtual HRESULT STDMETHODCALLTYPE
  get_DefaultControlDeviceHandling(QlXAudioControlDeviceEvent ControlDeviceEvent,
                                   QlXAudioControlDevice ControlSource, VARIANT_BOOL* pVal) = 0;
  // In Invoke the new value comes first, as rgvarg[0] named DISPID_PROPERTYPUT, which moves
  // ControlSource to rgvarg[1] and ControlDeviceEvent to rgvarg[2].
  virtual HRESULT STDMETHODCALLTYPE
  put_DefaultControlDeviceHandling(QlXAudioControlDeviceEvent ControlDeviceEvent,
                                   QlXAudioControlDevice ControlSource, VARIANT_BOOL newVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_EOSTime(LONG* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_EOSTime(LONG newVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_FileModified(VARIANT_BOOL* pVal) = 0;
  // By the COM rule for out parameters, the implementation allocates the string and the caller
  // frees it with SysFreeString.
  virtual HRESULT STDMETHODCALLTYPE get_FileName(BSTR* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_GlobalPlaybackSpeed(LONG* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_GlobalPlaybackSpeed(LONG newVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_GlobalTone(LONG* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_GlobalTone(LONG newVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_GlobalWaveVolume(LONG* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_GlobalWaveVolume(LONG newVal) = 0;
  // A pointer handed out carries its own reference, which the caller releases.
  virtual HRESULT STDMETHODCALLTYPE get_IQlCorrection(IDispatch** pVal) = 0;
  // Keeping the object beyond the call takes an AddRef, and dropping the previous one a Release.
  // The AddRef has to come first, or setting the same object again could destroy it in between.
  virtual HRESULT STDMETHODCALLTYPE put_IQlCorrection(IDispatch* newVal) = 0;
  // Two results are in play: the HRESULT tells how this call itself went, and *pVal receives the
  // error asked for. A caller has to look at both.
  virtual HRESULT STDMETHODCALLTYPE get_LastError(QlXAudioError* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_NotificationIntervalAudio(LONG* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_NotificationIntervalAudio(LONG newVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_NotificationIntervalPosLen(LONG* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_NotificationIntervalPosLen(LONG newVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_OpenTempCopy(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_OpenTempCopy(VARIANT_BOOL newVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RecordMode(QlXRecordMode* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_RecordMode(QlXRecordMode newVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_SoundLength(LONG* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_SoundPosition(LONG* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_SoundPosition(LONG newVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_State(QlXAudioState* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_VORLevel(LONG* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_VORLevel(LONG newVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_WindingSpeed(LONG* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_WindingSpeed(LONG newVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsSomethingToUndo(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE WindFromTo(LONG From, LONG To) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_DownloadLength(LONG* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsDownloadComplete(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_NotificationIntervalDownloadLen(LONG* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_NotificationIntervalDownloadLen(LONG newVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_OpenReadOnly(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_OpenReadOnly(VARIANT_BOOL newVal) = 0;
  // enResource is an index argument. Its enumeration has a 32-bit base, so a client can pass
  // numbers that match no member.
  virtual HRESULT STDMETHODCALLTYPE get_IsResourceAvailable(QlXAudioResource enResource,
                                                            VARIANT_BOOL* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_GlobalFootControlSerialPort(LONG* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_GlobalFootControlSerialPort(LONG newVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE RecordPause() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_LEDState(QlXAudioLEDState* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_LEDState(QlXAudioLEDState newVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE RecordSpokenInstruction() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_SpokenInstructionList(VARIANT* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_SpokenInstructionList(VARIANT newVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_NewFileType(QlXFileType* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_NewFileType(QlXFileType newVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AudioFormat(QlXAudioFormat* pVal) = 0;
  // The caller provides the 120-byte record and keeps it. The setter takes an address as well,
  // though the record is only its input.
  virtual HRESULT STDMETHODCALLTYPE get_CustomAudioFormat(QlXAudioWAVEFORMATEX* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_CustomAudioFormat(QlXAudioWAVEFORMATEX* newVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_HandsFreeMode(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_HandsFreeMode(VARIANT_BOOL newVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AcousticRecordStandbyIndication(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AcousticRecordStandbyIndication(VARIANT_BOOL newVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RecordStandbyAfterNewFile(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_RecordStandbyAfterNewFile(VARIANT_BOOL newVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ControlDeviceButtons(QlXAudioControlDevice ControlSource,
                                                             VARIANT_BOOL* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ControlDeviceButtons(QlXAudioControlDevice ControlSource,
                                                             VARIANT_BOOL newVal) = 0;
  // There is no get_Password, so a password can be set but not read back through this interface.
  virtual HRESULT STDMETHODCALLTYPE put_Password(BSTR newVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_FileEncrypted(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_DeviceSettings(QlXDeviceSettings Settings, VARIANT_BOOL* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_DeviceSettings(QlXDeviceSettings Settings, VARIANT_BOOL newVal) = 0;
  // LEDNumber is a bare INT without an enumeration. Color 0 is green and not dark, so switching a
  // light off goes through the frequency, qlxaudLEDOff.
  virtual HRESULT STDMETHODCALLTYPE SetLED(INT LEDNumber, QlXLEDColor color,
                                           QlXLEDBlinkFrequency frequency) = 0;
  // lParam is a plain LONG, so the compiler does not check it against QlXAudioDeviceParameter. The
  // vt field of the result tells its type, and the caller releases it with VariantClear.
  virtual HRESULT STDMETHODCALLTYPE get_DeviceParam(LONG lParam, VARIANT* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_DeviceParam(LONG lParam, VARIANT newVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AutomaticAudioAdjustment(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AutomaticAudioAdjustment(VARIANT_BOOL newVal) = 0;
  // QlXAudioDeviceState numbers its values differently from the QlXAudioState of get_State, so the
  // two results cannot be compared directly.
  virtual HRESULT STDMETHODCALLTYPE get_AudioDeviceState(QlXAudioDeviceState* pVal) = 0;

 protected:
  // Protected, so that delete through an interface pointer does not compile; objects end through
  // Release. It is not virtual, because a virtual destructor would take up room in the virtual
  // table that clients do not expect.
  ~IQlAudio() = default;
};

// Selection and configuration of the recording and playback devices.
struct IAudioDevice : IDispatch {
  // Positions start again at 7, since each dual interface brings its own IUnknown and IDispatch
  // members. A class that inherits all three interfaces has three IDispatch bases, so a conversion
  // to IDispatch or IUnknown has to go through one of them by name.
  virtual HRESULT STDMETHODCALLTYPE get_RecordingDeviceName(BSTR* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_PlaybackDeviceName(BSTR* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetRecordingDevice(BSTR user, BSTR deviceName) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetPlaybackDevice(BSTR user, BSTR deviceName) = 0;
  virtual HRESULT STDMETHODCALLTYPE ConfigureRecordingDevice(BSTR Settings) = 0;
  virtual HRESULT STDMETHODCALLTYPE ConfigurePlaybackDevice(BSTR Settings) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RecordingDeviceSettings(BSTR* pVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_PlaybackDeviceSettings(BSTR* pVal) = 0;

 protected:
  ~IAudioDevice() = default;
};

// Short tones, played on their own notification window.
struct ITonePlayer : IDispatch {
  // Has the same name and signature as IQlAudio::Initialize. A class that derives from both
  // interfaces and defines a single Initialize() overrides both with it; keeping them apart takes
  // an intermediate base class.
  virtual HRESULT STDMETHODCALLTYPE Initialize() = 0;
  // ToneId receives the number that RemoveTone and PlayTone take.
  virtual HRESULT STDMETHODCALLTYPE AddTone(BSTR FileName, LONG* ToneId) = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveTone(LONG ToneId) = 0;
  virtual HRESULT STDMETHODCALLTYPE PlayTone(LONG ToneId) = 0;

 protected:
  ~ITonePlayer() = default;
};

// The event interfaces are dispinterfaces: a sink is an IDispatch whose
// Invoke receives the DISPIDs above with the arguments of each event.
//   _DQlAudioEvents: ControlDevice(QlXAudioControlDeviceEvent, QlXAudioControlDevice), EOS(),
//     Error(QlXAudioError), RecordMode(QlXRecordMode), SoundLength(long), SoundPosition(long),
//     State(QlXAudioState), Volume(long), DownloadLength(long), SpokenInstruction(),
//     Barcode(BSTR), AudioDeviceStateChanged(QlXAudioDeviceState)
//   _DQlToneEvents: ToneBeginPlay(), ToneEndPlay()
