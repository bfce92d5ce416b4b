/*
 * Simulates a dictation audio driver that is operated with MCI commands. Command resolves the
 * instance, notes its callback window and dispatches; transport commands check their arguments,
 * end a running action through Finish and begin the new one through Start. Start schedules Tick,
 * which turns elapsed time into a number of samples, hands it to the play, record or wind step and
 * schedules itself again until Finish clears the action. Instances keep their own file, position
 * and settings, while tone, speed, wave volume and the last status change are shared by all.
 * Microphone input, played audio and free disk space come from or go to AudioDriverSimulation.
 */
#include "platform/audiodrv/AudioDriverCore.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/audiodrv/AudioDriverSimulation.h"
#include "platform/audiodrv/DssStore.h"
#include "platform/audiodrv/PlayList.h"
#include "platform/msgloop/win_user.h"
#include "platform/system/wave_format_tags.h"
#include "platform/system/win_mm.h"
#include "platform/system/win_path.h"

namespace qlaudiodrv {
namespace {

// The same 10 ms tick in two units: microseconds for the scheduler, milliseconds for counting
// silence in TickRecord. Change them together.
constexpr std::uint64_t kTickMicros = 10'000;
constexpr DWORD kTickMs = 10;
constexpr DWORD kDefaultInterval = 120;
constexpr int kSilenceLevel = 512;
constexpr const char kProduct[] = "Quillon dictation audio driver (simulated) 1.0";

template <typename Block>
Block* BlockAt(DWORD_PTR address) {
  // The command alone decides which type lies behind the address, so each caller picks the
  // matching block and rules out 0 first.
  return reinterpret_cast<Block*>(address);
}

// Commands whose block carries the caller's window; the others leave
// dwCallback unset.
bool CarriesCallback(UINT command) {
  switch (command) {
    case MCI_SET:
    case MCI_STATUS:
    case MCI_INFO:
    case MCI_GET_FILEINFO:
    case MCI_GET_FILEEXT:
    case MCI_STATUS_GLOBALDATA:
      return false;
    default:
      return true;
  }
}

// True when a new file must not be placed at the path: something is there that is a link, not a
// regular file, or not empty. An existing empty regular file gives false with `exists` set. lstat
// looks at a link itself instead of following it.
bool IsLinkOrNonEmpty(const std::string& path, bool& exists) {
  std::string native;
  exists = false;
  if (platform::ToNativePath(path.c_str(), &native) != 0) return false;
  struct stat st {};
  if (::lstat(native.c_str(), &st) != 0) return false;
  exists = true;
  return S_ISLNK(st.st_mode) || !S_ISREG(st.st_mode) || st.st_size != 0;
}

int Peak(std::span<const std::int16_t> samples) {
  // The negative limit -32768 has no positive 16-bit counterpart and is taken as 32767, so the
  // result fits the WORD that TickRecord passes on. No samples give 0.
  int peak = 0;
  for (std::int16_t s : samples)
    peak = std::max(peak, s == INT16_MIN ? 32767 : std::abs(static_cast<int>(s)));
  return peak;
}

// The microphone's samples on every channel of a frame.
std::vector<std::int16_t> Spread(const std::vector<std::int16_t>& samples, std::size_t channels) {
  if (channels <= 1) return samples;
  std::vector<std::int16_t> frames(samples.size() * channels);
  // With two channels the samples a, b become a, a, b, b, since the integer division maps each
  // group of `channels` entries to one sample.
  for (std::size_t i = 0; i < frames.size(); ++i) frames[i] = samples[i / channels];
  return frames;
}

bool Recordable(Coding coding) {
  return coding == Coding::kPcm || coding == Coding::kCoded;
}

// A new file's format by its open flag, completed as the codec stream layer
// describes it. No flag is 16-bit PCM at 16 kHz.
SoundFormat FormatOfOpenFlags(DWORD flags) {
  SoundFormat format;
  // Sets the rates that define a coded format and leaves the remaining fields to CompleteFormat.
  // The bytes per second are a whole number of blocks: 2400 / 24 is 100 blocks a second, 12150 /
  // 243 is 50.
  const auto coded = [&format](WORD tag, DWORD bytes_per_second, WORD block) {
    format.tag = tag;
    format.bytesPerSecond = bytes_per_second;
    format.blockAlign = block;
    format.bits = 0;
    CompleteFormat(format);
  };
  // The PCM flag wins over the others. Among the coded flags the last match wins, because each
  // call overwrites the fields set by the one before.
  if (flags & QL_OPEN_FORMAT_PCM16K) return format;
  if (flags & QL_OPEN_FORMAT_CELP) coded(WAVE_FORMAT_BRX_CELP, 2400, 24);
  if (flags & QL_OPEN_FORMAT_CELPFB) coded(WAVE_FORMAT_BRX_CELP, 4000, 40);
  if (flags & QL_OPEN_FORMAT_LPC) coded(WAVE_FORMAT_BRX_LPC_BB, 12150, 243);
  return format;
}

DWORD IntervalOrDefault(DWORD interval) {
  return interval == 0 ? kDefaultInterval : interval;
}

// Gives the error a test has planted, once. A failCommand of 0 matches any command; with another
// value the failure stays pending until that command arrives.
std::optional<DWORD> TakeInjectedFailure(UINT command) {
  AudioDriverSimulation& sim = GetAudioDriverSimulation();
  if (sim.failNextCommand == 0 || (sim.failCommand != 0 && sim.failCommand != command)) return std::nullopt;
  sim.failCommand = 0;
  return std::exchange(sim.failNextCommand, 0);
}

}  // namespace

AudioDriverCore& AudioDriverCore::Get() {
  static AudioDriverCore core;
  return core;
}

AudioInstance* AudioDriverCore::Find(UINT device_id) {
  auto it = instances_.find(device_id);
  return it == instances_.end() ? nullptr : it->second.get();
}

// An instance opened without a window posts nothing until a later command supplies one.
void AudioDriverCore::Post(AudioInstance& instance, UINT message, WPARAM wparam, LPARAM lparam) const {
  if (instance.callback == nullptr) return;
  PostMessageA(instance.callback, message, wparam, lparam);
}

DWORD AudioDriverCore::StatusChangeInfo(_ShAudioData& data) const {
  // One record serves all instances, so this is the latest change of whichever instance changed
  // last.
  data = statusChange_;
  return 0;
}

DWORD AudioDriverCore::Command(UINT device_id, UINT command, DWORD flags, DWORD_PTR block) {
  // Comes before the device lookup, so a planted failure is reported even for an unknown id or an
  // open.
  if (auto error = TakeInjectedFailure(command)) return *error;
  // Handled before Find because an instance being opened has no id yet.
  if (command == MCI_OPEN) return Open(flags, block);
  AudioInstance* instance = Find(device_id);
  if (instance == nullptr) return MCIERR_INVALID_DEVICE_ID;
  if (block != 0 && CarriesCallback(command)) {
    const DWORD_PTR callback = BlockAt<MCI_GENERIC_PARMS>(block)->dwCallback;
    // The new window replaces the old one for all later messages of this instance, not just for
    // this command. A zero callback keeps the present window.
    if (callback != 0) instance->callback = reinterpret_cast<HWND>(callback);
  }
  if (command == MCI_CLOSE) return Close(device_id);
  return OnInstance(*instance, command, flags, block);
}

DWORD AudioDriverCore::Open(DWORD flags, DWORD_PTR block) {
  if (block == 0) return MCIERR_NULL_PARAMETER_BLOCK;
  auto* open = BlockAt<MCI_OPEN_PARMS>(block);
  if (!(flags & MCI_OPEN_TYPE) || open->lpstrDeviceType == nullptr ||
      strcasecmp(open->lpstrDeviceType, "dictaudio") != 0) {
    return MCIERR_INVALID_DEVICE_NAME;
  }
  // Stays local until the last lines, so any refusal on the way drops it without leaving a trace
  // in instances_.
  auto instance = std::make_unique<AudioInstance>();
  if ((flags & MCI_OPEN_ALIAS) && open->lpstrAlias != nullptr) {
    instance->alias = open->lpstrAlias;
    for (const auto& [id, other] : instances_) {
      // Aliases are compared without regard to case, so "Rec" and "rec" collide. Instances without
      // an alias never do.
      if (!instance->alias.empty() && strcasecmp(other->alias.c_str(), instance->alias.c_str()) == 0) {
        return MCIERR_DUPLICATE_ALIAS;
      }
    }
  }
  instance->settings.dwWindingSpeed = 5;
  instance->settings.dwInputLevelInterval = kDefaultInterval;
  instance->settings.dwOutputLevelInterval = kDefaultInterval;
  instance->settings.dwPosLenInterval = kDefaultInterval;
  instance->global = (flags & QL_OPEN_GLOBAL_INSTANCE) != 0;
  // A global instance has no file. It skips these checks, and OnInstance later refuses it the
  // commands that need one.
  if (!instance->global) {
    if (!(flags & MCI_OPEN_ELEMENT) || open->lpstrElementName == nullptr || *open->lpstrElementName == '\0') {
      return MCIERR_FILE_NOT_FOUND;
    }
    instance->path = open->lpstrElementName;
    const std::string& extension = GetAudioDriverSimulation().unopenableExtension;
    if (!extension.empty() && HasExtension(instance->path, extension.c_str()))
      return QLERR_UNSUPPORTED_FILE_FORMAT;
    // Matters again below: a new file whose coding cannot be recorded yet is not made read-only,
    // because MCI_SET may still give it another format.
    const bool new_file = (flags & QL_OPEN_NEW_FILE) != 0;
    const DWORD error = new_file ? OpenNew(*instance, flags) : OpenExisting(*instance);
    if (error != 0) return error;
    // A file the driver may not write, or can only decode, can only be played.
    instance->readOnly = (flags & QL_OPEN_READ_ONLY) != 0 || IsReadOnlyFile(instance->path) ||
                         (!new_file && !Recordable(instance->file.coding));
  }
  // Taken after the file has been accepted, so a refused open uses up no id.
  instance->id = TakeId();
  if (instance->id == 0) return MCIERR_OUT_OF_MEMORY;
  if (open->dwCallback != 0) instance->callback = reinterpret_cast<HWND>(open->dwCallback);
  open->wDeviceID = instance->id;
  instances_.emplace(instance->id, std::move(instance));
  return 0;
}

DWORD AudioDriverCore::OpenNew(AudioInstance& instance, DWORD flags) const {
  bool exists = false;
  // An empty file already at the path is accepted as new; links and files with content are not.
  if (IsLinkOrNonEmpty(instance.path, exists)) return QLERR_FILE_EXISTS;
  // No DSS dictation can be coded here.
  if (IsDssPath(instance.path)) return QLERR_UNSUPPORTED_WAVE_FORMAT;
  instance.file.format = FormatOfOpenFlags(flags);
  instance.file.coding = CodingOf(instance.file.format);
  // The CELP flag also opens a file whose format follows with MCI_SET; a
  // format nothing can code is refused when recording starts.
  if (!(flags & QL_OPEN_FORMAT_CELP) && !Recordable(instance.file.coding))
    return QLERR_UNSUPPORTED_WAVE_FORMAT;
  return 0;
}

DWORD AudioDriverCore::OpenExisting(AudioInstance& instance) const {
  return IsDssPath(instance.path) ? LoadDssFile(instance.path, instance.file)
                                  : LoadSoundFile(instance.path, instance.file);
}

UINT AudioDriverCore::TakeId() {
  // The control tells its instances apart by the low word of a message.
  for (UINT tries = 0; tries < 0xFFFF; ++tries) {
    const UINT id = nextId_;
    nextId_ = nextId_ >= 0xFFFF ? 1 : nextId_ + 1;
    if (!instances_.contains(id)) return id;
  }
  return 0;
}

DWORD AudioDriverCore::Close(UINT device_id) {
  // Command has already found this id, so the lookup succeeds here.
  AudioInstance* instance = Find(device_id);
  // Must come before the erase: Finish cancels the scheduled tick and posts the last messages from
  // the instance's own data.
  if (instance->action != Action::kNone) Finish(*instance, MCI_NOTIFY_ABORTED, 0);
  std::fill(instance->password.begin(), instance->password.end(), '\0');
  instances_.erase(device_id);
  return 0;
}

DWORD AudioDriverCore::OnInstance(AudioInstance& instance, UINT command, DWORD flags, DWORD_PTR block) {
  switch (command) {
    case MCI_STATUS:
      return Status(instance, flags, block);
    case MCI_SET:
      return Set(instance, flags, block);
    case MCI_SETEX:
      return SetEx(instance, flags, block);
    case MCI_SET_GLOBALDATA:
      return SetGlobalData(flags, block);
    case MCI_STATUS_GLOBALDATA:
      return StatusGlobalData(flags, block);
    case MCI_INFO: {
      if (block == 0) return MCIERR_NULL_PARAMETER_BLOCK;
      auto* info = BlockAt<MCI_INFO_PARMS>(block);
      if (info->lpstrReturn == nullptr || info->dwRetSize == 0) return MCIERR_NULL_PARAMETER_BLOCK;
      // A text longer than the caller's buffer is cut to fit and still terminated, which is why a
      // size of 0 is refused above.
      std::snprintf(info->lpstrReturn, info->dwRetSize, "%s", kProduct);
      return 0;
    }
    case MCI_STOP:
    case MCI_PAUSE:
      if (instance.action == Action::kPlay && instance.autoBackspaceOn) {
        // Done while the action is still set, so that the position Finish posts already includes
        // the step back. A backspace longer than the played part ends at 0 instead of wrapping the
        // unsigned position.
        instance.position -= std::min(instance.position, instance.Samples(instance.settings.dwAutoBackspace));
      }
      if (instance.action != Action::kNone) Finish(instance, MCI_NOTIFY_ABORTED, 0);
      return 0;
    default:
      break;
  }
  // The commands above also work on a global instance; those below need a file.
  if (instance.global) return MCIERR_UNSUPPORTED_FUNCTION;
  switch (command) {
    case MCI_PLAY:
      return StopOnRefusal(instance, Play(instance, flags, block));
    case MCI_PLAY_LIST:
      return StopOnRefusal(instance, PlayList(instance, flags, block));
    case MCI_RECORD:
      return StopOnRefusal(instance, Record(instance, flags));
    case MCI_WIND:
      return StopOnRefusal(instance, Wind(instance, flags, block));
    case MCI_SEEK:
      return Seek(instance, flags, block);
    case MCI_DELETE:
      return Delete(instance, flags, block);
    case MCI_UNDO:
      return Undo(instance);
    case MCI_SAVE:
      return Save(instance, flags, block);
    case MCI_STORE_FILESTATUS:
      // The sound is stored together with its position and modified flag. Restoring does not drop
      // the stored state, so it can be restored again.
      instance.stored = SoundState{instance.file.sound, instance.position, instance.modified};
      return 0;
    case MCI_RESTORE_FILESTATUS:
      if (!instance.stored) return QLERR_INCORRECT_USAGE;
      // A running recording or playback has to end before its sound and position are replaced
      // underneath it.
      if (instance.action != Action::kNone) Finish(instance, MCI_NOTIFY_ABORTED, 0);
      instance.file.sound = instance.stored->sound;
      instance.position = instance.stored->position;
      instance.modified = instance.stored->modified;
      // The undo state was taken from the sound that has just been replaced.
      instance.undo.reset();
      return 0;
    case MCI_GET_FILEINFO: {
      if (block == 0) return MCIERR_NULL_PARAMETER_BLOCK;
      auto* info = BlockAt<QL_FILEINFO_PARMS>(block);
      if (info->lpstrText != nullptr && info->dwSize > 0) info->lpstrText[0] = '\0';
      return 0;
    }
    case MCI_GET_FILEEXT: {
      if (block == 0) return MCIERR_NULL_PARAMETER_BLOCK;
      auto* ext = BlockAt<QL_FILEEXT_PARMS>(block);
      ext->dwValue1 = 0;
      ext->dwValue2 = 0;
      return 0;
    }
    default:
      return MCIERR_UNRECOGNIZED_COMMAND;
  }
}

DWORD AudioDriverCore::StopOnRefusal(AudioInstance& instance, DWORD result) {
  // The control falls back to stop when a transport command fails.
  if (result != 0 && instance.action != Action::kNone) Finish(instance, MCI_NOTIFY_ABORTED, 0);
  return result;
}

DWORD AudioDriverCore::Play(AudioInstance& instance, DWORD flags, DWORD_PTR block) {
  const auto* play = block != 0 ? BlockAt<MCI_PLAY_PARMS>(block) : nullptr;
  if ((flags & (MCI_FROM | MCI_TO)) && play == nullptr) return MCIERR_NULL_PARAMETER_BLOCK;
  const DWORD length = instance.LengthMs();
  const DWORD from = (flags & MCI_FROM) ? play->dwFrom : instance.PositionMs();
  const DWORD to = (flags & MCI_TO) ? play->dwTo : length;
  // Checked in milliseconds before the running action is ended. Equal ends are allowed and give an
  // empty range.
  if (from > length || to > length || from > to) return MCIERR_OUTOFRANGE;
  if (instance.action != Action::kNone) Finish(instance, MCI_NOTIFY_SUPERSEDED, 0);
  // Without MCI_FROM the exact sample position is used. Going through milliseconds would lose
  // precision, as one millisecond at 16 kHz covers 16 samples.
  const std::size_t first = (flags & MCI_FROM) ? instance.Samples(from) : instance.position;
  const std::size_t last = (flags & MCI_TO) ? instance.Samples(to) : instance.file.sound.size();
  // The bounds were compared in milliseconds but the range is in samples. If PositionMs gives 62
  // for sample 1005 at 16 kHz, a `to` of 62 means sample 992; max turns such a reversed range into
  // an empty one.
  instance.ranges = {{first, std::max(first, last)}};
  instance.rangeIndex = 0;
  instance.position = first;
  Start(instance, Action::kPlay, (flags & MCI_NOTIFY) != 0, MCI_PLAY);
  return 0;
}

DWORD AudioDriverCore::PlayList(AudioInstance& instance, DWORD flags, DWORD_PTR block) {
  if (block == 0) return MCIERR_NULL_PARAMETER_BLOCK;
  std::vector<std::pair<DWORD, DWORD>> groups;
  if (!ParsePlayList(BlockAt<QL_PLAY_LIST_PARMS>(block)->lpstrList, groups)) return QLERR_INCORRECT_USAGE;
  const DWORD length = instance.LengthMs();
  // All groups are checked before anything stops, so one bad group refuses the whole list.
  for (const auto& [from, to] : groups) {
    if (from > to || to > length) return MCIERR_OUTOFRANGE;
  }
  if (instance.action != Action::kNone) Finish(instance, MCI_NOTIFY_SUPERSEDED, 0);
  instance.ranges.clear();
  for (const auto& [from, to] : groups)
    instance.ranges.emplace_back(instance.Samples(from), instance.Samples(to));
  instance.rangeIndex = 0;
  // Needs at least one range, which relies on ParsePlayList answering false for a list without
  // groups.
  instance.position = instance.ranges.front().first;
  Start(instance, Action::kPlay, (flags & MCI_NOTIFY) != 0, MCI_PLAY_LIST);
  return 0;
}

DWORD AudioDriverCore::Record(AudioInstance& instance, DWORD flags) {
  if (instance.readOnly) return QLERR_FILE_READ_ONLY;
  if (!Recordable(instance.file.coding)) return QLERR_UNSUPPORTED_WAVE_FORMAT;
  if (instance.action != Action::kNone) Finish(instance, MCI_NOTIFY_SUPERSEDED, 0);
  // Inserting at the position is the default; overwriting has to be asked for.
  instance.insert = !(flags & MCI_RECORD_OVERWRITE);
  // Undo puts a whole earlier sound back, so keeping the state would let a later undo throw away
  // the new recording.
  instance.undo.reset();
  Start(instance, Action::kRecord, (flags & MCI_NOTIFY) != 0, MCI_RECORD);
  return 0;
}

DWORD AudioDriverCore::Wind(AudioInstance& instance, DWORD flags, DWORD_PTR block) {
  // Winding to the end takes precedence over winding to the start, and both over an explicit
  // range.
  std::size_t target;
  if (flags & QL_WIND_TO_END) {
    target = instance.file.sound.size();
  } else if (flags & QL_WIND_TO_START) {
    target = 0;
  } else if ((flags & (MCI_FROM | MCI_TO)) == (MCI_FROM | MCI_TO) && block != 0) {
    const auto* wind = BlockAt<QL_WIND_PARMS>(block);
    const DWORD length = instance.LengthMs();
    if (wind->dwFrom > length || wind->dwTo > length) return MCIERR_OUTOFRANGE;
    if (instance.action != Action::kNone) Finish(instance, MCI_NOTIFY_SUPERSEDED, 0);
    // Set after Finish, so the closing position message of the old action still carries its own
    // position. A dwFrom beyond dwTo is allowed and winds backwards.
    instance.position = instance.Samples(wind->dwFrom);
    target = instance.Samples(wind->dwTo);
  } else {
    return MCIERR_FLAGS_NOT_COMPATIBLE;
  }
  // Serves the two branches without a range; after a range wind the action has already ended and
  // this does nothing.
  if (instance.action != Action::kNone) Finish(instance, MCI_NOTIFY_SUPERSEDED, 0);
  instance.windTarget = target;
  Start(instance, Action::kWind, (flags & MCI_NOTIFY) != 0, MCI_WIND);
  return 0;
}

DWORD AudioDriverCore::Seek(AudioInstance& instance, DWORD flags, DWORD_PTR block) {
  if (!(flags & MCI_TO) || block == 0) return MCIERR_FLAGS_NOT_COMPATIBLE;
  const DWORD to = BlockAt<MCI_SEEK_PARMS>(block)->dwTo;
  if (to > instance.LengthMs()) return MCIERR_OUTOFRANGE;
  // A seek leaves the instance stopped, so the old action is reported as aborted, not superseded
  // by another one.
  if (instance.action != Action::kNone) Finish(instance, MCI_NOTIFY_ABORTED, 0);
  instance.position = instance.Samples(to);
  return 0;
}

DWORD AudioDriverCore::Delete(AudioInstance& instance, DWORD flags, DWORD_PTR block) {
  if ((flags & (MCI_FROM | MCI_TO)) != (MCI_FROM | MCI_TO) || block == 0) return MCIERR_FLAGS_NOT_COMPATIBLE;
  if (instance.readOnly) return QLERR_FILE_READ_ONLY;
  // Delete does not stop a running action as Seek does; the caller has to stop it first.
  if (instance.action != Action::kNone) return QLERR_INCORRECT_USAGE;
  const auto* range = BlockAt<MCI_WAVE_DELETE_PARMS>(block);
  if (range->dwFrom > range->dwTo || range->dwTo > instance.LengthMs()) return MCIERR_OUTOFRANGE;
  // Copies the whole sound, replacing any earlier undo state, so there is one level of undo.
  instance.undo = SoundState{instance.file.sound, instance.position, instance.modified};
  const std::size_t from = instance.Samples(range->dwFrom);
  // Erase takes a start and a count. Deleting 1000 to 2000 ms at 16 kHz removes 16000 samples from
  // sample 16000, and the position moves to the cut.
  instance.file.sound.Erase(from, instance.Samples(range->dwTo) - from);
  instance.position = from;
  instance.modified = true;
  return 0;
}

DWORD AudioDriverCore::Undo(AudioInstance& instance) {
  if (!instance.undo) return QLERR_NOTHING_TO_UNDO;
  if (instance.action != Action::kNone) return QLERR_INCORRECT_USAGE;
  instance.file.sound = instance.undo->sound;
  instance.position = instance.undo->position;
  instance.modified = true;
  instance.undo.reset();
  return 0;
}

DWORD AudioDriverCore::Save(AudioInstance& instance, DWORD flags, DWORD_PTR block) {
  const auto* save = block != 0 ? BlockAt<MCI_SAVE_PARMS>(block) : nullptr;
  // A file name counts only together with its flag; otherwise the instance's own path is used.
  const bool named = (flags & MCI_SAVE_FILE) && save != nullptr && save->lpfilename != nullptr;
  const std::string target = named ? save->lpfilename : instance.path;
  // A read-only file can still be saved under another name.
  if (instance.readOnly && target == instance.path) return QLERR_FILE_READ_ONLY;
  // Ends a recording first, so the sound no longer grows while it is written. If writing fails,
  // the path, flags and undo state stay as they were.
  if (instance.action != Action::kNone) Finish(instance, MCI_NOTIFY_ABORTED, 0);
  if (const DWORD error = SaveSoundFile(target, instance.file)) return error;
  // The instance now belongs to the target: later saves without a name go there, and it counts as
  // writable.
  instance.path = target;
  instance.readOnly = false;
  instance.modified = false;
  instance.undo.reset();
  return 0;
}

DWORD AudioDriverCore::Status(AudioInstance& instance, DWORD flags, DWORD_PTR block) {
  if (!(flags & MCI_STATUS_ITEM)) return MCIERR_FLAGS_NOT_COMPATIBLE;
  if (block == 0) return MCIERR_NULL_PARAMETER_BLOCK;
  auto* status = BlockAt<MCI_STATUS_PARMS>(block);
  const SoundFormat& format = instance.file.format;
  DWORD_PTR value = 0;
  switch (status->dwItem) {
    case MCI_STATUS_LENGTH:
      value = instance.LengthMs();
      break;
    case MCI_STATUS_POSITION:
      value = instance.PositionMs();
      break;
    case MCI_STATUS_MODE:
      // Winding is reported as MCI's seek mode; an instance without an action is stopped.
      value = instance.action == Action::kPlay     ? MCI_MODE_PLAY
              : instance.action == Action::kRecord ? MCI_MODE_RECORD
              : instance.action == Action::kWind   ? MCI_MODE_SEEK
                                                   : MCI_MODE_STOP;
      break;
    case MCI_WAVE_STATUS_FORMATTAG:
      value = format.tag;
      break;
    case MCI_WAVE_STATUS_CHANNELS:
      value = format.channels;
      break;
    case MCI_WAVE_STATUS_SAMPLESPERSEC:
      value = format.rate;
      break;
    case MCI_WAVE_STATUS_AVGBYTESPERSEC:
      value = format.bytesPerSecond;
      break;
    case MCI_WAVE_STATUS_BLOCKALIGN:
      value = format.blockAlign;
      break;
    case MCI_WAVE_STATUS_BITSPERSAMPLE:
      value = format.bits;
      break;
    case QL_STATUS_AUDIO_FEEDBACK:
      value = instance.audioFeedback ? 1 : 0;
      break;
    case QL_STATUS_EOS_TIME:
      value = instance.settings.dwEosTime;
      break;
    case QL_STATUS_FILE_READ_ONLY:
      value = instance.readOnly ? 1 : 0;
      break;
    case QL_STATUS_DOWNLOAD_LENGTH:
      value = instance.LengthMs();  // a local file is downloaded completely
      break;
    case QL_STATUS_DOWNLOAD_INTERVAL:
      value = instance.settings.dwDownloadLenInterval;
      break;
    case QL_STATUS_LAST_NOTIFY_ERROR:
      value = instance.lastNotifyError;
      break;
    case QL_STATUS_ENCRYPTED:
      value = 0;
      break;
    default:
      return MCIERR_UNSUPPORTED_FUNCTION;
  }
  // Reached only for a known item, so an unsupported one leaves dwReturn alone.
  status->dwReturn = value;
  return 0;
}

DWORD AudioDriverCore::Set(AudioInstance& instance, DWORD flags, DWORD_PTR block) {
  if (block == 0) return MCIERR_NULL_PARAMETER_BLOCK;
  const auto* set = BlockAt<MCI_WAVE_SET_PARMS>(block);
  // Positions and lengths are exchanged in milliseconds only, so asking for any other time format
  // is refused.
  if ((flags & MCI_SET_TIME_FORMAT) && set->dwTimeFormat != MCI_FORMAT_MILLISECONDS) {
    return MCIERR_FLAGS_NOT_COMPATIBLE;
  }
  // Only the sound devices the system has can be chosen.
  if ((flags & MCI_WAVE_INPUT) && set->wInput >= waveInGetNumDevs()) return MCIERR_OUTOFRANGE;
  if ((flags & MCI_WAVE_OUTPUT) && set->wOutput >= waveOutGetNumDevs()) return MCIERR_OUTOFRANGE;
  if (flags & MCI_WAVE_SET_FORMAT_ALL) {
    // The format is the last thing that can fail. The devices are assigned after it, so a refused
    // command changes neither.
    if (const DWORD error = SetFormat(instance, flags, *set)) return error;
  }
  if (flags & MCI_WAVE_INPUT) instance.inputDevice = static_cast<int>(set->wInput);
  if (flags & MCI_WAVE_OUTPUT) instance.outputDevice = static_cast<int>(set->wOutput);
  return 0;
}

DWORD AudioDriverCore::SetFormat(AudioInstance& instance, DWORD flags, const MCI_WAVE_SET_PARMS& set) {
  // Samples already held would be misread in another format, so it can change only while the sound
  // is empty.
  if (instance.global || instance.readOnly || !instance.file.sound.empty()) return QLERR_INCORRECT_USAGE;
  // Changes go into a copy, and the instance takes it over only after the completed format has
  // proved recordable.
  SoundFormat format = instance.file.format;
  if ((flags & MCI_WAVE_SET_FORMATTAG) && set.wFormatTag != format.tag) {
    format.tag = set.wFormatTag;
    // The extra format data belongs to the old tag; it is kept when the same tag is set again.
    format.extra.clear();
  }
  if (flags & MCI_WAVE_SET_CHANNELS) format.channels = set.nChannels;
  if (flags & MCI_WAVE_SET_SAMPLESPERSEC) format.rate = set.nSamplesPerSec;
  if (flags & MCI_WAVE_SET_AVGBYTESPERSEC) format.bytesPerSecond = set.nAvgBytesPerSec;
  if (flags & MCI_WAVE_SET_BLOCKALIGN) format.blockAlign = set.nBlockAlign;
  if (flags & MCI_WAVE_SET_BITSPERSAMPLE) format.bits = set.wBitsPerSample;
  CompleteFormat(format);
  const Coding coding = CodingOf(format);
  if (!Recordable(coding)) return QLERR_UNSUPPORTED_WAVE_FORMAT;
  instance.file.format = format;
  instance.file.coding = coding;
  // PCM keeps the file's channels in the buffer, while coded files are held as one channel.
  instance.file.sound = SoundBuffer(coding == Coding::kPcm ? format.channels : 1);
  // What was stored belongs to the format before.
  instance.undo.reset();
  instance.stored.reset();
  return 0;
}

DWORD AudioDriverCore::SetEx(AudioInstance& instance, DWORD flags, DWORD_PTR block) {
  if (block == 0) return MCIERR_NULL_PARAMETER_BLOCK;
  const auto* in = BlockAt<QL_SETEX_PARMS>(block);
  QL_SETEX_PARMS& s = instance.settings;
  // Each flag names one value to take from the block; values without their flag keep what they
  // had.
  if (flags & QL_SETEX_DISKSPACE_WARNING) s.dwDiskSpaceWarning = in->dwDiskSpaceWarning;
  if (flags & QL_SETEX_WINDING_SPEED) s.dwWindingSpeed = in->dwWindingSpeed;
  if (flags & QL_SETEX_AUTO_BACKSPACE) {
    s.dwAutoBackspace = in->dwAutoBackspace;
    // The on and off flags are separate from the value: with neither, only the length changes and
    // the switch stays. With both, off wins because it is tested last.
    if (flags & MCI_SET_ON) instance.autoBackspaceOn = true;
    if (flags & MCI_SET_OFF) instance.autoBackspaceOn = false;
  }
  if (flags & QL_SETEX_AUDIO_FEEDBACK) {
    if (flags & MCI_SET_ON) instance.audioFeedback = true;
    if (flags & MCI_SET_OFF) instance.audioFeedback = false;
  }
  if (flags & QL_SETEX_VOR_LEVEL) s.dwVorLevel = in->dwVorLevel;
  if (flags & QL_SETEX_VOR_LEVEL_LOW) s.dwVorLevelLow = in->dwVorLevelLow;
  if (flags & QL_SETEX_EOS_TIME) s.dwEosTime = in->dwEosTime;
  if (flags & QL_SETEX_INPUT_LEVEL_INTERVAL) s.dwInputLevelInterval = in->dwInputLevelInterval;
  if (flags & QL_SETEX_OUTPUT_LEVEL_INTERVAL) s.dwOutputLevelInterval = in->dwOutputLevelInterval;
  if (flags & QL_SETEX_POSLEN_INTERVAL) s.dwPosLenInterval = in->dwPosLenInterval;
  if (flags & QL_SETEX_DOWNLOAD_INTERVAL) s.dwDownloadLenInterval = in->dwDownloadLenInterval;
  if (flags & QL_SETEX_PASSWORD) {
    // Copied, never logged, and never kept past the instance.
    std::fill(instance.password.begin(), instance.password.end(), '\0');
    // A null pointer clears the password.
    instance.password = in->lpstrPassword != nullptr ? in->lpstrPassword : "";
  }
  return 0;
}

DWORD AudioDriverCore::SetGlobalData(DWORD flags, DWORD_PTR block) {
  if (block == 0) return MCIERR_NULL_PARAMETER_BLOCK;
  const auto* data = BlockAt<QL_GLOBALDATA_PARMS>(block);
  if (flags & QL_GLOBALDATA_TONE) tone_ = data->dwTone;
  // Slower playback arrives as a negative number in an unsigned field: 0xFFFFFFCE becomes -50. The
  // value is shared by all instances, and a running playback follows it from its next tick.
  if (flags & QL_GLOBALDATA_PLAYBACK_SPEED) playbackSpeed_ = static_cast<int>(data->dwPlaybackSpeed);
  if (flags & QL_GLOBALDATA_WAVE_VOLUME) waveVolume_ = data->dwWaveVolume;
  return 0;
}

DWORD AudioDriverCore::StatusGlobalData(DWORD flags, DWORD_PTR block) {
  if (!(flags & MCI_STATUS_ITEM) || block == 0) return MCIERR_FLAGS_NOT_COMPATIBLE;
  auto* status = BlockAt<MCI_STATUS_PARMS>(block);
  switch (status->dwItem) {
    case QL_GLOBALSTATUS_TONE:
      status->dwReturn = tone_;
      return 0;
    case QL_GLOBALSTATUS_PLAYBACK_SPEED:
      // Converted back through DWORD, so -50 is returned as 0xFFFFFFCE even where dwReturn is
      // wider.
      status->dwReturn = static_cast<DWORD>(playbackSpeed_);
      return 0;
    default:
      return MCIERR_UNSUPPORTED_FUNCTION;
  }
}

double AudioDriverCore::PlaybackRate() const {
  // The speed is a percentage added to normal: 50 gives 1.5 and -50 gives 0.5. The limits turn
  // -80, which would be 0.2, into 0.25 and cap everything above 300 at 4.
  return std::clamp(1.0 + playbackSpeed_ / 100.0, 0.25, 4.0);
}

// Resets the state of a single run and schedules its first tick. The previous action must have
// been finished, as the handle of its tick is overwritten here. For playback, the ranges and
// rangeIndex must already be set.
void AudioDriverCore::Start(AudioInstance& instance, Action action, bool notify, UINT command) {
  auto& scheduler = platform::Scheduler::Current();
  const std::uint64_t now = scheduler.NowMicros();
  instance.action = action;
  instance.notify = notify;
  instance.lastNotifyError = 0;
  instance.carry = 0;
  instance.aboveVor = true;
  instance.silentMs = 0;
  instance.eosSent = false;
  // The ULL factor makes the product 64 bits wide, so long intervals do not overflow when
  // converted to microseconds.
  instance.nextPosLenMicros = now + IntervalOrDefault(instance.settings.dwPosLenInterval) * 1000ULL;
  const DWORD level_interval = action == Action::kRecord ? instance.settings.dwInputLevelInterval
                                                         : instance.settings.dwOutputLevelInterval;
  instance.nextLevelMicros = now + IntervalOrDefault(level_interval) * 1000ULL;
  AudioDriverSimulation& sim = GetAudioDriverSimulation();
  if (action == Action::kPlay) BeginPlayedRange(instance);
  if (action == Action::kRecord) sim.recordedOn.push_back(instance.inputDevice);
  StatusChange(instance, command, action == Action::kRecord);
  const UINT id = instance.id;
  instance.lastTickMicros = now;
  instance.nextTickMicros = now + kTickMicros;
  // The callback holds the id, not the instance, because the instance may be closed before the
  // tick runs; Tick looks it up again.
  instance.tick = scheduler.Schedule(instance.nextTickMicros, [this, id] { Tick(id); });
}

void AudioDriverCore::BeginPlayedRange(AudioInstance& instance) {
  AudioDriverSimulation& sim = GetAudioDriverSimulation();
  const DWORD from = instance.Milliseconds(instance.ranges[instance.rangeIndex].first);
  // An index is kept because the list grows with other ranges and its entries may move. The entry
  // starts out empty, and TickPlay moves its end along.
  instance.playedIndex = sim.played.size();
  sim.played.push_back({from, from, instance.outputDevice});
}

void AudioDriverCore::Tick(UINT device_id) {
  AudioInstance* instance = Find(device_id);
  if (instance == nullptr || instance->action == Action::kNone) return;
  auto& scheduler = platform::Scheduler::Current();
  const std::uint64_t now = scheduler.NowMicros();
  // Measured time is used instead of a fixed 10 ms, so a late tick makes up for what it missed.
  const double seconds = static_cast<double>(now - instance->lastTickMicros) / 1e6;
  instance->lastTickMicros = now;
  const double rate = instance->action == Action::kPlay ? PlaybackRate() : 1.0;
  // Whole samples are processed and the fraction is carried over. At 11025 Hz a tick is worth
  // 110.25 samples, so four ticks come to 441 instead of 440. The playback speed scales playing
  // only.
  const double exact = instance->file.format.rate * seconds * rate + instance->carry;
  const auto budget = static_cast<std::size_t>(exact);
  instance->carry = exact - static_cast<double>(budget);
  switch (instance->action) {
    case Action::kPlay:
      TickPlay(*instance, budget);
      break;
    case Action::kRecord:
      TickRecord(*instance, budget);
      break;
    case Action::kWind:
      TickWind(*instance, budget);
      break;
    case Action::kNone:
      break;
  }
  instance = Find(device_id);  // a notification's handler may have closed it
  // No new tick is scheduled once the step has called Finish, which is how a run ends.
  if (instance == nullptr || instance->action == Action::kNone) return;
  // Keeps the ticks on their 10 ms grid and skips missed ones: due at 10000 and run at 37000, the
  // next is 40000.
  do {
    instance->nextTickMicros += kTickMicros;
  } while (instance->nextTickMicros <= now);
  instance->tick = scheduler.Schedule(instance->nextTickMicros, [this, device_id] { Tick(device_id); });
}

void AudioDriverCore::ReportProgress(AudioInstance& instance, std::uint64_t now, int level, bool input) {
  const LPARAM id = static_cast<LPARAM>(instance.id);
  if (now >= instance.nextPosLenMicros) {
    Post(instance, QL_MSG_POSITION, instance.PositionMs(), id);
    Post(instance, QL_MSG_LENGTH, instance.LengthMs(), id);
    // Advanced from the time it was due, not from now, so late ticks do not stretch the reporting
    // interval.
    instance.nextPosLenMicros += IntervalOrDefault(instance.settings.dwPosLenInterval) * 1000ULL;
  }
  // A negative level means there is nothing to measure; winding passes -1.
  if (level >= 0 && now >= instance.nextLevelMicros) {
    Post(instance, input ? QL_MSG_INPUT_LEVEL : QL_MSG_OUTPUT_LEVEL, static_cast<WPARAM>(level), id);
    const DWORD interval =
        input ? instance.settings.dwInputLevelInterval : instance.settings.dwOutputLevelInterval;
    instance.nextLevelMicros += IntervalOrDefault(interval) * 1000ULL;
  }
}

void AudioDriverCore::TickPlay(AudioInstance& instance, std::size_t budget) {
  AudioDriverSimulation& sim = GetAudioDriverSimulation();
  const auto range = instance.ranges[instance.rangeIndex];
  // The budget is cut at the end of the range, and a position at or past that end gives 0 instead
  // of an unsigned wrap.
  const std::size_t n =
      std::min(budget, range.second > instance.position ? range.second - instance.position : 0);
  const std::size_t channels = instance.file.sound.channels();
  std::vector<std::int16_t> frames(n * channels);
  const std::size_t got = instance.file.sound.Read(instance.position, frames);
  // Read answers in frames, the vector counts single samples, hence the factor.
  frames.resize(got * channels);
  // The loudspeaker and the level meter hear the channels mixed.
  const std::vector<std::int16_t> heard = MixedToMono(std::move(frames), channels);
  sim.heard.insert(sim.heard.end(), heard.begin(), heard.end());
  instance.position += got;
  // A test may have cleared the list while this range played.
  if (instance.playedIndex < sim.played.size())
    sim.played[instance.playedIndex].to = instance.Milliseconds(instance.position);
  ReportProgress(instance, platform::Scheduler::Current().NowMicros(), Peak(heard), false);
  // A short read also ends the range, so a range reaching past the sound cannot keep playback
  // waiting. A tick with a budget of 0 reads 0 of 0 and simply goes on.
  if (instance.position < range.second && got == n) return;
  // The next range begins with the next tick; budget left over from this one is not spent on it.
  if (++instance.rangeIndex < instance.ranges.size()) {
    instance.position = instance.ranges[instance.rangeIndex].first;
    BeginPlayedRange(instance);
    return;
  }
  Finish(instance, MCI_NOTIFY_SUCCESSFUL, 0);
}

void AudioDriverCore::TickRecord(AudioInstance& instance, std::size_t budget) {
  AudioDriverSimulation& sim = GetAudioDriverSimulation();
  std::vector<std::int16_t> samples = sim.Listen(budget, instance.file.format.rate);
  // Measured before voice operation clears the samples, so the level and silence checks below
  // still see what the microphone heard.
  const int peak = Peak(samples);
  const int meter = QlLevelMeter(static_cast<WORD>(peak));
  const LPARAM id = static_cast<LPARAM>(instance.id);

  // The VOR level is on the meter scale of the level messages, 1..100.
  const DWORD vor = instance.settings.dwVorLevelLow & 0xFFFF ? instance.settings.dwVorLevelLow & 0xFFFF
                                                             : instance.settings.dwVorLevel & 0xFFFF;
  if (vor != 0) {
    const bool above = meter >= static_cast<int>(vor);
    // Posted only when the state changes, 2 for voice and 0 for silence. Start sets aboveVor, so a
    // recording that opens in silence reports 0 at its first tick.
    if (above != instance.aboveVor) Post(instance, QL_MSG_VOR, above ? 2 : 0, id);
    instance.aboveVor = above;
    if (!above) samples.clear();  // voice-operated: silence is not recorded
  }
  if (instance.settings.dwEosTime != 0) {
    // Silence is a low peak or a level under the VOR threshold. Each silent tick adds 10 ms, so an
    // dwEosTime of 1000 needs 100 in a row; eosSent then holds back repeats until sound returns.
    if (peak < kSilenceLevel || meter < static_cast<int>(vor)) {
      instance.silentMs += kTickMs;
      if (instance.silentMs >= instance.settings.dwEosTime && !instance.eosSent) {
        Post(instance, QL_MSG_EOS, 1, id);
        instance.eosSent = true;
      }
    } else {
      instance.silentMs = 0;
      instance.eosSent = false;
    }
  }

  bool disk_full = false;
  // All bits set stands for an unlimited disk, and the whole accounting is skipped.
  if (sim.freeDiskBytes != ~0ULL) {
    // What the samples take on disk in the file's own coding.
    const SoundFormat& format = instance.file.format;
    const double bytes_per_frame =
        format.bytesPerSecond != 0 ? static_cast<double>(format.bytesPerSecond) / format.rate : 2.0;
    // PCM at 32000 bytes a second and 16 kHz takes 2 bytes a frame, so 100 free bytes fit 50
    // samples. A format of 2400 bytes a second at that rate takes 0.15.
    const auto fits = static_cast<ULONGLONG>(static_cast<double>(sim.freeDiskBytes) / bytes_per_frame);
    if (samples.size() > fits) {
      samples.resize(static_cast<std::size_t>(fits));
      disk_full = true;
    }
    // Rounded up, so part of a byte costs a whole one. The rounding can exceed what is free, and
    // the min below keeps the unsigned count from wrapping.
    const auto used =
        static_cast<ULONGLONG>(std::ceil(static_cast<double>(samples.size()) * bytes_per_frame));
    sim.freeDiskBytes -= std::min(sim.freeDiskBytes, used);
    // Using up the last byte counts as full at once, even though all samples of this tick fitted.
    if (sim.freeDiskBytes == 0) disk_full = true;
  }
  // Spread last, so the disk limit and the position below count frames, whatever the number of
  // channels.
  const std::vector<std::int16_t> frames = Spread(samples, instance.file.sound.channels());
  if (instance.insert) {
    instance.file.sound.Insert(instance.position, frames);
  } else {
    instance.file.sound.Overwrite(instance.position, frames);
  }
  instance.position += samples.size();
  // Ticks that voice operation silenced add nothing and leave the file unmodified.
  if (!samples.empty()) instance.modified = true;

  // The threshold is in units of 1024 bytes: a setting of 10 warns below 10240. The flag is not
  // reset by Start, so an instance warns once in its life.
  if (!instance.diskWarningSent && sim.freeDiskBytes != ~0ULL &&
      sim.freeDiskBytes < static_cast<ULONGLONG>(instance.settings.dwDiskSpaceWarning) * 1024) {
    Post(instance, QL_MSG_DISKSPACE_WARNING, 0, id);
    instance.diskWarningSent = true;
  }
  ReportProgress(instance, platform::Scheduler::Current().NowMicros(), peak, true);
  // Comes after the samples that still fitted were stored, so they are kept when the recording
  // ends with a failure.
  if (disk_full) {
    Post(instance, QL_MSG_OUT_OF_DISKSPACE, 0, id);
    Finish(instance, MCI_NOTIFY_FAILURE, QLERR_FAILURE_STOP);
  }
}

void AudioDriverCore::TickWind(AudioInstance& instance, std::size_t budget) {
  // At the default speed of 5, a budget of 160 samples moves the position by 1600, ten times real
  // time. The lower limit of 1 keeps a speed of 0 from never arriving.
  const std::size_t step = budget * std::max<DWORD>(1, instance.settings.dwWindingSpeed) * 2;
  if (instance.windTarget > instance.position) {
    instance.position = std::min(instance.windTarget, instance.position + step);
  } else {
    // The step is limited to the remaining distance, so the position stops exactly on the target,
    // which the test for the end relies on.
    instance.position = instance.position - std::min(instance.position - instance.windTarget, step);
  }
  ReportProgress(instance, platform::Scheduler::Current().NowMicros(), -1, false);
  if (instance.position == instance.windTarget) Finish(instance, MCI_NOTIFY_SUCCESSFUL, 0);
}

void AudioDriverCore::Finish(AudioInstance& instance, WPARAM how, DWORD error) {
  platform::Scheduler::Current().Cancel(instance.tick);
  instance.tick = 0;
  // Read before the action is cleared, since StatusChange needs to know whether the input or the
  // output device was in use.
  const bool input = instance.action == Action::kRecord;
  instance.action = Action::kNone;
  // Stays readable through MCI_STATUS until the next Start sets it to 0.
  instance.lastNotifyError = error;
  const LPARAM id = static_cast<LPARAM>(instance.id);
  Post(instance, QL_MSG_POSITION, instance.PositionMs(), id);
  Post(instance, QL_MSG_LENGTH, instance.LengthMs(), id);
  StatusChange(instance, MCI_STOP, input);
  // The flag is cleared as it is read, so a command given with MCI_NOTIFY gets one notification.
  // It follows the final position, length and status change messages.
  if (std::exchange(instance.notify, false)) Post(instance, MM_MCINOTIFY, how, id);
}

void AudioDriverCore::StatusChange(AudioInstance& instance, UINT command, bool input) {
  const int element = input ? instance.inputDevice : instance.outputDevice;
  // The shared record is filled before the message is posted, so a receiver that asks
  // StatusChangeInfo finds this change. The device number is given as text there and as a number
  // in the message.
  statusChange_ = {};
  statusChange_.dwCommand = command;
  std::snprintf(statusChange_.szElementName, sizeof statusChange_.szElementName, "%d", element);
  Post(instance, QL_MSG_STATUS_CHANGE, command, static_cast<LPARAM>(element));
}

}  // namespace qlaudiodrv
