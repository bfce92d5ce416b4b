// qlx dictate OUT.wav: records a dictation through the audio control, as a
// client application would, on the simulated drivers, in one of the
// control's audio formats (--format, 16-bit PCM at 16 kHz unless given). The
// microphone hears a sound file (--from: WAV, or DSS, MP3 and WMA read by the
// sound-file library) or a generated voice; the recording runs in virtual
// time unless --realtime is given; --events prints the control's events. The
// name the file is saved under is the one the control makes of OUT.wav (with the
// extension of the file's kind); it is checked before anything is recorded.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "audio/controls/qlaudio/CQlXAudHelper.h"
#include "audio/controls/qlaudio/CQlXHelper.h"
#include "audio/controls/qlaudio/QlAudioInterfaces.h"
#include "platform/audiodrv/AudioDriverSimulation.h"
#include "platform/audiodrv/WaveStore.h"
#include "platform/com/com_ptr.h"
#include "platform/com/hresult.h"
#include "platform/msgloop/clock.h"
#include "platform/msgloop/scheduler.h"
#include "platform/system/win_file.h"
#include "platform/system/win_path.h"
#include "platform/system/win_text.h"
#include "snxapi/snxapi.h"
#include "tools/commands.h"

extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out);

namespace qlx {
namespace {

struct DictateOptions {
  std::string output;
  std::string from;
  QlXAudioFormat format = qlxPCM16Bit16kHzMono;
  double seconds = 5;
  bool overwrite = false;
  bool realtime = false;
  bool events = false;
};

// Receives the control's events and prints them, one line each.
class EventPrinter final : public IDispatch {
 public:
  explicit EventPrinter(std::ostream* out) : out_(out) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID__DQlAudioEvents) {
      *object = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override { return --references_; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count != nullptr) *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    if (out_ == nullptr) return S_OK;
    const char* name = CQlXHelper::GetEventName(id);
    *out_ << platform::Scheduler::Current().NowMicros() / 1000 << " ms  "
          << (name != nullptr ? name : "event");
    // Arguments come last first, as Invoke passes them.
    for (UINT i = params != nullptr ? params->cArgs : 0; i > 0; --i)
      *out_ << ' ' << Text(params->rgvarg[i - 1], id);
    *out_ << '\n';
    return S_OK;
  }

 private:
  static std::string Text(const VARIANT& v, DISPID id) {
    if (v.vt == VT_BSTR) return "\"" + platform::Utf8FromBstr(v.bstrVal) + "\"";
    const long value = v.vt == VT_I2 ? v.iVal : v.lVal;
    if (id == DISPID_EVENT_AUD_STATE) {
      char name[64];
      return CQlXHelper::GetAudioStateName(static_cast<std::int32_t>(value), name, sizeof name);
    }
    if (id == DISPID_EVENT_AUD_ERROR) {
      char name[64];
      return CQlXAudHelper::GetErrorName(static_cast<std::int32_t>(value), name, sizeof name);
    }
    return std::to_string(value);
  }

  std::ostream* out_;
  ULONG references_ = 1;
};

constexpr Option kOptionRows[] = {
    {"format", 0, "NAME",
     "record in this audio format of the control, named without its qlx prefix in any case "
     "(default PCM16Bit16kHzMono)"},
    {"from", 0, "FILE",
     "the microphone hears this sound file: WAV in any coding the driver decodes, DSS, MP3 or WMA "
     "(default: a voice of tones and pauses)"},
    {"seconds", 0, "N", "record N seconds (default 5, at most 36000)"},
    {"insert", 0, "", "record in insert mode (the default)"},
    {"overwrite", 0, "", "record in overwrite mode"},
    {"realtime", 0, "", "record on the machine's clock instead of in virtual time"},
    {"events", 0, "", "print the control's events on standard output"},
};

// The refusal of a format name, with the names there are, as they are given
// here: without the "qlx" every member's name starts with.
std::string FormatUsage(const std::string& given) {
  std::string text = "unknown format '" + given + "'; one of:";
  for (const char* name : CQlXHelper::AudioFormatNames()) text += " " + std::string(name).substr(3);
  return text;
}

int ParseOptions(Context& ctx, const Arguments& args, DictateOptions& options) {
  options.output = args.operands()[0];
  if (const std::string* from = args.Value("from")) options.from = *from;
  if (const std::string* format = args.Value("format")) {
    std::int32_t value = 0;
    if (!CQlXHelper::FindAudioFormat(format->c_str(), value)) return ctx.Usage(FormatUsage(*format));
    options.format = static_cast<QlXAudioFormat>(value);
  }
  if (const std::string* seconds = args.Value("seconds")) {
    char* end = nullptr;
    options.seconds = std::strtod(seconds->c_str(), &end);
    if (seconds->empty() || *end != '\0' || !(options.seconds > 0) || options.seconds > 36000) {
      return ctx.Usage("--seconds needs a number of seconds (up to 36000)");
    }
  }
  options.overwrite = args.Last({"insert", "overwrite"}) == "overwrite";
  options.realtime = args.Has("realtime");
  options.events = args.Has("events");
  return kExitOk;
}

// A file the sound-file library converts to a PCM WAV file for the
// microphone: DSS, MP3 and WMA by their extension; null for a WAV file.
using Conversion = DWORD (*)(LPCSTR source, LPCSTR destination);

Conversion ConversionOf(const std::string& path) {
  const auto dot = path.find_last_of('.');
  const std::string extension = dot == std::string::npos ? std::string() : path.substr(dot + 1);
  const auto is = [&extension](const char* name) { return _stricmp(extension.c_str(), name) == 0; };
  if (is("dss") || is("ds2")) return [](LPCSTR a, LPCSTR b) { return SNXDSSToWAV(a, b, nullptr, 0); };
  if (is("mp3")) return [](LPCSTR a, LPCSTR b) { return SNXMP3ToWAV(a, b, nullptr, 0, FALSE, 0, 100); };
  if (is("wma")) return [](LPCSTR a, LPCSTR b) { return SNXWMAToWAV(a, b, nullptr, 0, FALSE, 0, 100); };
  return nullptr;
}

// The sound of `path` as the audio driver reads it (every coding the
// platform decodes), through a temporary PCM WAV file for what the library
// converts; the temporary goes again.
bool ReadSound(const std::string& path, qlaudiodrv::SoundFile& sound) {
  // The driver and the library take names in the ANSI code page, as the A
  // functions do.
  const std::string ansi = platform::AnsiFromUtf8(path);
  const Conversion conversion = ConversionOf(path);
  if (conversion == nullptr) return qlaudiodrv::LoadSoundFile(ansi, sound) == 0;
  char folder[MAX_PATH] = {}, temporary[MAX_PATH] = {};
  if (GetTempPathA(sizeof folder, folder) == 0 || GetTempFileNameA(folder, "qlx", 0, temporary) == 0)
    return false;
  const bool read =
      conversion(ansi.c_str(), temporary) == SNX_OK && qlaudiodrv::LoadSoundFile(temporary, sound) == 0;
  DeleteFileA(temporary);
  return read;
}

// What the microphone hears: the given recording (its channels mixed), or
// sentences of tone with pauses between them.
int SetUpMicrophone(Context& ctx, const DictateOptions& options) {
  AudioDriverSimulation& sim = GetAudioDriverSimulation();
  sim.Reset();
  if (options.from.empty()) {
    for (int sentence = 0; sentence < 100; ++sentence)
      sim.microphone.push_back({static_cast<std::int16_t>(sentence % 2 ? 0 : 9000), 1200});
    return kExitOk;
  }
  qlaudiodrv::SoundFile file;
  if (!ReadSound(options.from, file)) return ctx.Fail(options.from, "not a sound file qlx can read");
  sim.microphoneSamples = qlaudiodrv::MixedToMono(file.sound.ReadAll(), file.sound.channels());
  sim.microphoneRate = file.format.rate;
  return kExitOk;
}

// "could not save sound file (qlxaudCouldNotSaveSoundFile)": the words of a
// control error are its name's; the general COM errors have texts of their own.
std::string ErrorText(HRESULT result) {
  char buffer[64];
  const std::string name = CQlXAudHelper::GetErrorName(result, buffer, sizeof buffer);
  if (const char* text = platform::HResultText(result)) {
    std::string words(text);
    if (!words.empty() && words.back() == '.') words.pop_back();
    return words + " (" + name + ")";
  }
  std::string_view rest(name);
  if (rest.substr(0, 6) != "qlxaud") return name;
  rest.remove_prefix(6);
  std::string words;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const auto c = static_cast<unsigned char>(rest[i]);
    const bool upper = std::isupper(c) != 0;
    const bool next_lower = i + 1 < rest.size() && std::islower(static_cast<unsigned char>(rest[i + 1])) != 0;
    const bool previous_upper = i > 0 && std::isupper(static_cast<unsigned char>(rest[i - 1])) != 0;
    // A word starts at a capital that follows a small letter or begins a
    // word after an abbreviation ("MCIUnspecific").
    if (i > 0 && upper && (!previous_upper || next_lower)) words += ' ';
    words += upper && next_lower ? static_cast<char>(std::tolower(c)) : static_cast<char>(c);
  }
  return words + " (" + name + ")";
}

class Dictation {
 public:
  Dictation(Context& ctx, const DictateOptions& options) : ctx_(ctx), options_(options) {}

  int Run() {
    platform::ComPtr<IClassFactory> factory;
    if (FAILED(
            DllGetClassObject(CLSID_QlAudio, IID_IClassFactory, reinterpret_cast<void**>(factory.Put())))) {
      return ctx_.Fail("", "the audio control is not available");
    }
    if (FAILED(factory->CreateInstance(nullptr, IID_IQlAudio, reinterpret_cast<void**>(audio_.Put())))) {
      return ctx_.Fail("", "the audio control cannot be created");
    }
    Advise();
    const int status = Record();
    Unadvise();
    audio_->Deinitialize();
    return status;
  }

 private:
  bool Step(HRESULT result, const char* what) {
    if (SUCCEEDED(result)) return true;
    ctx_.Fail(options_.output, std::string(what) + " failed: " + ErrorText(result));
    return false;
  }

  int Record() {
    if (!Step(audio_->Initialize(), "Initialize")) return kExitFailed;
    if (!Step(audio_->put_AudioFormat(options_.format), "AudioFormat")) return kExitFailed;
    if (!Step(audio_->put_RecordMode(options_.overwrite ? qlxOverwrite : qlxInsert), "RecordMode"))
      return kExitFailed;
    if (!Step(audio_->NewFile(), "NewFile")) return kExitFailed;
    const std::string target = SavedName();
    if (!MaySave(target)) {
      audio_->CloseFile();
      return kExitFailed;
    }
    if (!Step(audio_->Record(), "Record")) return kExitFailed;
    // The recording ends on the clock, which a busy machine may let run on
    // between two steps.
    auto& scheduler = platform::Scheduler::Current();
    const std::uint64_t start = scheduler.NowMicros();
    const auto total = static_cast<std::uint64_t>(options_.seconds * 1e6);
    for (std::uint64_t elapsed = 0; elapsed < total; elapsed = scheduler.NowMicros() - start) {
      scheduler.RunFor(std::min<std::uint64_t>(100, (total - elapsed + 999) / 1000));
      ctx_.Progress(static_cast<int>(std::min(total, scheduler.NowMicros() - start) * 100 / total));
    }
    scheduler.RunPending();
    if (!Step(audio_->Stop(), "Stop")) return kExitFailed;
    scheduler.RunPending();
    LONG length = 0;
    audio_->get_SoundLength(&length);
    platform::BStr name = platform::BStr::FromUtf8(target);
    if (!Step(audio_->SaveFileAs(name.get()), "SaveFileAs")) return kExitFailed;
    if (!Step(audio_->CloseFile(), "CloseFile")) return kExitFailed;
    scheduler.RunPending();
    ctx_.Note(target, "recorded " + std::to_string(length) + " ms");
    return kExitOk;
  }

  // The name the control saves the new file under when it is saved as the
  // output: absolute, with the extension of the file's kind when it has none.
  std::string SavedName() {
    platform::BStr temporary;
    audio_->get_FileName(temporary.Put());
    const std::string open_file = temporary.Utf8();
    const auto dot = open_file.find_last_of('.');
    const std::string kind = dot == std::string::npos ? std::string() : open_file.substr(dot + 1);
    const char* extension = _stricmp(kind.c_str(), "ds2") == 0   ? "ds2"
                            : _stricmp(kind.c_str(), "dss") == 0 ? "dss"
                                                                 : "wav";
    char completed[MAX_PATH * 2] = {};
    const std::string ansi = platform::AnsiFromUtf8(std::filesystem::absolute(options_.output).string());
    CQlXHelper::CheckSoundFileName(ansi.c_str(), completed, sizeof completed, extension);
    return platform::Utf8FromAnsi(completed);
  }

  // Whether the recording may be saved as `target`: a name that exists needs
  // -y, and its folder must be there.
  bool MaySave(const std::string& target) {
    if (target.empty()) {
      ctx_.Fail(options_.output, "not a name a sound file can have");
      return false;
    }
    const std::filesystem::path folder = std::filesystem::path(target).parent_path();
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
      ctx_.Fail(target, "no folder " + folder.string());
      return false;
    }
    return ctx_.MayWrite(target, [](const std::string& p) { return std::filesystem::exists(p); });
  }

  void Advise() {
    platform::ComPtr<IConnectionPointContainer> container;
    if (FAILED(audio_->QueryInterface(IID_IConnectionPointContainer,
                                      reinterpret_cast<void**>(container.Put())))) {
      return;
    }
    if (FAILED(container->FindConnectionPoint(DIID__DQlAudioEvents, point_.Put()))) return;
    point_->Advise(&printer_, &cookie_);
  }

  void Unadvise() {
    if (point_ && cookie_ != 0) point_->Unadvise(cookie_);
  }

  Context& ctx_;
  const DictateOptions& options_;
  platform::ComPtr<IQlAudio> audio_;
  platform::ComPtr<IConnectionPoint> point_;
  DWORD cookie_ = 0;
  EventPrinter printer_{options_.events ? &ctx_.out() : nullptr};
};

}  // namespace

const std::span<const Option> kDictateOptions{kOptionRows};

int RunDictate(Context& ctx, const Arguments& args) {
  DictateOptions options;
  if (const int usage = ParseOptions(ctx, args, options); usage != kExitOk) return usage;
  if (const int status = SetUpMicrophone(ctx, options); status != kExitOk) return status;
  std::optional<platform::VirtualTimeScope> virtual_time;
  if (!options.realtime) virtual_time.emplace();
  Dictation dictation(ctx, options);
  const int status = dictation.Run();
  platform::Scheduler::Current().DiscardPending();
  return status;
}

}  // namespace qlx
