// The audio-device library: recording and playback device choice and
// settings, mixer levels and remote-session detection.
//
// This build simulates the library: what it reports and how its calls fail
// is set through OrvAudioDevSimulation (OrvAudioDevSimulation.h), and the
// calls that change something are recorded there for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/win_types.h"

namespace Orvane::Capture::Internal {

// Receives the library's log lines; the library's user implements it.
// Severity 0 is an error, higher numbers are less severe; the texts are
// UTF-16: the source (class), the message, the function and a detail, each
// possibly null. The last argument is reserved.
class ILogger {
 public:
  virtual ~ILogger() = default;
  virtual void Log(int severity, const char16_t* source, const char16_t* message, const char16_t* function,
                   const char16_t* detail, int reserved) = 0;
  // Lines of a severity above the level are not wanted.
  virtual int GetLevel() const = 0;
};

// Session kinds: -1 invalid, 0 local, 1 and up the kinds of remote session.
struct _SSysInfo {
  std::int32_t nCurrentSession;
  std::int32_t nAudioSession;
  std::int32_t nMicrophoneSession;
  std::uint8_t abReserved[96];
};
static_assert(sizeof(_SSysInfo) == 108);

class OrvSessionMixer {
 public:
  // Fills the session information; false when it cannot be read (the record
  // is then left as it was).
  static bool GetSysInfo(_SSysInfo* info, ILogger* logger);
  // Tells the session's audio clients about this process; false on failure.
  static bool UpdateClients(_SSysInfo* info, ILogger* logger);
};

}  // namespace Orvane::Capture::Internal

// Result codes of the library before MapResult: 0 success, 1 not initialised,
// 2 invalid argument, 3 not supported, 4 device not available, 5 invalid
// settings.
class CAudioDevice {
 public:
  CAudioDevice();
  virtual ~CAudioDevice();

  virtual void OnLogError(const std::string& text);
  virtual void OnLogInfo(const std::string& text);
  // Supplied by the library's user: its result codes, its error and its
  // information lines. The defaults pass the code through and log nothing.
  virtual std::int32_t MapResult(std::int32_t code);
  virtual void LogErrorText(std::string text);
  virtual void LogInfoText(std::string text);

  // Wave device ids; -1 is the system's default device.
  int GetRecordingDeviceId() const;
  int GetPlaybackDeviceId() const;
  std::int32_t GetRecordSettings(std::string& settings);
  std::int32_t GetPlaybackSettings(std::string& settings);
  // Settings are "key=value" entries separated by ';'; "device=NAME" chooses
  // the device. A malformed text is refused with code 5.
  std::int32_t SetRecordSettings(const std::string& settings, bool apply);
  std::int32_t SetPlaybackSettings(const std::string& settings, bool apply);
  std::int32_t SetPlaybackSettings(const std::string& settings, const std::string& deviceName, int volume,
                                   int value);
  std::int32_t GetExtendedSystemInfo(std::vector<std::string>& lines);
  bool IsRemoteSession() const;
  std::int32_t SetInVolumeChannel(int volume);
  std::int32_t SetInVolumeMaster(int volume);

  // Data the library's user reads and writes directly.
  std::string m_strRecordingDeviceName;
  std::string m_strPlaybackDeviceName;
  std::string m_strPlaybackSettings;
  int m_nPlaybackVolume = 100;
  int m_nPlaybackValue = 0;
  int m_nLastVORLevel = 0;

 private:
  std::int32_t ApplySettings(const std::string& settings, bool recording);
  std::string m_strRecordSettings;
};

class CQlBrxMixer {
 public:
  CQlBrxMixer();
  ~CQlBrxMixer();

  // Each answers 0 on success.
  std::int32_t Init(CAudioDevice* device, DWORD flags);
  std::int32_t Init(CAudioDevice* device, DWORD flags, DWORD mode);
  std::int32_t Init(DWORD recordingId, DWORD playbackId, DWORD mode);
  // "unknown" or empty: no device behind the mixer.
  std::string GetMixerName(int which) const;
  std::int32_t GetMicInVolume(DWORD& volume) const;
  std::int32_t GetWaveInVolume(DWORD& volume) const;
  std::int32_t SetWaveOutVolume(DWORD volume);

 private:
  bool m_bInitialised = false;
};

class CUtility {
 public:
  // Non-zero when the mobile recorder family is supported on this machine.
  static int IsSupported();
};
