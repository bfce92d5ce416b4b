// The dispatch tables of the control's three dual interfaces: each member
// with its DISPID, reaching the same virtual member a vtable client calls.
#include <cstring>

#include "audio/controls/qlaudio/CQlXAudMain.h"

namespace {

using M = CQlXAudMain;
using qlaudio_dispatch::Getter;
using qlaudio_dispatch::Method;
using qlaudio_dispatch::MethodReturning;
using qlaudio_dispatch::Property;
using qlaudio_dispatch::Setter;

// The custom format record travels through IDispatch as an array of its 120
// bytes.
platform::DispatchMember<M> CustomFormatProperty() {
  // Name, DISPID and VT_VARIANT are filled in here, and the two accessors are assigned below. They
  // are written by hand because each has to convert between the C++ structure and a byte array
  // before or after the interface call.
  platform::DispatchMember<M> m{
      "CustomAudioFormat", DISPID_PROP_AUD_CUSTOMAUDIOFORMAT, {}, VT_VARIANT, {}, {}, {}, {}};
  // Reads the record first, then allocates, and touches the result only when both have succeeded.
  // A caller that gets a failure code therefore finds its VARIANT as it was. The unnamed parameter
  // is not used, as this property takes no index.
  m.get = [](M& object, VARIANT*, VARIANT* value) {
    // Zeroed, because all bytes of the structure are sent: a field that the getter leaves alone
    // then travels as zero and not as whatever was on the stack.
    QlXAudioWAVEFORMATEX format{};
    // The call is virtual, so an override in a class derived from CQlXAudMain is reached from here
    // too. The RecordingControl of the dispatch test depends on this.
    HRESULT hr = static_cast<IQlAudio&>(object).get_CustomAudioFormat(&format);
    // Only failures end the call here. A success code other than S_OK goes on and is returned with
    // the array at the end.
    if (FAILED(hr)) return hr;
    // The length comes from the structure itself, so the array grows with it if fields are added.
    // Clients then see a different element count.
    SAFEARRAY* bytes = SafeArrayCreateVector(VT_UI1, 0, sizeof format);
    // The casts in both lambdas give every return statement the type HRESULT. Without a declared
    // return type the compiler deduces it, and differing types would not compile.
    if (bytes == nullptr) return static_cast<HRESULT>(qlxaudOutOfMemory);
    // The vector has one dimension and byte elements, so its data is one contiguous block that a
    // single copy fills.
    std::memcpy(bytes->pvData, &format, sizeof format);
    // Type and pointer are set together, and with them the array passes to the caller, who frees
    // it with VariantClear. It must not be destroyed here.
    value->vt = VT_ARRAY | VT_UI1;
    value->parray = bytes;
    return hr;
  };
  // Checks the type, then the shape, then the length, and only then copies. Each check makes the
  // next one possible: the array pointer is not followed before the type says that it is one.
  m.put = [](M& object, VARIANT*, VARIANT* value) {
    // The match is exact and nothing is converted. A VT_I4 is a type mismatch, and so is an array
    // of VARIANTs, which some script languages pass, or a byte array passed by reference.
    if (value->vt != (VT_ARRAY | VT_UI1) || value->parray == nullptr)
      return static_cast<HRESULT>(DISP_E_TYPEMISMATCH);
    SAFEARRAY* bytes = value->parray;
    // The dimension is tested first because rgsabound[0] gives the whole length only for a
    // one-dimensional array. The array must at least cover all fields in front of cbExtra, while
    // the extra bytes may be missing in part or altogether. An array of 10 bytes, for example, is
    // refused as an invalid argument.
    if (SafeArrayGetDim(bytes) != 1 ||
        bytes->rgsabound[0].cElements < offsetof(QlXAudioWAVEFORMATEX, cbExtra))
      return static_cast<HRESULT>(qlxaudINVALIDARG);
    // Zeroed, so that the part a shorter array does not cover is zero when the setter sees it.
    QlXAudioWAVEFORMATEX format{};
    // The smaller of the two sizes limits the copy on both sides. An array of 200 bytes gives its
    // first 120 and the rest is ignored; one that ends just before cbExtra fills the leading
    // fields only. The template argument is spelled out because the element count and sizeof may
    // differ in type.
    std::memcpy(&format, bytes->pvData, std::min<std::size_t>(bytes->rgsabound[0].cElements, sizeof format));
    // The record lives on this stack frame, so the setter may use the pointer only during the call
    // and must copy what it wants to keep. Its result goes back to the client unchanged.
    return static_cast<IQlAudio&>(object).put_CustomAudioFormat(&format);
  };
  return m;
}

}  // namespace

// The parameter is a tag: its type picks the overload and its value is never read, so a null
// pointer will do. Each interface needs a table of its own because the numbers overlap. DISPID 1,
// for example, means Initialize here and RecordingDeviceName on IAudioDevice.
const platform::DispatchTable<CQlXAudMain>& CQlXAudMain::DispatchTableOf(const IQlAudio*) {
  // Built on the first call and then shared by all controls, so the entries hold member pointers
  // and no object; the object is handed in with each call. Initialization of a local static is
  // thread-safe. The kind of entry decides the access: Getter has no put, Setter (Password) no
  // get, and Property has both. A new member needs its entry here, or automation clients cannot
  // reach it although vtable clients can.
  static const platform::DispatchTable<M> table({
      Method<M>("Initialize", DISPID_FUNC_AUD_INITIALIZE, &IQlAudio::Initialize),
      Method<M>("Deinitialize", DISPID_FUNC_AUD_DEINITIALIZE, &IQlAudio::Deinitialize),
      Method<M>("ActivateControlDevice", DISPID_FUNC_AUD_ACTIVATECONTROLDEVICE,
                &IQlAudio::ActivateControlDevice),
      Method<M>("DeactivateControlDevice", DISPID_FUNC_AUD_DEACTIVATECONTROLDEVICE,
                &IQlAudio::DeactivateControlDevice),
      Method<M>("NewFile", DISPID_FUNC_AUD_NEWFILE, &IQlAudio::NewFile),
      Method<M>("OpenFile", DISPID_FUNC_AUD_OPENFILE, &IQlAudio::OpenFile),
      Method<M>("SaveFile", DISPID_FUNC_AUD_SAVEFILE, &IQlAudio::SaveFile),
      Method<M>("SaveFileAs", DISPID_FUNC_AUD_SAVEFILEAS, &IQlAudio::SaveFileAs),
      Method<M>("CloseFile", DISPID_FUNC_AUD_CLOSEFILE, &IQlAudio::CloseFile),
      Method<M>("Play", DISPID_FUNC_AUD_PLAY, &IQlAudio::Play),
      Method<M>("PlayFromTo", DISPID_FUNC_AUD_PLAYFROMTO, &IQlAudio::PlayFromTo),
      Method<M>("PlayList", DISPID_FUNC_AUD_PLAYLIST, &IQlAudio::PlayList),
      Method<M>("Stop", DISPID_FUNC_AUD_STOP, &IQlAudio::Stop),
      Method<M>("Record", DISPID_FUNC_AUD_RECORD, &IQlAudio::Record),
      Method<M>("FastForward", DISPID_FUNC_AUD_FASTFORWARD, &IQlAudio::FastForward),
      Method<M>("FastRewind", DISPID_FUNC_AUD_FASTREWIND, &IQlAudio::FastRewind),
      Method<M>("DeleteFromTo", DISPID_FUNC_AUD_DELETEFROMTO, &IQlAudio::DeleteFromTo),
      Method<M>("UndoLastDelete", DISPID_FUNC_AUD_UNDOLASTDELETE, &IQlAudio::UndoLastDelete),
      Property<M>("AudioFeedback", DISPID_PROP_AUD_AUDIOFEEDBACK, &IQlAudio::get_AudioFeedback,
                  &IQlAudio::put_AudioFeedback),
      Property<M>("AudioFormat", DISPID_PROP_AUD_AUDIOFORMAT, &IQlAudio::get_AudioFormat,
                  &IQlAudio::put_AudioFormat),
      Property<M>("AutoBackspaceInterval", DISPID_PROP_AUD_AUTOBACKSPACEINTERVAL,
                  &IQlAudio::get_AutoBackspaceInterval, &IQlAudio::put_AutoBackspaceInterval),
      Property<M>("DefaultControlDeviceHandling", DISPID_PROP_AUD_DEFAULTCONTROLDEVICEHANDLING,
                  &IQlAudio::get_DefaultControlDeviceHandling, &IQlAudio::put_DefaultControlDeviceHandling),
      Property<M>("EOSTime", DISPID_PROP_AUD_EOSTIME, &IQlAudio::get_EOSTime, &IQlAudio::put_EOSTime),
      Getter<M>("FileModified", DISPID_PROP_AUD_FILEMODIFIED, &IQlAudio::get_FileModified),
      Getter<M>("FileName", DISPID_PROP_AUD_FILENAME, &IQlAudio::get_FileName),
      Property<M>("GlobalPlaybackSpeed", DISPID_PROP_AUD_GLOBALPLAYBACKSPEED,
                  &IQlAudio::get_GlobalPlaybackSpeed, &IQlAudio::put_GlobalPlaybackSpeed),
      Property<M>("GlobalTone", DISPID_PROP_AUD_GLOBALTONE, &IQlAudio::get_GlobalTone,
                  &IQlAudio::put_GlobalTone),
      Property<M>("GlobalWaveVolume", DISPID_PROP_AUD_GLOBALWAVEVOLUME, &IQlAudio::get_GlobalWaveVolume,
                  &IQlAudio::put_GlobalWaveVolume),
      Property<M>("IQlCorrection", DISPID_PROP_AUD_IQLCORRECTION, &IQlAudio::get_IQlCorrection,
                  &IQlAudio::put_IQlCorrection),
      Getter<M>("LastError", DISPID_PROP_AUD_LASTERROR, &IQlAudio::get_LastError),
      Property<M>("NotificationIntervalAudio", DISPID_PROP_AUD_NOTIFICATIONINTERVALAUDIO,
                  &IQlAudio::get_NotificationIntervalAudio, &IQlAudio::put_NotificationIntervalAudio),
      Property<M>("NotificationIntervalPosLen", DISPID_PROP_AUD_NOTIFICATIONINTERVALPOSLEN,
                  &IQlAudio::get_NotificationIntervalPosLen, &IQlAudio::put_NotificationIntervalPosLen),
      Property<M>("OpenTempCopy", DISPID_PROP_AUD_OPENTEMPCOPY, &IQlAudio::get_OpenTempCopy,
                  &IQlAudio::put_OpenTempCopy),
      Property<M>("RecordMode", DISPID_PROP_AUD_RECORDMODE, &IQlAudio::get_RecordMode,
                  &IQlAudio::put_RecordMode),
      Getter<M>("SoundLength", DISPID_PROP_AUD_SOUNDLENGTH, &IQlAudio::get_SoundLength),
      Property<M>("SoundPosition", DISPID_PROP_AUD_SOUNDPOSITION, &IQlAudio::get_SoundPosition,
                  &IQlAudio::put_SoundPosition),
      Getter<M>("State", DISPID_PROP_AUD_STATE, &IQlAudio::get_State),
      Property<M>("VORLevel", DISPID_PROP_AUD_VORLEVEL, &IQlAudio::get_VORLevel, &IQlAudio::put_VORLevel),
      Property<M>("WindingSpeed", DISPID_PROP_AUD_WINDINGSPEED, &IQlAudio::get_WindingSpeed,
                  &IQlAudio::put_WindingSpeed),
      Getter<M>("IsSomethingToUndo", DISPID_PROP_AUD_ISSOMETHINGTOUNDO, &IQlAudio::get_IsSomethingToUndo),
      Method<M>("WindFromTo", DISPID_FUNC_AUD_WINDFROMTO, &IQlAudio::WindFromTo),
      Getter<M>("DownloadLength", DISPID_PROP_AUD_DOWNLOADLENGTH, &IQlAudio::get_DownloadLength),
      Getter<M>("IsDownloadComplete", DISPID_PROP_AUD_ISDOWNLOADCOMPLETE, &IQlAudio::get_IsDownloadComplete),
      Property<M>("NotificationIntervalDownloadLen", DISPID_PROP_AUD_NOTIFICATIONINTERVALDOWNLOADLEN,
                  &IQlAudio::get_NotificationIntervalDownloadLen,
                  &IQlAudio::put_NotificationIntervalDownloadLen),
      Property<M>("OpenReadOnly", DISPID_PROP_AUD_OPENREADONLY, &IQlAudio::get_OpenReadOnly,
                  &IQlAudio::put_OpenReadOnly),
      Getter<M>("IsResourceAvailable", DISPID_PROP_AUD_ISRESOURCEAVAILABLE,
                &IQlAudio::get_IsResourceAvailable),
      Property<M>("GlobalFootControlSerialPort", DISPID_PROP_AUD_GLOBALFOOTCONTROLSERIALPORT,
                  &IQlAudio::get_GlobalFootControlSerialPort, &IQlAudio::put_GlobalFootControlSerialPort),
      Method<M>("RecordPause", DISPID_FUNC_AUD_RECORDPAUSE, &IQlAudio::RecordPause),
      Property<M>("LEDState", DISPID_PROP_AUD_LEDSTATE, &IQlAudio::get_LEDState, &IQlAudio::put_LEDState),
      Method<M>("RecordSpokenInstruction", DISPID_FUNC_AUD_RECORDSPOKENINSTRUCTION,
                &IQlAudio::RecordSpokenInstruction),
      Property<M>("SpokenInstructionList", DISPID_PROP_AUD_SPOKENINSTRUCTIONLIST,
                  &IQlAudio::get_SpokenInstructionList, &IQlAudio::put_SpokenInstructionList),
      Property<M>("NewFileType", DISPID_PROP_AUD_NEWFILETYPE, &IQlAudio::get_NewFileType,
                  &IQlAudio::put_NewFileType),
      CustomFormatProperty(),
      Property<M>("HandsFreeMode", DISPID_PROP_AUD_HANDSFREEMODE, &IQlAudio::get_HandsFreeMode,
                  &IQlAudio::put_HandsFreeMode),
      Property<M>("AcousticRecordStandbyIndication", DISPID_PROP_AUD_ACOUSTICRECORDSTANDBYINDICATION,
                  &IQlAudio::get_AcousticRecordStandbyIndication,
                  &IQlAudio::put_AcousticRecordStandbyIndication),
      Property<M>("RecordStandbyAfterNewFile", DISPID_PROP_AUD_RECORDSTANDBYAFTERNEWFILE,
                  &IQlAudio::get_RecordStandbyAfterNewFile, &IQlAudio::put_RecordStandbyAfterNewFile),
      Property<M>("ControlDeviceButtons", DISPID_PROP_AUD_CONTROLDEVICEBUTTONS,
                  &IQlAudio::get_ControlDeviceButtons, &IQlAudio::put_ControlDeviceButtons),
      Setter<M>("Password", DISPID_PROP_AUD_PASSWORD, &IQlAudio::put_Password),
      Getter<M>("FileEncrypted", DISPID_PROP_AUD_FILEENCRYPTED, &IQlAudio::get_FileEncrypted),
      Property<M>("DeviceSettings", DISPID_PROP_AUD_DEVICESETTINGS, &IQlAudio::get_DeviceSettings,
                  &IQlAudio::put_DeviceSettings),
      Method<M>("SetLED", DISPID_FUNC_AUD_SETLED, &IQlAudio::SetLED),
      Property<M>("DeviceParam", DISPID_PROP_AUD_DEVICEPARAM, &IQlAudio::get_DeviceParam,
                  &IQlAudio::put_DeviceParam),
      Property<M>("AutomaticAudioAdjustment", DISPID_PROP_AUD_AUTOMATICAUDIOADJUSTMENT,
                  &IQlAudio::get_AutomaticAudioAdjustment, &IQlAudio::put_AutomaticAudioAdjustment),
      Getter<M>("AudioDeviceState", DISPID_PROP_AUD_STATUSCHANGEINFO, &IQlAudio::get_AudioDeviceState),
  });
  // The table lives until the program ends, so callers may keep the reference.
  return table;
}

// The numbers are written out here and form part of the interface: clients bound early have them
// compiled in, so existing members must keep theirs and new ones take unused numbers.
const platform::DispatchTable<CQlXAudMain>& CQlXAudMain::DispatchTableOf(const IAudioDevice*) {
  // The names and settings can only be read as properties; choosing and configuring a device are
  // methods.
  static const platform::DispatchTable<M> table({
      Getter<M>("RecordingDeviceName", 1, &IAudioDevice::get_RecordingDeviceName),
      Getter<M>("PlaybackDeviceName", 2, &IAudioDevice::get_PlaybackDeviceName),
      Method<M>("SetRecordingDevice", 3, &IAudioDevice::SetRecordingDevice),
      Method<M>("SetPlaybackDevice", 4, &IAudioDevice::SetPlaybackDevice),
      Method<M>("ConfigureRecordingDevice", 5, &IAudioDevice::ConfigureRecordingDevice),
      Method<M>("ConfigurePlaybackDevice", 6, &IAudioDevice::ConfigurePlaybackDevice),
      Getter<M>("RecordingDeviceSettings", 7, &IAudioDevice::get_RecordingDeviceSettings),
      Getter<M>("PlaybackDeviceSettings", 8, &IAudioDevice::get_PlaybackDeviceSettings),
  });
  return table;
}

// Initialize appears in this table and in the one for IQlAudio, with different DISPIDs and
// different targets. The two do not clash, because a name is looked up only in the table of the
// interface that was asked.
const platform::DispatchTable<CQlXAudMain>& CQlXAudMain::DispatchTableOf(const ITonePlayer*) {
  // AddTone is entered with MethodReturning because its last parameter, the LONG that receives the
  // tone id, becomes the result of the call. A client passes only the name and gets the id back as
  // a VT_I4.
  static const platform::DispatchTable<M> table({
      Method<M>("Initialize", DISPID_FUNC_TONE_INITIALIZE, &ITonePlayer::Initialize),
      MethodReturning<M>("AddTone", DISPID_FUNC_TONE_ADDTONE, &ITonePlayer::AddTone),
      Method<M>("RemoveTone", DISPID_FUNC_TONE_REMOVETONE, &ITonePlayer::RemoveTone),
      Method<M>("PlayTone", DISPID_FUNC_TONE_PLAYTONE, &ITonePlayer::PlayTone),
  });
  return table;
}
