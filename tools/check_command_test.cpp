/*
 * Runs the check command in process through the tool's own entry point and judges it by exit
 * status and captured output. A typical test builds samples, wraps them as a sound file in a
 * scratch folder, passes the path to the command and searches the printed text. The speech
 * recordings start from one synthesised voice, to which noise, gain or a flat passage is added so
 * that a chosen measure fails. Tests that need the voice skip when it is empty, which has to
 * happen before any noise is mixed in. The remaining tests use silence, made-up bytes or no file
 * at all.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "codecs/QlAcmDriver.h"
#include "codecs/speech_test_util.h"
#include "snxapi/dss_test_util.h"
#include "snxapi/snx_test_util.h"
#include "snxapi/wav_test_util.h"
#include "tools/cli.h"

namespace qlx {
namespace {

using snx_test::Bytes;
using ::testing::HasSubstr;
using ::testing::Not;
using Samples = std::vector<std::int16_t>;

// Repeats the command's own constant, which sits in an unnamed namespace and cannot be reached
// from here; the two have to change together.
constexpr int kExitCheckFailed = 3;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// The last argument tells Run that it is not writing to a terminal, which keeps progress text out
// of `err`. The progress test calls Run itself to pass true.
Outcome Qlx(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = Run(args, out, err, false);
  return {status, out.str(), err.str()};
}

// Low byte first, as WAV data is stored. Going through the unsigned type keeps the two's
// complement bits for the mask and the shift: -2 becomes 0xFFFE and is written as FE FF.
Bytes Le16(const Samples& samples) {
  Bytes bytes;
  bytes.reserve(samples.size() * 2);
  for (const std::int16_t s : samples) {
    const auto u = static_cast<std::uint16_t>(s);
    bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(u >> 8));
  }
  return bytes;
}

// The rate is fixed at 16000 and `data` goes in as it is, so the caller supplies bytes that
// already match `channels` and `bits`.
Bytes PcmWav(const Bytes& data, std::uint16_t channels = 1, std::uint16_t bits = 16) {
  return snx_test::Riff("WAVE", {snx_test::Fmt(1, channels, 16000, bits), snx_test::Chunk("data", data)});
}

// Limits before narrowing, so that a loud sample flattens at the rail instead of wrapping to the
// other sign: 40000 becomes 32767, not -25536.
std::int16_t Clamped(double v) {
  return static_cast<std::int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0)));
}

// The level of the speech's loud frames: the RMS amplitude of the 10 ms
// frame at the 90th percentile of frame energies, where a level meter's
// reading of speech stands.
double LoudLevel(const Samples& x) {
  std::vector<double> energies;
  // 160 samples are 10 ms at 16 kHz. An incomplete frame at the end is left out, which keeps each
  // energy a mean over the same count.
  for (std::size_t at = 0; at + 160 <= x.size(); at += 160) {
    double e = 0.0;
    for (std::size_t i = at; i < at + 160; ++i) e += static_cast<double>(x[i]) * x[i];
    energies.push_back(e / 160.0);
  }
  std::sort(energies.begin(), energies.end());
  // With 100 frames this takes index 90 of the sorted energies. The index stays below the size for
  // one frame or more, so the input must hold at least 160 samples.
  return std::sqrt(energies[energies.size() * 9 / 10]);
}

// White Gaussian noise `db` below the speech's loud level added to it.
Samples WithNoise(const Samples& speech, double db, unsigned seed) {
  // A fixed seed gives the same noise on each run with the same standard library, so a verdict
  // does not change from run to run.
  std::mt19937 random(seed);
  // The exponent divides by 20 because the level is an amplitude, not a power: 15 dB below gives a
  // deviation of about 0.178 times the loud level, 60 dB below gives 0.001 times.
  std::normal_distribution<double> noise(0.0, LoudLevel(speech) * std::pow(10.0, -db / 20.0));
  Samples out(speech.size());
  for (std::size_t i = 0; i < speech.size(); ++i) out[i] = Clamped(speech[i] + noise(random));
  return out;
}

// The synthesised voice with a microphone's noise floor 60 dB below it: the
// voice alone pauses in exact zeros, which no microphone gives and which the
// check rightly counts as constant passages.
const Samples& CleanSpeech() {
  // Built on the first call and shared by later ones. An empty voice is passed on empty, since
  // LoudLevel needs at least one frame; callers can therefore test this result for the skip as
  // well.
  static const Samples clean = [] {
    const Samples& voice = codec_test::Speech16k();
    return voice.empty() ? voice : WithNoise(voice, 60.0, 1);
  }();
  return clean;
}

// `make` is a function so that the samples are built inside the test body, after the skip. Each
// entry of `lines` is searched for anywhere in the output, in no particular order.
struct Recording {
  const char* name;
  std::function<Samples()> make;
  int status;
  const char* verdict;
  std::vector<std::string> lines;
};

class CheckRecordings : public testing::TestWithParam<Recording> {};

TEST_P(CheckRecordings, GiveTheirVerdict) {
  if (codec_test::Speech16k().empty()) GTEST_SKIP() << "espeak-ng or sox missing (scripts/install-deps)";
  const Recording& r = GetParam();
  snx_test::ScratchFolder dir;
  const std::string path = dir.File("recording.wav");
  snx_test::WriteAll(path, PcmWav(Le16(r.make())));
  const Outcome o = Qlx({"check", path});
  EXPECT_EQ(o.status, r.status) << o.out << o.err;
  // The line breaks at both ends pin the whole verdict line: "fail (snr)" does not match when a
  // second measure is listed beside it.
  EXPECT_THAT(o.out, HasSubstr(std::string("\nverdict: ") + r.verdict + "\n")) << o.out;
  for (const std::string& line : r.lines) EXPECT_THAT(o.out, HasSubstr(line)) << o.out;
  // The text output prints values with %.2f, which would show a value that is not a number as
  // "nan"; the JSON output turns it into null instead.
  EXPECT_THAT(o.out, Not(HasSubstr("nan")));
}

// Expected lines leave out measured values that depend on the voice and pin the limit and result
// instead; a 20 dB limit belongs to the SNR alone. Digital silence gives an SNR and a level of 0
// and a clipping of -1, which count as not measured, so constant passages remain as the one
// failing measure.
INSTANTIATE_TEST_SUITE_P(
    EndToEnd, CheckRecordings,
    testing::Values(Recording{"CleanSpeechPasses",
                              [] { return CleanSpeech(); },
                              kExitOk,
                              "pass",
                              {"constant passages: 0.00 % (limit 1.00 %) ok\n", "(limit 20 dB) ok\n",
                               "(limit 1.00 %) ok\n"}},
                    Recording{"NoiseFifteenDecibelsBelowFailsOnSnr",
                              [] { return WithNoise(codec_test::Speech16k(), 15.0, 2); },
                              kExitCheckFailed,
                              "fail (snr)",
                              {"snr: ", "(limit 20 dB) fail\n"}},
                    Recording{"AmplifiedFourTimesAndClippedFailsOnClipping",
                              [] {
                                Samples loud = CleanSpeech();
                                // Samples above 8191 reach the positive rail: 4 * 9000 is 36000
                                // and becomes 32767. The noise floor is amplified along with the
                                // voice, so the gain itself leaves their ratio alone.
                                for (auto& s : loud) s = Clamped(4.0 * s);
                                return loud;
                              },
                              kExitCheckFailed,
                              "fail (clipping)",
                              {"(limit 1.00 %) fail\n"}},
                    Recording{"LongDigitalSilenceIsReported",
                              [] { return Samples(16000 * 120, 0); },
                              kExitCheckFailed,
                              "fail (constant passages)",
                              {"silence: 100.00 % (not judged)\n", "snr: 0 dB (limit 20 dB) not measured\n",
                               "signal level: 0 dB (limit 56 dB) not measured\n",
                               "clipping: -1.00 % (limit 1.00 %) not measured\n"}},
                    Recording{"AConstantPassageInTheMiddleFails",
                              [] {
                                const Samples& clean = CleanSpeech();
                                Samples cut(clean.begin(),
                                            clean.begin() + static_cast<long>(clean.size() / 2));
                                // Two seconds at the value 1000, between the two halves of the
                                // speech. The passage is constant without being zero, so it shows
                                // that the detector looks for unchanging samples and not just for
                                // digital silence.
                                cut.insert(cut.end(), 16000 * 2, 1000);
                                cut.insert(cut.end(), clean.begin() + static_cast<long>(clean.size() / 2),
                                           clean.end());
                                return cut;
                              },
                              kExitCheckFailed,
                              "fail (constant passages)",
                              {"constant passages: "}}),
    [](const testing::TestParamInfo<Recording>& c) { return c.param.name; });

TEST(QlxCheck, JsonIsOneObjectWithTheSameMeasures) {
  if (codec_test::Speech16k().empty()) GTEST_SKIP() << "espeak-ng or sox missing (scripts/install-deps)";
  snx_test::ScratchFolder dir;
  // The quote marks in the name exercise the escaping of the path in the JSON output.
  const std::string path = dir.File("noisy \"take\".wav");
  // The same noise level and seed as the recording that fails on SNR alone, which is why the
  // failing list below holds one name.
  snx_test::WriteAll(path, PcmWav(Le16(WithNoise(codec_test::Speech16k(), 15.0, 2))));
  const Outcome text = Qlx({"check", path});
  const Outcome json = Qlx({"check", "--json", path});
  EXPECT_EQ(json.status, text.status);
  ASSERT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 1) << json.out;
  EXPECT_EQ(json.out.front(), '{');
  EXPECT_THAT(json.out, HasSubstr("\"file\": \"" + dir.File("noisy \\\"take\\\".wav") + "\""));
  EXPECT_THAT(json.out, HasSubstr("{\"name\": \"snr\", \"value\": "));
  EXPECT_THAT(json.out, HasSubstr(", \"limit\": 20, \"result\": \"fail\"}"));
  EXPECT_THAT(json.out, HasSubstr("\"verdict\": \"fail\", \"failing\": [\"snr\"]}\n"));
  for (const char* name :
       {"constant passages", "clipping", "signal level", "distortion", "silence", "noise level", "limiter"}) {
    EXPECT_THAT(json.out, HasSubstr(std::string("{\"name\": \"") + name + "\"")) << name;
    // The added line break lets the first measure match at the start of a line like the others.
    EXPECT_THAT("\n" + text.out, HasSubstr(std::string("\n") + name + ": ")) << name;
  }
}

// Encodes the clean speech through the codec layer, wraps the result as a WAV file and lets the
// command decode it again.
TEST(QlxCheck, ASpeexWavFileIsDecodedAndChecked) {
  if (codec_test::Speech16k().empty()) GTEST_SKIP() << "espeak-ng or sox missing (scripts/install-deps)";
  WAVEFORMATEX pcm{WAVE_FORMAT_PCM, 1, 16000, 32000, 2, 16, 0};
  std::vector<BYTE> speex(64, 0);
  // The suggestion receives the engine by address and may change it; the later calls on the stream
  // must be given the value it leaves here.
  ECodecType engine = CODEC_TYPE_ACM;
  ASSERT_EQ(AcmFormatWfxSuggest(&pcm, reinterpret_cast<WAVEFORMATEX*>(speex.data()),
                                static_cast<DWORD>(speex.size()), &engine),
            0u);
  auto* format = reinterpret_cast<WAVEFORMATEX*>(speex.data());
  HACMSTREAM encoder = nullptr;
  ASSERT_EQ(AcmSyncStreamOpen(&encoder, &pcm, format, ACM_STREAMOPENF_NONREALTIME, engine), 0u);
  Bytes input = Le16(CleanSpeech());
  // Cuts the input to whole 20 ms frames, 320 samples or 640 bytes each: 1500 bytes would become
  // 1280.
  input.resize(input.size() / 640 * 640);
  DWORD coded_size = 0;
  ASSERT_EQ(AcmStreamSize(encoder, static_cast<DWORD>(input.size()), &coded_size, 0, engine), 0u);
  Bytes coded(coded_size);
  DWORD written = 0;
  ASSERT_EQ(AcmSyncStreamConvert(encoder, input.data(), static_cast<DWORD>(input.size()), coded.data(),
                                 coded_size, &written, engine),
            0u);
  ASSERT_EQ(AcmStreamClose(encoder, engine), 0u);
  // The size asked for beforehand is room, not the result; without this cut, unused bytes would
  // end up in the file as coded data.
  coded.resize(written);

  Bytes fmt = snx_test::Fmt(format->wFormatTag, 1, format->nSamplesPerSec, format->wBitsPerSample,
                            18 + format->cbSize);
  // Overwrites the chunk's body, behind its 8 bytes of id and size, with the encoder's format: 18
  // bytes of WAVEFORMATEX and the cbSize extra bytes that follow it. The chunk was made that long
  // above.
  std::copy(speex.begin(), speex.begin() + 18 + format->cbSize, fmt.begin() + 8);
  snx_test::ScratchFolder dir;
  const std::string path = dir.File("speex.wav");
  snx_test::WriteAll(path, snx_test::Riff("WAVE", {fmt, snx_test::Chunk("data", coded)}));
  const Outcome o = Qlx({"check", path});
  EXPECT_EQ(o.status, kExitOk) << o.out << o.err;
  EXPECT_THAT(o.out, HasSubstr("verdict: pass"));
}

// Each refusal has to give the status for an unchecked file, distinct from that of a recording
// that fails the check.
TEST(QlxCheck, WhatCannotBeCheckedHasItsExitStatus) {
  snx_test::ScratchFolder dir;
  const Outcome missing = Qlx({"check", dir.File("none.wav")});
  EXPECT_EQ(missing.status, kExitFailed);
  EXPECT_THAT(missing.err, HasSubstr("none.wav"));
  EXPECT_TRUE(missing.out.empty());

  // No sound-file header at all. Bytes 1 to 3 are not "dss", so the name is handed to the WAV
  // reader, which has to refuse it.
  snx_test::WriteAll(dir.File("text.wav"), Bytes(100, 'x'));
  EXPECT_EQ(Qlx({"check", dir.File("text.wav")}).status, kExitFailed);

  snx_test::WriteAll(dir.File("stereo.wav"), PcmWav(Bytes(6400, 0), 2));
  const Outcome stereo = Qlx({"check", dir.File("stereo.wav")});
  EXPECT_EQ(stereo.status, kExitFailed);
  EXPECT_THAT(stereo.err, HasSubstr("mono"));

  // The tag is PCM and there is one channel, so the file gets as far as the sample size test; 4800
  // bytes are 1600 whole 24-bit samples.
  snx_test::WriteAll(dir.File("wide.wav"), snx_test::Riff("WAVE", {snx_test::Fmt(1, 1, 16000, 24),
                                                                   snx_test::Chunk("data", Bytes(4800, 0))}));
  const Outcome wide = Qlx({"check", dir.File("wide.wav")});
  EXPECT_EQ(wide.status, kExitFailed);
  EXPECT_THAT(wide.err, HasSubstr("24 bits"));

  // A coding without a decoder here.
  Bytes odd = snx_test::Fmt(0x1234, 1, 16000, 0, 18);
  // nBlockAlign lies at offset 12 of WAVEFORMATEX and nAvgBytesPerSec at 8, both behind the 8-byte
  // chunk header; the low byte comes first.
  odd[8 + 12] = 20;   // block align
  odd[8 + 8] = 0x10;  // some bytes a second
  snx_test::WriteAll(dir.File("odd.wav"),
                     snx_test::Riff("WAVE", {odd, snx_test::Chunk("data", Bytes(2000, 1))}));
  const Outcome unknown = Qlx({"check", dir.File("odd.wav")});
  EXPECT_EQ(unknown.status, kExitFailed) << unknown.out << unknown.err;
  EXPECT_THAT(unknown.err, HasSubstr("not checked: no decoder for format tag 0x1234"));
  EXPECT_TRUE(unknown.out.empty());
}

TEST(QlxCheck, ADssFileIsDecodedAndChecked) {
  snx_test::ScratchFolder dir;
  const std::string path = dir.File("a.dss");
  snx_test::WriteAll(path, snx_test::DssFile(1, 40));
  const Outcome o = Qlx({"check", path});
  // Either verdict will do: what counts is that the frames were decoded and measured. The file is
  // recognised by its first bytes, not by its extension.
  EXPECT_TRUE(o.status == kExitOk || o.status == kExitCheckFailed) << o.out << o.err;
  EXPECT_THAT(o.out, HasSubstr("\nverdict: "));
  EXPECT_THAT(o.out, HasSubstr("constant passages: "));
}

TEST(QlxCheck, AnALawFileMadeBySoxIsDecodedAndPasses) {
  if (CleanSpeech().empty()) GTEST_SKIP() << "espeak-ng or sox missing (scripts/install-deps)";
  snx_test::ScratchFolder dir;
  const std::string pcm = dir.File("clean.wav"), alaw = dir.File("alaw.wav");
  snx_test::WriteAll(pcm, PcmWav(Le16(CleanSpeech())));
  // The single quotes protect the paths from the shell, so the scratch folder's name must not
  // contain one. Resampling to 8000 also takes the check through a second rate.
  const std::string command = "sox -q '" + pcm + "' -e a-law -r 8000 '" + alaw + "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const Outcome o = Qlx({"check", alaw});
  EXPECT_EQ(o.status, kExitOk) << o.out << o.err;
  EXPECT_THAT(o.out, HasSubstr("verdict: pass"));
}

TEST(QlxCheck, NamesOutsideAsciiReachTheLibraryInItsCodePage) {
  snx_test::ScratchFolder dir;
  // The two accented letters take two bytes each in UTF-8 and one in the code page. A hex escape
  // swallows any hex digits behind it, so mind the letter that follows when changing the name.
  const std::string latin = dir.File("diktat \xC3\xA9t\xC3\xA9.wav");  // in code page 1252
  snx_test::WriteAll(latin, PcmWav(Le16(Samples(16000, 0))));
  const Outcome o = Qlx({"check", latin});
  // One second of silence fails the check, and that status proves the file was found and measured;
  // a name that got lost would give kExitFailed.
  EXPECT_EQ(o.status, kExitCheckFailed) << o.err;
  EXPECT_THAT(o.out, HasSubstr("verdict: fail (constant passages)"));

  const std::string far = dir.File("\xE6\x97\xA5.wav");  // not in it
  snx_test::WriteAll(far, PcmWav(Le16(Samples(16000, 0))));
  const Outcome refused = Qlx({"check", far});
  EXPECT_EQ(refused.status, kExitFailed);
  EXPECT_THAT(refused.err, HasSubstr("code page 1252"));
}

TEST(QlxCheck, ShowsItsProgressOnATerminal) {
  snx_test::ScratchFolder dir;
  const std::string path = dir.File("quiet.wav");
  // 320000 bytes of data, read at most 65536 at a time, take at least five passes, with progress
  // reported after each.
  snx_test::WriteAll(path, PcmWav(Le16(Samples(16000 * 10, 0))));
  std::ostringstream out, err;
  qlx::Run(std::vector<std::string>{"check", path}, out, err, true);
  EXPECT_THAT(err.str(), HasSubstr("] 100%\n"));
  std::ostringstream piped_out, piped_err;
  qlx::Run(std::vector<std::string>{"check", path}, piped_out, piped_err, false);
  EXPECT_TRUE(piped_err.str().empty()) << piped_err.str();
  // Progress goes to the error stream alone, so the report must be the same with and without a
  // terminal.
  EXPECT_EQ(piped_out.str(), out.str());
}

// None of these files exists: the arguments have to be refused before anything is opened. RunCheck
// takes the first operand without counting, so it relies on that refusal.
TEST(QlxCheck, WrongUsage) {
  EXPECT_EQ(Qlx({"check"}).status, kExitUsage);
  EXPECT_EQ(Qlx({"check", "a.wav", "b.wav"}).status, kExitUsage);
  EXPECT_EQ(Qlx({"check", "--loud", "a.wav"}).status, kExitUsage);
}

TEST(QlxCheck, ThePcmOfAnEightBitFileIsCheckedToo) {
  if (codec_test::Speech16k().empty()) GTEST_SKIP() << "espeak-ng or sox missing (scripts/install-deps)";
  Bytes eight;
  // Eight-bit WAV samples are unsigned around 128: -32768 becomes 0, 0 becomes 128 and 32767
  // becomes 255. Division rounds towards zero, so everything from -255 to 255 lands on 128 and a
  // faint noise floor can turn into a constant passage.
  for (const std::int16_t s : CleanSpeech()) eight.push_back(static_cast<std::uint8_t>(s / 256 + 128));
  snx_test::ScratchFolder dir;
  const std::string path = dir.File("eight.wav");
  snx_test::WriteAll(path, PcmWav(eight, 1, 8));
  const Outcome o = Qlx({"check", path});
  // The coarse samples may pass or fail, so the test asks just that the file could be checked.
  EXPECT_NE(o.status, kExitFailed) << o.err;
  EXPECT_THAT(o.out, HasSubstr("verdict: "));
}

}  // namespace
}  // namespace qlx
