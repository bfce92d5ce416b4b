/*
 * Produces the samples the simulated microphone hears and posts two notifications when a test asks
 * for them. Listen reads the recording or the script and moves microphonePosition on, so each call
 * continues where the one before ended; the position is kept in milliseconds, so calls at
 * different rates can share it. The Post methods walk the instances of the process-wide core and
 * let the core deliver the message.
 */
#include "platform/audiodrv/AudioDriverSimulation.h"

#include <cmath>
#include <numbers>

#include "platform/audiodrv/AudioDriverCore.h"

AudioDriverSimulation& GetAudioDriverSimulation() {
  static AudioDriverSimulation simulation;
  return simulation;
}

namespace {

constexpr double kToneHz = 1000;

// The level of the scripted microphone at `ms`, 0 past the script.
std::int16_t ScriptLevel(const std::vector<AudioDriverSimulation::Segment>& script, double ms) {
  double start = 0;
  for (const auto& segment : script) {
    // The end of a segment belongs to the next one: with {1000, 500} followed by {0, 1000}, 499.9
    // ms gives 1000 and 500 ms gives 0.
    if (ms < start + segment.milliseconds) return segment.level;
    start += segment.milliseconds;
  }
  return 0;
}

}  // namespace

std::vector<std::int16_t> AudioDriverSimulation::Listen(std::size_t count, DWORD rate) {
  std::vector<std::int16_t> samples(count);
  const double step = 1000.0 / rate;
  for (std::size_t i = 0; i < count; ++i) {
    const double ms = microphonePosition + static_cast<double>(i) * step;
    if (!microphoneSamples.empty()) {
      // The small bias keeps a sample from being taken twice where the
      // millisecond steps round below a whole sample.
      const auto index = static_cast<std::size_t>(ms * microphoneRate / 1000.0 + 1e-6);
      // Nothing is interpolated: a 16000 Hz recording heard at 8000 Hz from position 0 gives the
      // indexes 0, 2, 4.
      samples[i] = index < microphoneSamples.size() ? microphoneSamples[index] : 0;
    } else {
      const std::int16_t level = ScriptLevel(microphone, ms);
      // The phase follows the absolute position, so the tone runs on without a jump between calls.
      // At 16000 Hz a period is 16 samples and the peak falls on the fourth after zero.
      samples[i] = static_cast<std::int16_t>(
          std::lround(level * std::sin(2 * std::numbers::pi * kToneHz * ms / 1000)));
    }
  }
  microphonePosition += static_cast<double>(count) * step;
  return samples;
}

void AudioDriverSimulation::PostRealtimeViolation() {
  auto& core = qlaudiodrv::AudioDriverCore::Get();
  for (auto& [id, instance] : core.instances()) {
    if (instance->action != qlaudiodrv::Action::kNone) {
      core.Post(*instance, QL_MSG_REALTIME_VIOLATION, 0, static_cast<LPARAM>(id));
    }
  }
}

void AudioDriverSimulation::PostDownloadLength(DWORD milliseconds) {
  auto& core = qlaudiodrv::AudioDriverCore::Get();
  for (auto& [id, instance] : core.instances()) {
    core.Post(*instance, QL_MSG_DOWNLOAD_LENGTH, milliseconds, static_cast<LPARAM>(id));
  }
}
