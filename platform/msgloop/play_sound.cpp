/*
 * Answers PlaySoundA by working out how long a sound would last and noting that span on the
 * process's clock. PlaySoundA fetches bytes from a file or a module resource, WaveDurationMicros
 * turns them into a length, and the shared player keeps the end time and the list of requests
 * under one mutex. IsSoundPlaying and SND_NOSTOP compare the clock with that end time, so nothing
 * has to run when a sound ends.
 */
#include "platform/msgloop/play_sound.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/msgloop/clock.h"
#include "platform/msgloop/scheduler.h"

namespace platform {
namespace {

class SoundPlayer {
 public:
  static SoundPlayer& Instance() {
    static SoundPlayer* player = new SoundPlayer;  // outlives every static destructor
    return *player;
  }

  std::mutex mutex;
  std::vector<SoundRequest> requests;
  std::uint64_t playing_until = 0;
};

// Neither this nor HasId checks bounds; the caller makes sure that four bytes exist from `at` on.
std::uint32_t ReadLe32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

bool HasId(const std::vector<std::uint8_t>& b, std::size_t at, const char* id) {
  return std::memcmp(b.data() + at, id, 4) == 0;
}

std::optional<std::vector<std::uint8_t>> ReadFile(std::string path) {
  // The path is tried as given first, so a file whose name really holds a backslash is still
  // found.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // A Windows-form relative or absolute path with backslashes.
    for (char& c : path)
      if (c == '\\') c = '/';
    in.open(path, std::ios::binary);
  }
  if (!in) return std::nullopt;
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<std::vector<std::uint8_t>> ReadWaveResource(HMODULE module, LPCSTR name) {
  HRSRC resource = FindResourceA(module, name, "WAVE");
  if (!resource) return std::nullopt;
  HGLOBAL data = LoadResource(module, resource);
  const auto* bytes = static_cast<const std::uint8_t*>(LockResource(data));
  if (!bytes) return std::nullopt;
  return std::vector<std::uint8_t>(bytes, bytes + SizeofResource(module, resource));
}

// A pointer value below 0x10000 is an id from MAKEINTRESOURCEA, not an address, and must not be
// read as a string.
bool IsResourceId(LPCSTR name) {
  return reinterpret_cast<ULONG_PTR>(name) < 0x10000;
}

std::string NameOf(LPCSTR sound) {
  if (IsResourceId(sound)) {
    char text[16];
    std::snprintf(text, sizeof text, "#%u", static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(sound)));
    return text;
  }
  return sound;
}

}  // namespace

std::optional<std::uint64_t> WaveDurationMicros(const std::vector<std::uint8_t>& image) {
  if (image.size() < 12 || !HasId(image, 0, "RIFF") || !HasId(image, 8, "WAVE")) return std::nullopt;
  std::optional<std::uint32_t> bytes_per_second;
  std::size_t at = 12;
  // Chunks are walked in file order, so fmt has to come before data. The eight bytes for id and
  // size must be there, which also keeps the subtraction below from wrapping.
  while (at + 8 <= image.size()) {
    std::uint64_t size = ReadLe32(image, at + 4);
    std::size_t body = at + 8;
    std::uint64_t available = image.size() - body;
    if (HasId(image, at, "fmt ")) {
      if (size < 16 || available < 16) return std::nullopt;
      bytes_per_second = ReadLe32(image, body + 8);
    } else if (HasId(image, at, "data")) {
      if (!bytes_per_second || *bytes_per_second == 0) return std::nullopt;
      // A truncated file plays what it holds.
      std::uint64_t data = std::min(size, available);
      // 22,050 bytes at 44,100 a second give 500,000 microseconds; the product needs the 64 bits.
      return data * 1'000'000u / *bytes_per_second;
    }
    if (size > available) return std::nullopt;
    // RIFF pads odd chunks to an even length: a 5-byte body at offset 20 puts the next chunk at
    // 26.
    at = body + static_cast<std::size_t>(size) + (size & 1u);
  }
  return std::nullopt;
}

std::vector<SoundRequest> SoundRequests() {
  auto& player = SoundPlayer::Instance();
  std::lock_guard lock(player.mutex);
  return player.requests;
}

void ClearSoundRequests() {
  auto& player = SoundPlayer::Instance();
  std::lock_guard lock(player.mutex);
  player.requests.clear();
  player.playing_until = 0;
}

bool IsSoundPlaying() {
  auto& player = SoundPlayer::Instance();
  std::lock_guard lock(player.mutex);
  return CurrentClock().NowMicros() < player.playing_until;
}

}  // namespace platform

extern "C" BOOL PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags) {
  using platform::SoundOutcome;
  auto& player = platform::SoundPlayer::Instance();
  platform::SoundRequest request;
  request.module = module;
  request.flags = flags;
  request.at_micros = platform::CurrentClock().NowMicros();

  std::unique_lock lock(player.mutex);
  // Every return goes through here, so each request is recorded exactly once, with the mutex held.
  auto finish = [&](SoundOutcome outcome) {
    request.outcome = outcome;
    player.requests.push_back(request);
    return outcome == SoundOutcome::kPlayed || outcome == SoundOutcome::kPlayedDefault ||
                   outcome == SoundOutcome::kStopped
               ? TRUE
               : FALSE;
  };
  if (!sound || (flags & SND_PURGE)) {
    player.playing_until = 0;
    return finish(SoundOutcome::kStopped);
  }
  request.sound = platform::NameOf(sound);
  // SND_RESOURCE contains the SND_MEMORY bit, so both of its bits are compared; a plain `&` would
  // take SND_MEMORY alone for a resource.
  bool resource = (flags & SND_RESOURCE) == SND_RESOURCE;
  if ((flags & SND_LOOP) || (!resource && (flags & SND_MEMORY))) return finish(SoundOutcome::kFailed);
  if ((flags & SND_NOSTOP) && request.at_micros < player.playing_until)
    return finish(SoundOutcome::kRefusedBusy);

  std::optional<std::vector<std::uint8_t>> image;
  if (resource) {
    image = platform::ReadWaveResource(module, sound);
  } else if (!platform::IsResourceId(sound)) {
    image = platform::ReadFile(sound);
  }
  std::optional<std::uint64_t> duration;
  if (image) duration = platform::WaveDurationMicros(*image);
  SoundOutcome outcome = SoundOutcome::kPlayed;
  // A missing file or resource, an id without SND_RESOURCE and a malformed image all end here.
  if (!duration) {
    if (flags & SND_NODEFAULT) return finish(SoundOutcome::kFailed);
    duration = platform::kDefaultSoundMicros;
    outcome = SoundOutcome::kPlayedDefault;
  }
  request.duration_micros = *duration;
  player.playing_until = request.at_micros + *duration;
  BOOL result = finish(outcome);
  // Sleep may run tasks that call PlaySoundA or IsSoundPlaying, and the mutex is not recursive, so
  // it has to be free by now.
  lock.unlock();
  // Rounding up keeps the call from returning early: 22 microseconds sleep 1 ms, where plain
  // division would give 0.
  if (!(flags & SND_ASYNC))
    platform::Scheduler::Current().Sleep(static_cast<DWORD>((*duration + 999) / 1000));
  return result;
}
