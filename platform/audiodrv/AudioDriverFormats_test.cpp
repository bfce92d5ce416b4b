// Every format the driver records in, on the road a dictation takes: a new
// file, recording, playing, deleting and undoing, saving in the file's own
// coding, opening it again and inserting into it. The saved files are read
// by a decoder other than the driver's (ffmpeg where it knows the coding,
// the codec stream layer called directly for our own codings).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "codecs/QlAcmDriver.h"
#include "platform/audiodrv/AudioDriverTestSupport.h"
#include "platform/audiodrv/WaveChunksTestSupport.h"
#include "platform/system/wave_format_tags.h"

namespace {

using audiodrv_test::AudioDriver;
using audiodrv_test::ReadWaveChunks;
using audiodrv_test::WaveChunks;

enum class Oracle { kExact, kFfmpeg, kCodecLayer };

struct FormatCase {
  const char* name;
  DWORD openFlag;
  WAVEFORMATEX wave;  // sent with MCI_SET after the open when `set`
  bool set;
  Oracle oracle;
  double snrFloor;  // dB, of a decoded file against what was recorded
};

// Test results name a case by its name.
void PrintTo(const FormatCase& c, std::ostream* out) {
  *out << c.name;
}

constexpr WAVEFORMATEX Wave(WORD tag, DWORD rate, DWORD bytes, WORD block, WORD bits) {
  return {tag, 1, rate, bytes, block, bits, 0};
}

// The control's table rows, opened as the control opens them: with the flag
// of the format, or with the CELP flag and the format following.
const FormatCase kFormats[] = {
    {"CELP", QL_OPEN_FORMAT_CELP, {}, false, Oracle::kCodecLayer, 13},  // measured 16.5 dB
    {"CELP8kHzMono", QL_OPEN_FORMAT_CELP, Wave(WAVE_FORMAT_BRX_CELP, 8000, 2400, 24, 0), true,
     Oracle::kCodecLayer, 14},                                              // measured 17.6 dB
    {"CELPFB", QL_OPEN_FORMAT_CELPFB, {}, false, Oracle::kCodecLayer, 13},  // measured 16.5 dB
    {"LPCBB", QL_OPEN_FORMAT_LPC, {}, false, Oracle::kCodecLayer, 8},       // measured 10.9 dB
    {"Speex", QL_OPEN_FORMAT_CELP, Wave(WAVE_FORMAT_ORVANE_SPEEX, 16000, 3475, 139, 16), true,
     Oracle::kCodecLayer, 15},  // measured 19.5 dB
    {"GSM610_11025HzMono", QL_OPEN_FORMAT_CELP, Wave(WAVE_FORMAT_GSM610, 11025, 2239, 65, 0), true,
     Oracle::kFfmpeg, 16},  // measured 20.2 dB
    {"GSM610_8kHzMono", QL_OPEN_FORMAT_CELP, Wave(WAVE_FORMAT_GSM610, 8000, 1625, 65, 0), true,
     Oracle::kFfmpeg, 16},  // measured 19.6 dB
    {"IMAADPCM4Bit8kHzMono", QL_OPEN_FORMAT_CELP, Wave(WAVE_FORMAT_IMA_ADPCM, 8000, 4055, 256, 4), true,
     Oracle::kFfmpeg, 28},  // measured 32.0 dB
    {"CCITTALaw8Bit8kHzMono", QL_OPEN_FORMAT_CELP, Wave(WAVE_FORMAT_ALAW, 8000, 8000, 1, 8), true,
     Oracle::kFfmpeg, 34},  // measured 37.9 dB
    {"CCITTuLaw8Bit8kHzMono", QL_OPEN_FORMAT_CELP, Wave(WAVE_FORMAT_MULAW, 8000, 8000, 1, 8), true,
     Oracle::kFfmpeg, 34},  // measured 37.9 dB
    {"PCM16Bit16kHzMono", QL_OPEN_FORMAT_PCM16K, {}, false, Oracle::kExact, 0},
    {"PCM16Bit11025HzMono", QL_OPEN_FORMAT_CELP, Wave(WAVE_FORMAT_PCM, 11025, 22050, 2, 16), true,
     Oracle::kExact, 0},
    {"PCM16Bit8kHzMono", QL_OPEN_FORMAT_CELP, Wave(WAVE_FORMAT_PCM, 8000, 16000, 2, 16), true, Oracle::kExact,
     0},
    {"PCM16Bit22050HzMono", QL_OPEN_FORMAT_CELP, Wave(WAVE_FORMAT_PCM, 22050, 44100, 2, 16), true,
     Oracle::kExact, 0},
};

// A voice-like test signal at `rate`: two partials under a slow envelope.
std::vector<std::int16_t> Voice(DWORD rate, double seconds, double pitch) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(rate * seconds));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double envelope = 0.6 + 0.4 * std::sin(2 * std::numbers::pi * 3 * t);
    samples[i] = static_cast<std::int16_t>(
        std::lround(envelope * (6000 * std::sin(2 * std::numbers::pi * pitch * t) +
                                2500 * std::sin(2 * std::numbers::pi * 3.1 * pitch * t))));
  }
  return samples;
}

// The SNR in dB of `decoded` against `reference` at the best lag within 40
// ms (coders delay the signal), past a start-up of 100 ms.
double SnrDb(const std::vector<std::int16_t>& reference, const std::vector<std::int16_t>& decoded,
             DWORD rate) {
  const std::size_t skip = rate / 10;
  double best = -1e9;
  for (std::size_t lag = 0; lag < rate / 25; ++lag) {
    double signal = 0, noise = 0;
    for (std::size_t i = skip; i + lag < decoded.size() && i < reference.size(); ++i) {
      const double d = decoded[i + lag] - reference[i];
      signal += static_cast<double>(reference[i]) * reference[i];
      noise += d * d;
    }
    if (signal > 0) best = std::max(best, noise > 0 ? 10 * std::log10(signal / noise) : 200.0);
  }
  return best;
}

std::vector<std::int16_t> Samples(const std::vector<BYTE>& bytes) {
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

std::vector<std::int16_t> DecodeWithFfmpeg(const std::string& path) {
  const std::string command = "ffmpeg -nostdin -v error -i '" + path + "' -f s16le -acodec pcm_s16le -";
  std::vector<BYTE> bytes;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    BYTE buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      bytes.insert(bytes.end(), buffer, buffer + n);
    ::pclose(pipe);
  }
  return Samples(bytes);
}

// The file's data decoded in one conversion by the codec stream layer, on
// the engine the layer suggests.
std::vector<std::int16_t> DecodeWithCodecLayer(const WaveChunks& chunks) {
  std::vector<BYTE> source = chunks.format;
  source.resize(std::max<std::size_t>(source.size(), sizeof(WAVEFORMATEX)));
  auto* coded = reinterpret_cast<LPWAVEFORMATEX>(source.data());
  std::vector<BYTE> pcm(256, 0);
  ECodecType engine = CODEC_TYPE_ACM;
  if (AcmFormatWfxSuggest(coded, reinterpret_cast<LPWAVEFORMATEX>(pcm.data()), 256, &engine) != 0) return {};
  HACMSTREAM stream = nullptr;
  if (AcmSyncStreamOpen(&stream, coded, reinterpret_cast<LPWAVEFORMATEX>(pcm.data()),
                        ACM_STREAMOPENF_NONREALTIME, engine) != 0) {
    return {};
  }
  // Whole blocks, a few at a time: the built-in streams decode at most 2000
  // bytes at once without growing their buffers.
  const std::size_t block = coded->nBlockAlign;
  const std::size_t piece = std::max<std::size_t>(1, 1000 / block) * block;
  std::vector<BYTE> decoded;
  MMRESULT result = 0;
  for (std::size_t at = 0; result == 0 && at + block <= chunks.data.size(); at += piece) {
    std::vector<BYTE> data(chunks.data.begin() + static_cast<long>(at),
                           chunks.data.begin() + static_cast<long>(std::min(at + piece, chunks.data.size())));
    data.resize(data.size() / block * block);
    DWORD size = 0;
    result = AcmStreamSize(stream, static_cast<DWORD>(data.size()), &size, 0, engine);
    std::vector<BYTE> out(size);
    DWORD used = 0;
    if (result == 0)
      result = AcmSyncStreamConvert(stream, data.data(), static_cast<DWORD>(data.size()), out.data(), size,
                                    &used, engine);
    decoded.insert(decoded.end(), out.begin(), out.begin() + std::min<long>(used, static_cast<long>(size)));
  }
  AcmStreamClose(stream, engine);
  if (result != 0) return {};
  return Samples(decoded);
}

class CodedFormats : public AudioDriver, public ::testing::WithParamInterface<FormatCase> {
 protected:
  // Opens a new file in the case's format as the control does.
  UINT NewFileIn(const FormatCase& c, const std::string& name) {
    DWORD error = 0;
    const UINT id = Open(PathOf(name), QL_OPEN_NEW_FILE | QL_OPEN_NOT_DICTATION | c.openFlag, &error);
    EXPECT_NE(id, 0u) << "open answered " << error;
    if (id != 0 && c.set) {
      EXPECT_EQ(SetFormat(id, c.wave), 0u);
    }
    return id;
  }

  DWORD Rate(UINT id) { return static_cast<DWORD>(Status(id, MCI_WAVE_STATUS_SAMPLESPERSEC)); }

  // What a decoder other than the driver's reads from the saved file.
  std::vector<std::int16_t> Decoded(const FormatCase& c, const std::string& path) {
    switch (c.oracle) {
      case Oracle::kExact:
        return Samples(ReadWaveChunks(path).data);
      case Oracle::kFfmpeg:
        return DecodeWithFfmpeg(path);
      case Oracle::kCodecLayer:
        return DecodeWithCodecLayer(ReadWaveChunks(path));
    }
    return {};
  }

  void ExpectClose(const FormatCase& c, const std::vector<std::int16_t>& reference,
                   const std::vector<std::int16_t>& decoded, DWORD rate, const char* what) {
    ASSERT_GE(decoded.size(), reference.size()) << what << ": padded to whole blocks, never cut";
    if (c.oracle == Oracle::kExact) {
      EXPECT_TRUE(std::equal(reference.begin(), reference.end(), decoded.begin())) << what;
      return;
    }
    EXPECT_GT(SnrDb(reference, decoded, rate), c.snrFloor) << what;
  }
};

TEST_P(CodedFormats, RecordEditSaveReopenAndInsert) {
  const FormatCase& c = GetParam();
  const std::string path = PathOf(std::string(c.name) + ".wav");
  const UINT id = NewFileIn(c, std::string(c.name) + ".wav");
  ASSERT_NE(id, 0u);
  const DWORD rate = Rate(id);

  // Record 3 s, play it back, delete a second and take the deletion back.
  sim.microphoneSamples = Voice(rate, 3, 220);
  sim.microphoneRate = rate;
  Record(id, 3000);
  ASSERT_EQ(Status(id, MCI_STATUS_LENGTH), 3000u);
  const std::vector<std::int16_t> recorded = PlayAll(id, 0, 3000);
  ASSERT_EQ(recorded.size(), rate * 3);
  EXPECT_EQ(recorded, std::vector<std::int16_t>(sim.microphoneSamples.begin(), sim.microphoneSamples.end()))
      << "the working copy holds what the microphone heard";
  ASSERT_EQ(Delete(id, 1000, 2000), 0u);
  EXPECT_EQ(Status(id, MCI_STATUS_LENGTH), 2000u);
  ASSERT_EQ(Send(id, MCI_UNDO, 0, nullptr), 0u);
  EXPECT_EQ(PlayAll(id, 0, 3000), recorded) << "undo restores every sample";

  // Saved in its own coding and read back by another decoder.
  ASSERT_EQ(Save(id, path), 0u);
  const WaveChunks saved = ReadWaveChunks(path);
  ASSERT_GE(saved.format.size(), 16u);
  EXPECT_EQ(saved.tag(), Status(id, MCI_WAVE_STATUS_FORMATTAG));
  EXPECT_EQ(saved.fact, c.oracle != Oracle::kExact) << "coded data says how many samples it holds";
  const std::vector<std::int16_t> first = Decoded(c, path);
  ExpectClose(c, recorded, first, rate, "the saved file");
  ASSERT_EQ(Send(id, MCI_CLOSE, 0, nullptr), 0u);
  opened_.clear();

  // Opened again it plays what the other decoder reads; a second inserted at
  // 1 s leaves the sound around it as it was.
  const UINT again = Open(path, 0);
  ASSERT_NE(again, 0u);
  EXPECT_EQ(Status(again, QL_STATUS_FILE_READ_ONLY), 0u);
  const DWORD length = static_cast<DWORD>(Status(again, MCI_STATUS_LENGTH));
  EXPECT_GE(length, 3000u);
  const std::vector<std::int16_t> reopened = PlayAll(again, 0, length);
  ExpectClose(c, recorded, reopened, rate, "the reopened file");
  Seek(again, 1000);
  sim.microphoneSamples = Voice(rate, 1, 330);
  sim.microphonePosition = 0;
  Record(again, 1000);
  ASSERT_EQ(Save(again, path), 0u);
  const std::vector<std::int16_t> edited = Decoded(c, path);
  ASSERT_GE(edited.size(), 2 * rate);
  const std::vector<std::int16_t> before(reopened.begin(), reopened.begin() + rate);
  const std::vector<std::int16_t> after(reopened.begin() + rate, reopened.end());
  ExpectClose(c, before, std::vector<std::int16_t>(edited.begin(), edited.begin() + rate), rate,
              "before the insertion");
  ExpectClose(c, std::vector<std::int16_t>(after.begin(), after.begin() + after.size() - rate / 10),
              std::vector<std::int16_t>(edited.begin() + 2 * rate, edited.end()), rate,
              "after the insertion");
}

INSTANTIATE_TEST_SUITE_P(AudioDriver, CodedFormats, ::testing::ValuesIn(kFormats),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
