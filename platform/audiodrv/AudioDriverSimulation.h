// The simulated sound hardware behind the audio driver: what the microphone
// hears, what the loudspeaker played, how much disk is left, what fails next.
// Process-wide; used on the client's thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/win_types.h"

struct AudioDriverSimulation {
  // The microphone's script: segments played in order, then silence. A
  // segment is a tone of `level` (peak, 0 to 32767) or silence (level 0).
  struct Segment {
    std::int16_t level;
    DWORD milliseconds;
  };
  std::vector<Segment> microphone;
  // Or a recording to play into the microphone (16-bit mono at its own rate,
  // resampled by repetition); used when not empty, then silence.
  std::vector<std::int16_t> microphoneSamples;
  DWORD microphoneRate = 16000;
  double microphonePosition = 0;  // ms of the script heard so far

  // What the loudspeaker played: each action's ranges (ms within the file at
  // the time) and every sample it heard, in order.
  struct PlayedRange {
    DWORD from;
    DWORD to;
    int device = -1;  // the output device chosen for the file, -1 = the default one
  };
  std::vector<PlayedRange> played;
  std::vector<std::int16_t> heard;
  // The input device of every recording started, -1 = the default one.
  std::vector<int> recordedOn;

  // Disk space for recordings, in bytes; the warning comes when fewer than
  // the settings block's threshold (in KB) are left. ULLONG max: unlimited.
  ULONGLONG freeDiskBytes = ~0ULL;

  // Failures: the next command (of the number `failCommand` when that is
  // not 0) fails with this error; files with this extension (without dot,
  // any case) cannot be opened.
  DWORD failNextCommand = 0;
  UINT failCommand = 0;
  std::string unopenableExtension;

  // Automatic audio adjustment.
  bool automaticAdjustmentSupported = false;
  std::vector<int> adjustments;

  // Requests of a test: post a real-time violation or a download length to
  // every instance that is playing or recording.
  void PostRealtimeViolation();
  void PostDownloadLength(DWORD milliseconds);

  // The samples the microphone gives for the next `count` samples at `rate`.
  std::vector<std::int16_t> Listen(std::size_t count, DWORD rate);

  void Reset() { *this = AudioDriverSimulation{}; }
};

AudioDriverSimulation& GetAudioDriverSimulation();
