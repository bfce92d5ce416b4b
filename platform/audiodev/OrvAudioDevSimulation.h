// What the simulated audio-device library reports, and what was asked of it.
// Tests and the command-line tool set it up before the control starts; it is
// process-wide and not synchronised (the library is used on one thread).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audiodev/OrvAudioDev.h"

struct OrvAudioDevSimulation {
  // GetSysInfo
  bool bSysInfoFails = false;
  int nCurrentSession = 0;
  int nAudioSession = 0;
  int nMicrophoneSession = 0;
  bool bUpdateClientsFails = false;
  bool bRemoteSession = false;

  // Devices
  int nRecordingDeviceId = -1;
  int nPlaybackDeviceId = -1;
  std::string strRecordingDeviceName = "Microphone";
  std::string strPlaybackDeviceName = "Speakers";
  std::string strRecordSettings;
  std::string strPlaybackSettings;
  int nSettingsResult = 0;      // the code every settings change answers when not 0
  int nSettingsReadResult = 0;  // the code reading the settings answers when not 0
  std::vector<std::string> extendedSystemInfo = {"Simulated audio device library"};

  // Mixer
  std::string strMixerName = "Simulated mixer";
  DWORD dwMicInVolume = 50;
  DWORD dwWaveInVolume = 60;
  int nUtilitySupported = 0;
  std::int32_t nWaveOutVolumeResult = 0;  // what the mixer's SetWaveOutVolume answers

  // Recorded calls
  int nUpdateClientsCalls = 0;
  std::vector<int> inVolumeChannel;
  std::vector<int> inVolumeMaster;
  std::vector<DWORD> waveOutVolume;
  std::vector<int> playbackVolume;
  std::vector<DWORD> mixerInits;  // the flags of every mixer initialisation on a device

  // Back to a fresh library.
  void Reset() { *this = OrvAudioDevSimulation{}; }
};

OrvAudioDevSimulation& GetOrvAudioDevSimulation();
