/*
 * Answers the audio library's calls from one process-wide simulation record. A CAudioDevice copies
 * its device names and settings out of that record when it is constructed, so later changes to
 * those fields reach only devices built afterwards, while ids, result codes and mixer levels are
 * read at the time of the call. Settings changes update the device object, and volume calls append
 * to the record's lists. Result codes of CAudioDevice leave through the virtual MapResult, where a
 * subclass can translate them; the mixer's codes are returned as they are.
 */
#include "platform/audiodev/OrvAudioDev.h"

#include <sstream>

#include "platform/audiodev/OrvAudioDevSimulation.h"

OrvAudioDevSimulation& GetOrvAudioDevSimulation() {
  // Constructed on the first call, so it can also be used during static initialisation. Reset
  // assigns into the same object, which keeps references taken earlier valid.
  static OrvAudioDevSimulation simulation;
  return simulation;
}

namespace {

OrvAudioDevSimulation& Sim() {
  return GetOrvAudioDevSimulation();
}

constexpr std::int32_t kInvalidSettings = 5;

void LogTo(Orvane::Capture::Internal::ILogger* logger, int severity, const char16_t* function,
           const char16_t* message) {
  // Severities run downwards in importance: a logger at level 0 gets only errors, one at level 3
  // gets severities 0 to 3. A null logger is accepted.
  if (logger == nullptr || severity > logger->GetLevel()) return;
  // Log takes the message before the function, the reverse of this helper's own parameter order.
  logger->Log(severity, u"OrvSessionMixer", message, function, nullptr, 0);
}

// Whether `settings` is a list of "key=value" entries, and the device it names.
bool ParseSettings(const std::string& settings, std::string& device) {
  std::istringstream in(settings);
  std::string entry;
  while (std::getline(in, entry, ';')) {
    // A doubled or trailing ';' gives an empty entry, which is skipped, so an empty text is a
    // valid list.
    if (entry.empty()) continue;
    const auto eq = entry.find('=');
    // Both "gain" and "=3" are refused: an entry needs an equals sign with a key before it.
    if (eq == std::string::npos || eq == 0) return false;
    // The whole key has to match, a later device entry replaces an earlier one, and the value may
    // itself contain '='. `device` may already be filled when a later entry is refused, so callers
    // must ignore it on false.
    if (entry.compare(0, eq, "device") == 0) device = entry.substr(eq + 1);
  }
  return true;
}

}  // namespace

namespace Orvane::Capture::Internal {

bool OrvSessionMixer::GetSysInfo(_SSysInfo* info, ILogger* logger) {
  if (info == nullptr || Sim().bSysInfoFails) {
    LogTo(logger, 0, u"GetSysInfo", u"session information not available");
    return false;
  }
  info->nCurrentSession = Sim().nCurrentSession;
  info->nAudioSession = Sim().nAudioSession;
  info->nMicrophoneSession = Sim().nMicrophoneSession;
  LogTo(logger, 3, u"GetSysInfo", u"session information read");
  return true;
}

bool OrvSessionMixer::UpdateClients(_SSysInfo* info, ILogger* logger) {
  // Counted before the checks, so refused calls are counted too.
  ++Sim().nUpdateClientsCalls;
  if (info == nullptr || Sim().bUpdateClientsFails) {
    LogTo(logger, 0, u"UpdateClients", u"failed");
    return false;
  }
  return true;
}

}  // namespace Orvane::Capture::Internal

CAudioDevice::CAudioDevice()
    : m_strRecordingDeviceName(Sim().strRecordingDeviceName),
      m_strPlaybackDeviceName(Sim().strPlaybackDeviceName),
      m_strPlaybackSettings(Sim().strPlaybackSettings),
      m_strRecordSettings(Sim().strRecordSettings) {}

CAudioDevice::~CAudioDevice() = default;

void CAudioDevice::OnLogError(const std::string& text) {
  LogErrorText(text);
}
void CAudioDevice::OnLogInfo(const std::string& text) {
  LogInfoText(text);
}
std::int32_t CAudioDevice::MapResult(std::int32_t code) {
  return code;
}
void CAudioDevice::LogErrorText(std::string) {}
void CAudioDevice::LogInfoText(std::string) {}

int CAudioDevice::GetRecordingDeviceId() const {
  return Sim().nRecordingDeviceId;
}
int CAudioDevice::GetPlaybackDeviceId() const {
  return Sim().nPlaybackDeviceId;
}

std::int32_t CAudioDevice::GetRecordSettings(std::string& settings) {
  // On an injected read failure the caller's string is left as it was.
  if (Sim().nSettingsReadResult != 0) return MapResult(Sim().nSettingsReadResult);
  settings = m_strRecordSettings;
  return MapResult(0);
}

std::int32_t CAudioDevice::GetPlaybackSettings(std::string& settings) {
  if (Sim().nSettingsReadResult != 0) return MapResult(Sim().nSettingsReadResult);
  settings = m_strPlaybackSettings;
  return MapResult(0);
}

std::int32_t CAudioDevice::ApplySettings(const std::string& settings, bool recording) {
  // The injected failure comes first: the text is then neither parsed nor stored, and no error
  // text is logged.
  if (Sim().nSettingsResult != 0) return MapResult(Sim().nSettingsResult);
  std::string device;
  // Parsed into a local before any member changes, so a refused text leaves both the settings and
  // the device name alone.
  if (!ParseSettings(settings, device)) {
    OnLogError("invalid device settings");
    return MapResult(kInvalidSettings);
  }
  if (recording) {
    m_strRecordSettings = settings;
    // The full text is stored, but only the device entry has an effect here. Without one, or with
    // "device=", the earlier name stays.
    if (!device.empty()) m_strRecordingDeviceName = device;
  } else {
    m_strPlaybackSettings = settings;
    if (!device.empty()) m_strPlaybackDeviceName = device;
  }
  OnLogInfo(recording ? "recording settings applied" : "playback settings applied");
  return MapResult(0);
}

std::int32_t CAudioDevice::SetRecordSettings(const std::string& settings, bool) {
  return ApplySettings(settings, true);
}

std::int32_t CAudioDevice::SetPlaybackSettings(const std::string& settings, bool) {
  return ApplySettings(settings, false);
}

std::int32_t CAudioDevice::SetPlaybackSettings(const std::string& settings, const std::string& deviceName,
                                               int volume, int value) {
  if (Sim().nSettingsResult != 0) return MapResult(Sim().nSettingsResult);
  // Unlike ApplySettings, this overload does not parse the text. The name comes separately and is
  // stored even when empty.
  m_strPlaybackSettings = settings;
  m_strPlaybackDeviceName = deviceName;
  m_nPlaybackVolume = volume;
  m_nPlaybackValue = value;
  Sim().playbackVolume.push_back(volume);
  return MapResult(0);
}

std::int32_t CAudioDevice::GetExtendedSystemInfo(std::vector<std::string>& lines) {
  lines = Sim().extendedSystemInfo;
  return MapResult(0);
}

bool CAudioDevice::IsRemoteSession() const {
  return Sim().bRemoteSession;
}

std::int32_t CAudioDevice::SetInVolumeChannel(int volume) {
  Sim().inVolumeChannel.push_back(volume);
  return MapResult(0);
}

std::int32_t CAudioDevice::SetInVolumeMaster(int volume) {
  Sim().inVolumeMaster.push_back(volume);
  return MapResult(0);
}

CQlBrxMixer::CQlBrxMixer() = default;
CQlBrxMixer::~CQlBrxMixer() = default;

std::int32_t CQlBrxMixer::Init(CAudioDevice*, DWORD) {
  m_bInitialised = true;
  return 0;
}

std::int32_t CQlBrxMixer::Init(CAudioDevice*, DWORD flags, DWORD) {
  // Only this overload records its flags; the other two just mark the mixer as initialised.
  GetOrvAudioDevSimulation().mixerInits.push_back(flags);
  m_bInitialised = true;
  return 0;
}

std::int32_t CQlBrxMixer::Init(DWORD, DWORD, DWORD) {
  m_bInitialised = true;
  return 0;
}

std::string CQlBrxMixer::GetMixerName(int) const {
  return m_bInitialised ? Sim().strMixerName : "unknown";
}

std::int32_t CQlBrxMixer::GetMicInVolume(DWORD& volume) const {
  volume = Sim().dwMicInVolume;
  return 0;
}

std::int32_t CQlBrxMixer::GetWaveInVolume(DWORD& volume) const {
  volume = Sim().dwWaveInVolume;
  return 0;
}

std::int32_t CQlBrxMixer::SetWaveOutVolume(DWORD volume) {
  // Recorded even when the configured result is a failure.
  Sim().waveOutVolume.push_back(volume);
  return Sim().nWaveOutVolumeResult;
}

int CUtility::IsSupported() {
  return Sim().nUtilitySupported;
}
