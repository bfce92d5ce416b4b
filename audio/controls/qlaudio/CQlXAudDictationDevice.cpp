#include "audio/controls/qlaudio/CQlXAudDictationDevice.h"

#include <cstdio>
#include <cstring>

#include "audio/controls/qlaudio/CQlXAudHelper.h"
#include "platform/system/win_text.h"

namespace {

constexpr std::size_t kPathSize = 260;
constexpr DWORD kMaxPasswordLength = 15;
constexpr DWORD kDefaultPositionInterval = 120;

bool ExtensionIs(const char* path, const char* extension) {
  if (path == nullptr) return false;
  const char* dot = std::strrchr(path, '.');
  return dot != nullptr && _stricmp(dot + 1, extension) == 0;
}

// The open flag of a new file's format, and whether the format has one of its
// own (the others get theirs from MCI_SET afterwards).
struct FormatFlag {
  DWORD flag;
  bool own;
};

FormatFlag FlagOf(QlXAudioFormat format) {
  switch (format) {
    case qlxUnspecified:
    case qlxSystemDefault:
      return {0, false};
    case qlxQuillonDefault:
    case qlxCELP:
    case qlxQUALITYPLAY:
      return {QL_OPEN_FORMAT_CELP, true};
    case qlxCELPFB:
    case qlxSTANDARDPLAY:
      return {QL_OPEN_FORMAT_CELPFB, true};
    case qlxLPCBB:
    case qlxLONGPLAYmobile:
      return {QL_OPEN_FORMAT_LPC, true};
    case qlxPCM16Bit16kHzMono:
      return {QL_OPEN_FORMAT_PCM16K, true};
    default:
      return {QL_OPEN_FORMAT_CELP, false};
  }
}

template <typename Block>
DWORD_PTR Address(Block& block) {
  return reinterpret_cast<DWORD_PTR>(&block);
}

}  // namespace

CQlXAudDictationDevice::CQlXAudDictationDevice(CQlXAudioLogging* logger, const CQlXLogContext* context)
    : CQlXAudAudioDevice(logger, context) {}

CQlXAudDictationDevice::~CQlXAudDictationDevice() {
  if (is_open()) Close();
}

bool CQlXAudDictationDevice::TraceOn() {
  return m_pLogger != nullptr && m_pLogger->IsEnabled(m_oLogContext, kLogTrace);
}

HRESULT CQlXAudDictationDevice::Refuse(const char* text, HRESULT result) {
  if (text != nullptr) LogError("%s", text);
  m_dwLastDriverError = 0;
  return result;
}

HRESULT CQlXAudDictationDevice::Checked(UINT command, DWORD flags, void* block, const char* label) {
  return CQlXAudHelper::MapMciError(
      SendCommandChecked(command, flags, reinterpret_cast<DWORD_PTR>(block), label));
}

void CQlXAudDictationDevice::ForgetFile() {
  m_nDeviceId = 0;
  m_strFileName.clear();
  m_bCompressedMedia = false;
  m_bModified = false;
  m_bUndo = false;
}

HRESULT CQlXAudDictationDevice::OpenFile(const char* path, QlXAudioFormat format, bool read_only,
                                         bool new_file) {
  m_bUndo = false;
  if (m_pLogger != nullptr && m_pLogger->IsEnabled(m_oLogContext, kLogEntryExit)) {
    char name[64];
    CQlXHelper::GetAudioFormatName(format, name, sizeof name);
    m_pLogger->Write(m_oLogContext, kLogEntryExit, __FILE__, __LINE__,
                     "MCI OpenFile (FileName:\"%s\", AudioFormat: %s)", path != nullptr ? path : "", name);
  }
  if (is_open()) return Refuse("Error: Device is already open!", qlxaudIncorrectState);
  if (path == nullptr) return Refuse("Error: No file name!", qlxaudINVALIDARG);

  DWORD flags = MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_OPEN_ALIAS;
  if (read_only) flags |= QL_OPEN_READ_ONLY;
  const FormatFlag format_flag = FlagOf(format);
  if (new_file) {
    QlXAudioWAVEFORMATEX probe{};
    if (!m_oConverter.GetWaveFormat(format, probe) && format != qlxSystemDefault) {
      return Refuse("Error: Invalid or unknown audio format specified!", qlxaudUnsupportedWaveFormat);
    }
    flags |= format_flag.flag | QL_OPEN_NEW_FILE;
  }
  const bool dictation = IsDssFileName(path) || IsDs2FileName(path);
  if (!dictation || m_eNewFileType == qlxaudSpecialInstruction) flags |= QL_OPEN_NOT_DICTATION;

  // A name cut to the field would name another file.
  if (strnlen(path, kPathSize) >= kPathSize) return Refuse("Error: File name too long!", qlxaudINVALIDARG);
  m_strFileName.assign(path);
  const std::string alias = CQlXAudHelper::MakeMciAlias();
  MCI_OPEN_PARMS open{};
  open.dwCallback = reinterpret_cast<DWORD_PTR>(m_hCallbackWnd);
  open.lpstrDeviceType = "dictaudio";
  open.lpstrElementName = m_strFileName.c_str();
  open.lpstrAlias = alias.c_str();
  const DWORD result = SendCommandChecked(MCI_OPEN, flags, Address(open), "OpenFile");
  if ((result & 0xFFFF) != 0) {
    const bool wma = IsWma();
    m_strFileName.clear();
    return wma ? qlxaudWindowsMediaNotInstalled : CQlXAudHelper::MapMciError(result);
  }
  m_nDeviceId = open.wDeviceID;
  m_bModified = false;
  m_bCompressedMedia = CQlXAudHelper::IsCompressedMediaFile(m_strFileName.c_str());
  if (new_file && !format_flag.own && format != qlxSystemDefault) {
    QlXAudioWAVEFORMATEX record{};
    m_oConverter.GetWaveFormat(format, record);
    MCI_WAVE_SET_PARMS parms{};
    CQlXFormatConverter::WaveFormatToWaveSetParms(record, parms);
    const HRESULT set = SetWaveFormat(parms);
    // A new file in a format the driver refuses is not the control's file:
    // the instance goes, the refusal stays the last driver error.
    if (set != qlxaudOK) {
      const DWORD refusal = m_dwLastDriverError;
      Close();
      m_dwLastDriverError = refusal;
    }
    return set;
  }
  return qlxaudOK;
}

HRESULT CQlXAudDictationDevice::OpenGlobalDevice() {
  const std::string alias = CQlXAudHelper::MakeMciAlias();
  MCI_OPEN_PARMS open{};
  open.lpstrDeviceType = "dictaudio";
  open.lpstrAlias = alias.c_str();
  const DWORD result = SendCommandChecked(MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ALIAS | QL_OPEN_GLOBAL_INSTANCE,
                                          Address(open), "Open Global Device");
  if ((result & 0xFFFF) == 0) m_nDeviceId = open.wDeviceID;
  return CQlXAudHelper::MapMciError(result);
}

HRESULT CQlXAudDictationDevice::Close() {
  if (!is_open()) return qlxaudOK;
  const DWORD result = SendSimpleCommand(MCI_CLOSE, 0, "Close");
  if ((result & 0xFFFF) == 0) {
    ForgetFile();
  } else {
    // A driver that no longer answers has lost the instance anyway.
    DWORD length = 0;
    if (Status(MCI_STATUS_LENGTH, length, "GetLength") != qlxaudOK) ForgetFile();
  }
  return CQlXAudHelper::MapMciError(result);
}

// A device already in use reports which kind is busy; a compressed file the
// system cannot decode says what is missing.
HRESULT CQlXAudDictationDevice::Transport(UINT command, DWORD flags, void* block, const char* label,
                                          bool input) {
  DWORD result = SendCommandChecked(command, flags, reinterpret_cast<DWORD_PTR>(block), label);
  if ((result & 0xFFFF) == MCIERR_DEVICE_OPEN) {
    result = (result & 0xFFFF0000) | (input ? MCIERR_WAVE_INPUTSINUSE : MCIERR_WAVE_OUTPUTSINUSE);
  }
  const HRESULT mapped = CQlXAudHelper::MapMciError(result);
  if (!input && m_bCompressedMedia && mapped == qlxaudInternal) {
    return IsWma() ? qlxaudWindowsMediaNotInstalled : qlxaudNoAudioCodec;
  }
  return mapped;
}

HRESULT CQlXAudDictationDevice::Play() {
  MCI_PLAY_PARMS play{reinterpret_cast<DWORD_PTR>(m_hCallbackWnd), 0, 0};
  return Transport(MCI_PLAY, MCI_NOTIFY, &play, "Play", false);
}

HRESULT CQlXAudDictationDevice::PlayFromTo(DWORD from, DWORD to) {
  char label[64] = "Play from to";
  if (TraceOn())
    std::snprintf(label, sizeof label, "Play from %d to %d", static_cast<int>(from), static_cast<int>(to));
  MCI_PLAY_PARMS play{reinterpret_cast<DWORD_PTR>(m_hCallbackWnd), from, to};
  return Transport(MCI_PLAY, MCI_NOTIFY | MCI_FROM | MCI_TO, &play, label, false);
}

HRESULT CQlXAudDictationDevice::PlayList(const char* list) {
  QL_PLAY_LIST_PARMS play{reinterpret_cast<DWORD_PTR>(m_hCallbackWnd), list};
  return Transport(MCI_PLAY_LIST, MCI_NOTIFY | QL_PLAY_LIST, &play, "Play list", false);
}

HRESULT CQlXAudDictationDevice::Record(bool overwrite) {
  MCI_RECORD_PARMS record{reinterpret_cast<DWORD_PTR>(m_hCallbackWnd), 0, 0};
  const DWORD flags = MCI_NOTIFY | (overwrite ? MCI_RECORD_OVERWRITE : MCI_RECORD_INSERT);
  const HRESULT result = Transport(MCI_RECORD, flags, &record, "Record", true);
  if (result == qlxaudOK) {
    m_bUndo = false;
    m_bModified = true;
  }
  return result;
}

HRESULT CQlXAudDictationDevice::Stop() {
  return CQlXAudHelper::MapMciError(SendSimpleCommand(MCI_STOP, 0, "attempt to Stop current action"));
}

HRESULT CQlXAudDictationDevice::Seek(DWORD position) {
  char label[32] = "Seek";
  if (TraceOn()) std::snprintf(label, sizeof label, "Seek(%d)", static_cast<int>(position));
  MCI_SEEK_PARMS seek{reinterpret_cast<DWORD_PTR>(m_hCallbackWnd), position};
  return Checked(MCI_SEEK, MCI_TO, &seek, label);
}

HRESULT CQlXAudDictationDevice::Wind(DWORD from, DWORD to) {
  QL_WIND_PARMS wind{reinterpret_cast<DWORD_PTR>(m_hCallbackWnd), from, to};
  return Checked(MCI_WIND, MCI_NOTIFY | MCI_FROM | MCI_TO, &wind, "Wind");
}

HRESULT CQlXAudDictationDevice::WindToEnd() {
  QL_WIND_PARMS wind{reinterpret_cast<DWORD_PTR>(m_hCallbackWnd), 0, 0};
  return Checked(MCI_WIND, MCI_NOTIFY | QL_WIND_TO_END, &wind, "WindToEnd");
}

HRESULT CQlXAudDictationDevice::WindToStart() {
  QL_WIND_PARMS wind{reinterpret_cast<DWORD_PTR>(m_hCallbackWnd), 0, 0};
  return Checked(MCI_WIND, MCI_NOTIFY | QL_WIND_TO_START, &wind, "WindToStart");
}

HRESULT CQlXAudDictationDevice::DeleteFromTo(DWORD from, DWORD to) {
  char label[64] = "Delete";
  if (TraceOn())
    std::snprintf(label, sizeof label, "Delete from %d to %d", static_cast<int>(from), static_cast<int>(to));
  MCI_WAVE_DELETE_PARMS range{reinterpret_cast<DWORD_PTR>(m_hCallbackWnd), from, to};
  const HRESULT result = Checked(MCI_DELETE, MCI_FROM | MCI_TO, &range, label);
  if (result == qlxaudOK) {
    m_bModified = true;
    m_bUndo = true;
  }
  return result;
}

HRESULT CQlXAudDictationDevice::UndoLastDelete() {
  if (!m_bUndo) return Refuse(nullptr, qlxaudNothingToUndo);
  const HRESULT result = CQlXAudHelper::MapMciError(SendSimpleCommand(MCI_UNDO, 0, "UndoLastDelete"));
  if (result == qlxaudOK) {
    m_bModified = true;
    m_bUndo = false;
  }
  return result;
}

HRESULT CQlXAudDictationDevice::Save(const char* path) {
  LogTrace("CQlXAudDictationDevice::Save(%s)", path != nullptr ? path : "");
  LogTrace("MCISendCommand(MCI_SAVE)");
  MCI_SAVE_PARMS save{reinterpret_cast<DWORD_PTR>(m_hCallbackWnd), path};
  const HRESULT result = Checked(MCI_SAVE, MCI_SAVE_FILE, &save, "SaveFile");
  if (result == qlxaudOK) {
    m_bModified = false;
    m_bUndo = false;
  }
  LogTrace("Exit CQlXAudDictationDevice::Save");
  return result;
}

HRESULT CQlXAudDictationDevice::SetDevice(int recording_id, int playback_id) {
  LogTrace("SetDevice()");
  MCI_WAVE_SET_PARMS set{};
  DWORD flags = 0;
  if (recording_id != -1) {
    set.wInput = static_cast<UINT>(recording_id);
    flags |= MCI_WAVE_INPUT;
  }
  if (playback_id != -1) {
    set.wOutput = static_cast<UINT>(playback_id);
    flags |= MCI_WAVE_OUTPUT;
  }
  m_nRecDeviceId = recording_id;
  m_nPlayDeviceId = playback_id;
  LogTrace("CQlXAudDictationDevice::SetDevice() m_nRecDeviceId = %u, m_nPlayDeviceId = %u",
           static_cast<unsigned>(recording_id), static_cast<unsigned>(playback_id));
  if (flags == 0) return qlxaudOK;
  return Checked(MCI_SET, flags, &set, "SetDevice");
}

HRESULT CQlXAudDictationDevice::SetTimeFormat(DWORD format) {
  MCI_WAVE_SET_PARMS set{};
  set.dwTimeFormat = format;
  return Checked(MCI_SET, MCI_SET_TIME_FORMAT, &set, "SetTimeFormat");
}

HRESULT CQlXAudDictationDevice::SetWaveFormat(const MCI_WAVE_SET_PARMS& parms) {
  MCI_WAVE_SET_PARMS set = parms;
  return Checked(MCI_SET, MCI_WAVE_SET_FORMAT_ALL, &set, "set audio format");
}

HRESULT CQlXAudDictationDevice::SetAudioFormat(QlXAudioFormat format) {
  QlXAudioWAVEFORMATEX record{};
  if (!m_oConverter.GetWaveFormat(format, record)) return Refuse(nullptr, qlxaudUnsupportedWaveFormat);
  MCI_WAVE_SET_PARMS parms{};
  CQlXFormatConverter::WaveFormatToWaveSetParms(record, parms);
  const HRESULT result = SetWaveFormat(parms);
  if (result == qlxaudOK) {
    MCI_GENERIC_PARMS generic{reinterpret_cast<DWORD_PTR>(m_hCallbackWnd)};
    m_dwLastDriverError = SendCommandChecked(MCI_STORE_FILESTATUS, 0, Address(generic), "StoreFileStatus");
  }
  return result;
}

HRESULT CQlXAudDictationDevice::SetCustomFormat(const QlXAudioWAVEFORMATEX& record) {
  return m_oConverter.SetCustomFormat(record) ? qlxaudOK : qlxaudINVALIDARG;
}

HRESULT CQlXAudDictationDevice::ReadWaveFormat(MCI_WAVE_SET_PARMS& parms) {
  struct Item {
    DWORD item;
    const char* label;
  };
  const Item items[] = {{MCI_WAVE_STATUS_FORMATTAG, "FormatTag"},
                        {MCI_WAVE_STATUS_BITSPERSAMPLE, "BitsPerSample"},
                        {MCI_WAVE_STATUS_CHANNELS, "Channels"},
                        {MCI_WAVE_STATUS_SAMPLESPERSEC, "SamplesPerSec"},
                        {MCI_WAVE_STATUS_AVGBYTESPERSEC, "AvgBytesPerSec"},
                        {MCI_WAVE_STATUS_BLOCKALIGN, "BlockAlign"}};
  DWORD values[6] = {};
  for (std::size_t i = 0; i < 6; ++i) {
    const HRESULT result = Status(items[i].item, values[i], items[i].label);
    if (result != qlxaudOK) return result;
  }
  parms.wFormatTag = static_cast<WORD>(values[0]);
  parms.wBitsPerSample = static_cast<WORD>(values[1]);
  parms.nChannels = static_cast<WORD>(values[2]);
  parms.nSamplesPerSec = values[3];
  parms.nAvgBytesPerSec = values[4];
  parms.nBlockAlign = static_cast<WORD>(values[5]);
  return qlxaudOK;
}

HRESULT CQlXAudDictationDevice::GetWaveFormat(QlXAudioWAVEFORMATEX& record) {
  if (!is_open()) {
    m_oConverter.GetCustomFormat(record);
    return qlxaudOK;
  }
  MCI_WAVE_SET_PARMS parms{};
  const HRESULT result = ReadWaveFormat(parms);
  if (result == qlxaudOK) CQlXFormatConverter::WaveSetParmsToWaveFormat(parms, record);
  return result;
}

HRESULT CQlXAudDictationDevice::GetAudioFormat(QlXAudioFormat& format) {
  MCI_WAVE_SET_PARMS parms{};
  const HRESULT result = ReadWaveFormat(parms);
  if (result != qlxaudOK) return result;
  QlXAudioWAVEFORMATEX record{};
  CQlXFormatConverter::WaveSetParmsToWaveFormat(parms, record);
  CQlXFormatConverter::GetAudioFormat(record, format);
  return qlxaudOK;
}

HRESULT CQlXAudDictationDevice::GetAvgBytesPerSec(DWORD& value) {
  return Status(MCI_WAVE_STATUS_AVGBYTESPERSEC, value, "AvgBytesPerSec");
}

HRESULT CQlXAudDictationDevice::GetBlockAlign(DWORD& value) {
  return Status(MCI_WAVE_STATUS_BLOCKALIGN, value, "BlockAlign");
}

HRESULT CQlXAudDictationDevice::GetBlockDuration(DWORD& milliseconds) {
  DWORD block = 0, bytes = 0;
  if (const HRESULT r = GetBlockAlign(block); r != qlxaudOK) return r;
  if (const HRESULT r = GetAvgBytesPerSec(bytes); r != qlxaudOK) return r;
  if (block == 0 || bytes == 0) return qlxaudFALSE;
  milliseconds = static_cast<DWORD>(static_cast<float>(block) * 1000.0f / static_cast<float>(bytes));
  return qlxaudOK;
}

HRESULT CQlXAudDictationDevice::SetEx(DWORD flags, QL_SETEX_PARMS& block, const char* label) {
  block.dwCallback = reinterpret_cast<DWORD_PTR>(m_hCallbackWnd);
  return Checked(MCI_SETEX, flags, &block, label);
}

HRESULT CQlXAudDictationDevice::SetWord(DWORD QL_SETEX_PARMS::*field, DWORD value, DWORD flags,
                                        const char* label) {
  QL_SETEX_PARMS block{};
  block.*field = value;
  return SetEx(flags, block, label);
}

HRESULT CQlXAudDictationDevice::SetDiskSpaceWarning(DWORD value) {
  return SetWord(&QL_SETEX_PARMS::dwDiskSpaceWarning, value, QL_SETEX_DISKSPACE_WARNING,
                 "error setting DiskSpaceWarning property");
}

HRESULT CQlXAudDictationDevice::SetWindingSpeed(DWORD value) {
  return SetWord(&QL_SETEX_PARMS::dwWindingSpeed, value, QL_SETEX_WINDING_SPEED,
                 "error setting winding speed");
}

HRESULT CQlXAudDictationDevice::SetAutoBackspace(DWORD milliseconds) {
  QL_SETEX_PARMS s{};
  s.dwAutoBackspace = milliseconds;
  return SetEx(QL_SETEX_AUTO_BACKSPACE | (milliseconds != 0 ? MCI_SET_ON : MCI_SET_OFF), s,
               "error setting autobackspace");
}

HRESULT CQlXAudDictationDevice::SetVORLevel(DWORD level) {
  QL_SETEX_PARMS s{};
  s.dwVorLevel = level;
  s.dwVorLevelLow = level & 0xFFFF;
  return SetEx(QL_SETEX_VOR_LEVEL | QL_SETEX_VOR_LEVEL_LOW, s, "error setting vor level");
}

HRESULT CQlXAudDictationDevice::SetEOSTime(DWORD milliseconds) {
  return SetWord(&QL_SETEX_PARMS::dwEosTime, milliseconds, QL_SETEX_EOS_TIME, "error setting EOS-Time");
}

HRESULT CQlXAudDictationDevice::SetInputSignalInterval(DWORD milliseconds) {
  return SetWord(&QL_SETEX_PARMS::dwInputLevelInterval, milliseconds, QL_SETEX_INPUT_LEVEL_INTERVAL,
                 "error setting input signal interval");
}

HRESULT CQlXAudDictationDevice::SetOutputSignalInterval(DWORD milliseconds) {
  return SetWord(&QL_SETEX_PARMS::dwOutputLevelInterval, milliseconds, QL_SETEX_OUTPUT_LEVEL_INTERVAL,
                 "error setting output signal interval");
}

HRESULT CQlXAudDictationDevice::SetPositionInterval(DWORD milliseconds) {
  QL_SETEX_PARMS s{};
  s.dwPosLenInterval = milliseconds != 0 ? milliseconds : kDefaultPositionInterval;
  const HRESULT result = SetEx(QL_SETEX_POSLEN_INTERVAL, s, "error setting position interval");
  if (result == qlxaudOK) m_bPositionEvents = milliseconds != 0;
  return result;
}

HRESULT CQlXAudDictationDevice::SetDownloadLengthInterval(DWORD milliseconds) {
  return SetWord(&QL_SETEX_PARMS::dwDownloadLenInterval, milliseconds, QL_SETEX_DOWNLOAD_INTERVAL,
                 "error setting downloadlength interval");
}

HRESULT CQlXAudDictationDevice::SetPassword(const char* text) {
  if (text == nullptr) return Refuse("Error: Password empty (pointer)!", qlxaudINVALIDARG);
  if (!is_open()) return Refuse("Error: No file open!", qlxaudIncorrectUsage);
  if (*text == '\0') return Refuse(nullptr, qlxaudInvalidPassword);
  if (std::strlen(text) > kMaxPasswordLength) {
    return Refuse("Error: Password too long, max 15 chars allowed!", qlxaudINVALIDARG);
  }
  if (!IsDs2())
    return Refuse("Error: Password not supported for non DS2 file formats!", qlxaudIncorrectUsage);
  QL_SETEX_PARMS s{};
  s.lpstrPassword = text;
  return SetEx(QL_SETEX_PASSWORD, s, "error setting password");
}

HRESULT CQlXAudDictationDevice::SetAudioFeedback(bool on) {
  QL_SETEX_PARMS s{};
  return SetEx(QL_SETEX_AUDIO_FEEDBACK | (on ? MCI_SET_ON : MCI_SET_OFF), s, "error setting audiofeedback");
}

HRESULT CQlXAudDictationDevice::SetExtendedParameters(const QL_SETEX_PARMS& settings, bool download) {
  DWORD read_only = 0;
  IsFileReadOnly(read_only);
  constexpr DWORD kAll = 0x3FB0000;
  constexpr DWORD kReadOnly = 0x30A0000;
  DWORD flags = read_only != 0 ? kReadOnly : kAll;
  if (download) flags |= QL_SETEX_DOWNLOAD_INTERVAL;
  QL_SETEX_PARMS block = settings;
  return SetEx(flags, block, "error setting extended MCI parameters");
}

HRESULT CQlXAudDictationDevice::SetGlobalData(const QL_GLOBALDATA_PARMS& data, DWORD flags,
                                              const char* label) {
  QL_GLOBALDATA_PARMS block = data;
  block.dwCallback = reinterpret_cast<DWORD_PTR>(m_hCallbackWnd);
  return Checked(MCI_SET_GLOBALDATA, flags, &block, label);
}

HRESULT CQlXAudDictationDevice::SetGlobalPlaybackSpeed(DWORD value) {
  QL_GLOBALDATA_PARMS data{};
  data.dwPlaybackSpeed = value;
  return SetGlobalData(data, QL_GLOBALDATA_PLAYBACK_SPEED, "error setting global playback speed");
}

HRESULT CQlXAudDictationDevice::SetGlobalTone(DWORD value) {
  QL_GLOBALDATA_PARMS data{};
  data.dwTone = value;
  return SetGlobalData(data, QL_GLOBALDATA_TONE, "error setting global tone");
}

HRESULT CQlXAudDictationDevice::SetGlobalWaveVolume(DWORD value) {
  QL_GLOBALDATA_PARMS data{};
  data.dwWaveVolume = value;
  return SetGlobalData(data, QL_GLOBALDATA_WAVE_VOLUME, "error setting wave volume");
}

HRESULT CQlXAudDictationDevice::QueryGlobalStatus(DWORD item, DWORD& value, const char* label) {
  MCI_STATUS_PARMS status{};
  status.dwItem = item;
  const HRESULT result = Checked(MCI_STATUS_GLOBALDATA, MCI_STATUS_ITEM, &status, label);
  if (result == qlxaudOK) {
    value = static_cast<DWORD>(status.dwReturn);
    LogTrace("\t\treturned global status: %d", static_cast<int>(value));
  }
  return result;
}

HRESULT CQlXAudDictationDevice::GetLength(DWORD& value) {
  return Status(MCI_STATUS_LENGTH, value, "GetLength");
}
HRESULT CQlXAudDictationDevice::GetPosition(DWORD& value) {
  return Status(MCI_STATUS_POSITION, value, "GetPosition");
}
HRESULT CQlXAudDictationDevice::GetMode(DWORD& value) {
  return Status(MCI_STATUS_MODE, value, "GetMode");
}

HRESULT CQlXAudDictationDevice::GetLastNotifyError(DWORD& value) {
  return Status(QL_STATUS_LAST_NOTIFY_ERROR, value, "GetLastNotifyError");
}

HRESULT CQlXAudDictationDevice::IsFileReadOnly(DWORD& read_only) {
  DWORD driver = 0;
  const HRESULT result = Status(QL_STATUS_FILE_READ_ONLY, driver, "FileReadOnly");
  read_only = (result == qlxaudOK && driver != 0) || m_bCompressedMedia ? 1 : 0;
  return result;
}

HRESULT CQlXAudDictationDevice::GetDriverVersion(std::string& text) {
  char buffer[kPathSize] = {};
  MCI_INFO_PARMS info{0, buffer, sizeof buffer};
  const HRESULT result = Checked(MCI_INFO, MCI_INFO_PRODUCT, &info, "GetDriverVersion");
  if (result == qlxaudOK) text = buffer;
  return result;
}

HRESULT CQlXAudDictationDevice::GetFileInfo(DWORD item, std::string& text) {
  char buffer[512] = {};  // 511 characters and the zero
  QL_FILEINFO_PARMS info{0, buffer, sizeof buffer, item};
  const HRESULT result =
      Checked(MCI_GET_FILEINFO, QL_GET_FILEINFO_ITEM, &info, "GetFileInfo (flag:MCI_FILEINFO_ITEM)");
  if (result == qlxaudOK) text.assign(buffer, strnlen(buffer, sizeof buffer));
  return result;
}

HRESULT CQlXAudDictationDevice::GetFileExt(DWORD& a, DWORD& b) {
  QL_FILEEXT_PARMS ext{0, a, b};
  const HRESULT result = Checked(MCI_GET_FILEEXT, QL_GET_FILEEXT, &ext, "GetFileExt");
  if (result == qlxaudOK) {
    a = ext.dwValue1;
    b = ext.dwValue2;
  }
  return result;
}

HRESULT CQlXAudDictationDevice::IsEncrypted(DWORD& encrypted) {
  if (!IsDss() && !IsDs2()) {
    encrypted = 0;
    return Refuse("Error: Password not supported for non DSS file formats!", qlxaudIncorrectUsage);
  }
  return Status(QL_STATUS_ENCRYPTED, encrypted, "IsEncrypted");
}

bool CQlXAudDictationDevice::IsWma() const {
  return ExtensionIs(m_strFileName.c_str(), "wma");
}
bool CQlXAudDictationDevice::IsDssFileName(const char* path) {
  return ExtensionIs(path, "dss");
}
bool CQlXAudDictationDevice::IsDs2FileName(const char* path) {
  return ExtensionIs(path, "ds2");
}
