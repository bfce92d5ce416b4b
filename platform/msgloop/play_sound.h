// PlaySoundA without a sound device: every request is recorded, and a sound
// "plays" for its WAV's duration on the process's clock (clock.h), so tests
// see what would have been heard and when.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/win_module.h"
#include "platform/system/win_types.h"

inline constexpr DWORD SND_SYNC = 0x00000000;
inline constexpr DWORD SND_ASYNC = 0x00000001;
inline constexpr DWORD SND_NODEFAULT = 0x00000002;
inline constexpr DWORD SND_MEMORY = 0x00000004;
inline constexpr DWORD SND_LOOP = 0x00000008;
inline constexpr DWORD SND_NOSTOP = 0x00000010;
inline constexpr DWORD SND_PURGE = 0x00000040;
inline constexpr DWORD SND_NOWAIT = 0x00002000;
inline constexpr DWORD SND_ALIAS = 0x00010000;
inline constexpr DWORD SND_FILENAME = 0x00020000;
inline constexpr DWORD SND_RESOURCE = 0x00040004;

extern "C" {

// Plays a sound. `sound` null stops the sound that plays (TRUE). With
// SND_FILENAME it names a WAV file, with SND_RESOURCE a resource of type
// "WAVE" of `module` (a name or MAKEINTRESOURCEA(id)), otherwise a file name.
// A sound that cannot be found or is not a readable WAV plays the default
// sound instead, unless SND_NODEFAULT is given (FALSE then). With SND_NOSTOP
// a sound that still plays is not cut: the request fails (FALSE). Without
// SND_ASYNC the call returns when the sound has ended (a virtual clock moves
// on by its length). SND_LOOP and SND_MEMORY are not supported (FALSE).
BOOL PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags);

}  // extern "C"

namespace platform {

// What became of one PlaySoundA request.
enum class SoundOutcome { kPlayed, kPlayedDefault, kStopped, kRefusedBusy, kFailed };

struct SoundRequest {
  std::string sound;  // the name, "#<id>" for a resource id, empty for a stop
  HMODULE module = nullptr;
  DWORD flags = 0;
  std::uint64_t at_micros = 0;        // when it was asked, on the process's clock
  std::uint64_t duration_micros = 0;  // length of what plays (0 when nothing does)
  SoundOutcome outcome = SoundOutcome::kFailed;
};

// Length of the default sound, which plays in place of a missing one.
inline constexpr std::uint64_t kDefaultSoundMicros = 500'000;

// The recorded requests of the process, oldest first.
std::vector<SoundRequest> SoundRequests();
void ClearSoundRequests();
// True while a sound plays on the process's clock.
bool IsSoundPlaying();

// The play length of a RIFF WAVE image: data bytes / average bytes per
// second. Nothing for anything that is not a well-formed WAVE.
std::optional<std::uint64_t> WaveDurationMicros(const std::vector<std::uint8_t>& image);

}  // namespace platform
