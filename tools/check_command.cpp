// qlx check FILE: runs the sound quality check over a recording and tells
// whether it is good enough to transcribe. PCM WAV files are checked as they
// are; coded WAV files and DSS files are decoded through the codec stream
// layer first. Every measure is printed on a line of its own, then the
// verdict; --json prints the same as one JSON object.
//
// Exit status: 0 the recording passes, 3 it fails the check, 2 it could not
// be checked, 1 wrong usage.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "codecs/QlAcmDriver.h"
#include "platform/system/win_file.h"
#include "platform/system/win_path.h"
#include "signal/quality/sr_operator_results.h"
#include "signal/quality/sr_sound_quality_check.h"
#include "snxapi/dss_file.h"
#include "snxapi/intconv.h"
#include "snxapi/internal.h"
#include "snxapi/snx_error.h"
#include "snxapi/wav_file.h"
#include "tools/commands.h"
#include "tools/snx_call.h"

namespace qlx {
namespace {

constexpr int kExitCheckFailed = 3;
// Bytes of PCM a read: whole samples of any size.
constexpr DWORD kPcmChunk = 65536;

// The sound-file library's default quality limits: SNR 20 dB, clipping 1 %,
// constant passages 1 %, signal level 56 dB, distortion 1.5.
constexpr SRQualityThresholds kLimits{20, 1.0, 1.0, 56, 1.5};

// A failure that leaves the file unchecked, in words.
struct Unchecked : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Where the PCM comes from: a PCM WAV file's data, or coded data decoded.
class PcmSource {
 public:
  virtual ~PcmSource() = default;
  // Mono PCM of 8 or 16 bits.
  const WAVEFORMATEX& Format() const { return pcm_; }
  // The next PCM bytes into `out`; false at the end.
  virtual bool Next(std::vector<BYTE>& out) = 0;
  // How much of the input is read, 0 to 100.
  virtual int Percent() const = 0;

 protected:
  WAVEFORMATEX pcm_{};
};

// Decodes coded bytes into PCM through a stream of the codec layer.
class Decoder {
 public:
  explicit Decoder(const std::vector<BYTE>& coded_format) : coded_(coded_format) {
    auto* source = reinterpret_cast<WAVEFORMATEX*>(coded_.data());
    std::vector<BYTE> suggested(256, 0);
    ECodecType engine = CODEC_TYPE_ACM;
    const DWORD suggest = suggest_conv_format(source, reinterpret_cast<WAVEFORMATEX*>(suggested.data()),
                                              static_cast<DWORD>(suggested.size()), &engine);
    if (suggest != SNX_OK)
      throw Unchecked("no decoder for format tag " + Hex(source->wFormatTag, 4) + " here");
    std::memcpy(&pcm_, suggested.data(), sizeof pcm_);
    pcm_.cbSize = 0;
    if (pcm_.wFormatTag != WAVE_FORMAT_PCM) {
      throw Unchecked("format tag " + Hex(source->wFormatTag, 4) + " does not decode to PCM here");
    }
    stream_.eEngine = engine;
    const MMRESULT opened =
        AcmSyncStreamOpen(&stream_.hStream, source, &pcm_, ACM_STREAMOPENF_NONREALTIME, engine);
    if (opened != MMSYSERR_NOERROR) {
      stream_.hStream = nullptr;
      throw Unchecked("format tag " + Hex(source->wFormatTag, 4) + " cannot be decoded here (codec error " +
                      std::to_string(opened) + ")");
    }
  }
  ~Decoder() {
    if (stream_.hStream != nullptr) AcmStreamClose(stream_.hStream, stream_.engine());
  }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  const WAVEFORMATEX& Pcm() const { return pcm_; }

  void Decode(const BYTE* coded, DWORD size, std::vector<BYTE>& out) {
    out.clear();
    if (size == 0) return;
    DWORD room = 0;
    if (size_conv_stream(XFMT_PCM_CONV, size, &room, nullptr, &stream_, nullptr) != SNX_OK) {
      throw Unchecked("the decoder cannot size its output");
    }
    out.resize(room);
    DWORD produced = 0;
    const DWORD code = process_single_stream(XFMT_PCM_CONV, coded, size, out.data(), room, &produced, nullptr,
                                             &stream_, nullptr);
    if (code != SNX_OK) throw Unchecked("decoding failed: " + CodeText(code));
    out.resize(produced);
  }

 private:
  std::vector<BYTE> coded_;
  WAVEFORMATEX pcm_{};
  ConvStream stream_;
};

class WavSource final : public PcmSource {
 public:
  explicit WavSource(const std::string& path) {
    const DWORD opened = snx::RaisedCode([&] { wav_.open_file(path.c_str(), 0); });
    if (opened != SNX_OK) throw Unchecked("cannot read the WAV file: " + CodeText(opened));
    total_ = wav_.get_data_size();
    const WAVEFORMATEX& format = *wav_.get_format();
    if (format.wFormatTag == WAVE_FORMAT_PCM) {
      pcm_ = format;
      pcm_.cbSize = 0;
      chunk_ = kPcmChunk;
      return;
    }
    const auto* bytes = reinterpret_cast<const BYTE*>(wav_.get_format());
    decoder_ = std::make_unique<Decoder>(std::vector<BYTE>(bytes, bytes + wav_.get_format_size()));
    pcm_ = decoder_->Pcm();
    // A quarter of a second a call, whole blocks: the built-in Speex stream
    // takes at most 2000 bytes at once.
    const DWORD quarter = std::min<DWORD>(format.nAvgBytesPerSec / 4, kPcmChunk);
    chunk_ = std::max<DWORD>(format.nBlockAlign, quarter / format.nBlockAlign * format.nBlockAlign);
  }

  bool Next(std::vector<BYTE>& out) override {
    std::vector<BYTE>& into = decoder_ == nullptr ? out : coded_;
    into.resize(chunk_);
    DWORD read = 0;
    const DWORD code = snx::RaisedCode([&] { read = wav_.read_data(into.data(), chunk_); });
    if (code != SNX_OK) throw Unchecked("reading the data failed: " + CodeText(code));
    into.resize(read);
    done_ += read;
    if (read == 0) return false;
    if (decoder_ != nullptr) decoder_->Decode(coded_.data(), read - read % BlockAlign(), out);
    return true;
  }

  int Percent() const override { return total_ == 0 ? 100 : static_cast<int>(done_ * 100 / total_); }

 private:
  DWORD BlockAlign() const { return std::max<WORD>(wav_.get_format()->nBlockAlign, 1); }

  CWavFile wav_;
  std::unique_ptr<Decoder> decoder_;
  std::vector<BYTE> coded_;
  DWORD chunk_ = 0;
  unsigned long long total_ = 0;
  unsigned long long done_ = 0;
};

class DssSource final : public PcmSource {
 public:
  explicit DssSource(const std::string& path) {
    const DWORD opened = dss_.create_file(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, TRUE);
    if (opened != SNX_OK) throw Unchecked("cannot read the DSS file: " + CodeText(opened));
    std::vector<BYTE> format(sizeof(WAVEFORMATEX) + 64, 0);
    const DWORD read =
        dss_.read_format(reinterpret_cast<WAVEFORMATEX*>(format.data()), static_cast<DWORD>(format.size()));
    if (read != SNX_OK) throw Unchecked("the DSS file names no coding: " + CodeText(read));
    decoder_ = std::make_unique<Decoder>(format);
    pcm_ = decoder_->Pcm();
    total_ = dss_.get_total_nr_of_frames();
  }

  bool Next(std::vector<BYTE>& out) override {
    coded_.clear();
    BYTE unit[DSS_MAX_BLOCKALIGN];
    // Some 250 frames, up to 10 s, a pass.
    for (int i = 0; i < 250; ++i) {
      DWORD align = 0, size = 0;
      BYTE id = 0;
      DWORD end = 0;
      const DWORD code =
          snx::RaisedCode([&] { end = dss_.transfer_from_file_to_buffer(unit, &align, &size, &id); });
      if (code != SNX_OK) throw Unchecked("the frames stop early: " + CodeText(code));
      if (end != 0) break;
      coded_.insert(coded_.end(), unit, unit + std::min<DWORD>(align, DSS_MAX_BLOCKALIGN));
      ++done_;
    }
    if (coded_.empty()) return false;
    decoder_->Decode(coded_.data(), static_cast<DWORD>(coded_.size()), out);
    return true;
  }

  int Percent() const override {
    return total_ == 0 ? 100 : static_cast<int>(std::min<unsigned long long>(done_ * 100 / total_, 100));
  }

 private:
  CDssFile dss_;
  std::unique_ptr<Decoder> decoder_;
  std::vector<BYTE> coded_;
  unsigned long long total_ = 0;
  unsigned long long done_ = 0;
};

bool LooksLikeDss(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char head[4] = {};
  in.read(head, 4);
  return in.gcount() == 4 && std::memcmp(head + 1, "dss", 3) == 0;
}

// The library takes names in the ANSI code page, as the A functions do.
std::unique_ptr<PcmSource> OpenSource(const std::string& path) {
  std::string ansi;
  if (!platform::AnsiFromUtf8(path, &ansi)) throw Unchecked("the name has characters outside code page 1252");
  if (LooksLikeDss(path)) return std::make_unique<DssSource>(ansi);
  return std::make_unique<WavSource>(ansi);
}

// The check: the standard chain with a constant-pass detector at its head.
SRQualitySummary CheckPcm(Context& ctx, PcmSource& source) {
  const WAVEFORMATEX& pcm = source.Format();
  if (pcm.nChannels != 1) {
    throw Unchecked("the check takes mono recordings; this one has " + std::to_string(pcm.nChannels) +
                    " channels");
  }
  if (pcm.wBitsPerSample != 8 && pcm.wBitsPerSample != 16) {
    throw Unchecked("the check takes 8- or 16-bit samples; these have " + std::to_string(pcm.wBitsPerSample) +
                    " bits");
  }
  bool accepted = false;
  SRSoundQualityCheck check(&accepted, SRAudioFormat(pcm), 0, false);
  if (!accepted) throw Unchecked("the check refuses the format");
  SRProcessingList list = {{SQC_CONSTANT_PASS_DETECTOR, 0}};
  for (const SRProcessingEntry& entry : check.GetProcessingList()) list.push_back(entry);
  check.SetProcessingList(list);
  check.SetThresholds(kLimits);

  std::vector<BYTE> bytes;
  ctx.Progress(0);
  while (source.Next(bytes)) {
    const auto n = static_cast<std::int32_t>(bytes.size());
    check.Process(bytes.data(), &n, false);
    ctx.Progress(source.Percent());
  }
  const std::int32_t none = 0;
  check.Process(nullptr, &none, true);
  ctx.Progress(100);
  SRQualitySummary summary;
  if (!check.GetSummary(summary)) throw Unchecked("the check gave no summary");
  return summary;
}

enum class State { kOk, kFail, kNotMeasured, kNotJudged };

struct Measure {
  const char* name;
  std::string value;  // as printed, with its unit
  std::string json_value;
  std::string limit;  // empty when not judged
  std::string json_limit;
  State state;
};

std::string Fixed(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// JSON has no NaN: a value that is not a number is null.
std::string JsonNumber(double value) {
  return value == value ? Fixed(value) : "null";
}

State Judged(bool ok) {
  return ok ? State::kOk : State::kFail;
}

const char* LimiterText(std::int32_t state) {
  switch (state) {
    case SRLimiterDResult::kShort:
      return "short";
    case SRLimiterDResult::kOk:
      return "ok";
    case SRLimiterDResult::kLimited:
      return "limited";
    case SRLimiterDResult::kError:
      return "error";
    default:
      return "invalid";
  }
}

std::vector<Measure> Measures(const SRQualitySummary& s) {
  const auto db = [](std::int32_t v) { return std::to_string(v) + " dB"; };
  const auto percent = [](double v) { return Fixed(v) + " %"; };
  // The check judges neither an SNR nor a level of 0 or less, and the
  // clipping detector reports -1 until it has seen a sample.
  const bool have_snr = s.snr > 0;
  const bool have_level = s.signal_level > 0;
  return {
      {"constant passages", percent(s.cp_ratio), JsonNumber(s.cp_ratio), percent(kLimits.max_cp_ratio),
       Fixed(kLimits.max_cp_ratio), Judged(s.cp_ratio <= kLimits.max_cp_ratio)},
      {"snr", db(s.snr), std::to_string(s.snr), db(kLimits.min_snr), std::to_string(kLimits.min_snr),
       have_snr ? Judged(s.snr_ok != 0) : State::kNotMeasured},
      {"clipping", percent(s.clipping), JsonNumber(s.clipping), percent(kLimits.max_clipping),
       Fixed(kLimits.max_clipping), s.clipping < 0.0 ? State::kNotMeasured : Judged(s.clipping_ok != 0)},
      {"signal level", db(s.signal_level), std::to_string(s.signal_level), db(kLimits.min_signal_level),
       std::to_string(kLimits.min_signal_level), have_level ? Judged(s.level_ok != 0) : State::kNotMeasured},
      {"distortion", Fixed(s.distortion), JsonNumber(s.distortion), Fixed(kLimits.max_distortion),
       Fixed(kLimits.max_distortion), Judged(s.distortion <= kLimits.max_distortion)},
      {"silence", percent(s.sil_ratio), JsonNumber(s.sil_ratio), "", "", State::kNotJudged},
      {"noise level", db(s.noise_level), std::to_string(s.noise_level), "", "", State::kNotJudged},
      {"limiter", LimiterText(s.limiter_state), std::string("\"") + LimiterText(s.limiter_state) + "\"", "",
       "", State::kNotJudged},
  };
}

// The measures that fail the verdict: constant passages, SNR and clipping
// each, the signal level and the distortion only both together.
std::vector<std::string> Failing(const std::vector<Measure>& measures) {
  std::vector<std::string> failing;
  std::vector<std::string> level_and_distortion;
  for (const Measure& m : measures) {
    if (m.state != State::kFail) continue;
    const std::string name = m.name;
    if (name == "signal level" || name == "distortion") {
      level_and_distortion.push_back(name);
    } else {
      failing.push_back(name);
    }
  }
  if (level_and_distortion.size() == 2)
    failing.insert(failing.end(), level_and_distortion.begin(), level_and_distortion.end());
  return failing;
}

const char* StateText(State state) {
  switch (state) {
    case State::kOk:
      return "ok";
    case State::kFail:
      return "fail";
    case State::kNotMeasured:
      return "not measured";
    case State::kNotJudged:
      return "not judged";
  }
  return "";
}

std::string Joined(const std::vector<std::string>& names, const char* separator, bool quoted) {
  std::string text;
  for (const std::string& n : names) {
    if (!text.empty()) text += separator;
    text += quoted ? "\"" + n + "\"" : n;
  }
  return text;
}

std::string JsonText(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (u < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", u);
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

void PrintText(std::ostream& out, const std::vector<Measure>& measures,
               const std::vector<std::string>& failing, bool pass) {
  for (const Measure& m : measures) {
    out << m.name << ": " << m.value;
    if (m.state == State::kNotJudged) {
      out << " (not judged)\n";
      continue;
    }
    out << " (limit " << m.limit << ") " << StateText(m.state) << "\n";
  }
  out << "verdict: " << (pass ? "pass" : "fail");
  if (!pass && !failing.empty()) out << " (" << Joined(failing, ", ", false) << ")";
  out << "\n";
}

void PrintJson(std::ostream& out, const std::string& path, const std::vector<Measure>& measures,
               const std::vector<std::string>& failing, bool pass) {
  out << "{\"file\": " << JsonText(path) << ", \"measures\": [";
  for (std::size_t i = 0; i < measures.size(); ++i) {
    const Measure& m = measures[i];
    out << (i == 0 ? "" : ", ") << "{\"name\": \"" << m.name << "\", \"value\": " << m.json_value;
    if (!m.json_limit.empty()) out << ", \"limit\": " << m.json_limit;
    out << ", \"result\": \"" << StateText(m.state) << "\"}";
  }
  out << "], \"verdict\": \"" << (pass ? "pass" : "fail") << "\", \"failing\": ["
      << Joined(failing, ", ", true) << "]}\n";
}

constexpr Option kOptionRows[] = {
    {"json", 0, "", "print the measures and the verdict as one JSON object"},
};

}  // namespace

const std::span<const Option> kCheckOptions{kOptionRows};

int RunCheck(Context& ctx, const Arguments& args) {
  const bool json = args.Has("json");
  const std::string& path = args.operands()[0];
  SRQualitySummary summary;
  try {
    const std::unique_ptr<PcmSource> source = OpenSource(path);
    summary = CheckPcm(ctx, *source);
  } catch (const Unchecked& e) {
    return ctx.Fail(path, std::string("not checked: ") + e.what());
  } catch (const std::exception& e) {
    // The check's stages refuse formats they cannot measure (a rate too low
    // for their frames).
    return ctx.Fail(path, std::string("not checked: the check cannot measure this recording: ") + e.what());
  }
  const std::vector<Measure> measures = Measures(summary);
  const std::vector<std::string> failing = Failing(measures);
  const bool pass = summary.overall != 0;
  if (json) {
    PrintJson(ctx.out(), path, measures, failing, pass);
  } else {
    PrintText(ctx.out(), measures, failing, pass);
  }
  return pass ? kExitOk : kExitCheckFailed;
}

}  // namespace qlx
