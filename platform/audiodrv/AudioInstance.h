// One instance of the audio driver: a sound file (or the global instance)
// with its position, its transport and its notification clocks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/audiodrv/WaveStore.h"
#include "platform/driverproto/driver_protocol.h"
#include "platform/msgloop/scheduler.h"

namespace qlaudiodrv {

enum class Action { kNone, kPlay, kRecord, kWind };

// What the file looked like at a moment: for undo and the stored file status.
struct SoundState {
  SoundBuffer sound;
  std::size_t position = 0;
  bool modified = false;
};

struct AudioInstance {
  UINT id = 0;
  std::string alias;
  bool global = false;
  std::string path;
  bool readOnly = false;
  SoundFile file;
  std::size_t position = 0;  // in samples
  bool modified = false;
  std::optional<SoundState> undo;
  std::optional<SoundState> stored;

  HWND callback = nullptr;
  QL_SETEX_PARMS settings{};
  bool autoBackspaceOn = false;
  bool audioFeedback = false;
  std::string password;  // kept only in memory, wiped on close
  int inputDevice = -1;
  int outputDevice = -1;

  // The running action.
  Action action = Action::kNone;
  bool notify = false;
  bool insert = true;
  std::vector<std::pair<std::size_t, std::size_t>> ranges;  // play: [from, to) in samples, in order
  std::size_t rangeIndex = 0;
  std::size_t playedIndex = 0;  // the simulation's record of the range playing
  std::size_t windTarget = 0;
  DWORD lastNotifyError = 0;
  platform::Scheduler::TaskId tick = 0;
  // Ticks fall due every 10 ms from the start; each handles the time since
  // the one before, so a late tick (a busy machine on the real clock) loses
  // no sound.
  std::uint64_t lastTickMicros = 0;
  std::uint64_t nextTickMicros = 0;
  std::uint64_t nextPosLenMicros = 0;
  std::uint64_t nextLevelMicros = 0;
  double carry = 0;  // fractional samples between ticks
  // Detectors while recording.
  bool aboveVor = true;
  DWORD silentMs = 0;
  bool eosSent = false;
  bool diskWarningSent = false;

  // Both ways to the nearest, so that at rates of no whole samples a
  // millisecond (11025 Hz) what was recorded or cut in whole milliseconds
  // reads back as such; a position never lies past the end of the sound.
  DWORD Milliseconds(std::size_t samples) const {
    const ULONGLONG rate = file.format.rate;
    return static_cast<DWORD>((static_cast<ULONGLONG>(samples) * 1000 + rate / 2) / rate);
  }
  std::size_t Samples(DWORD milliseconds) const {
    const auto samples =
        static_cast<std::size_t>((static_cast<ULONGLONG>(milliseconds) * file.format.rate + 500) / 1000);
    return std::min(samples, file.sound.size());
  }
  DWORD LengthMs() const { return Milliseconds(file.sound.size()); }
  DWORD PositionMs() const { return Milliseconds(position); }
};

}  // namespace qlaudiodrv
