// The driver's files as other tools read and write them: libsndfile writes
// and reads the PCM files, ffmpeg writes the coded ones.
#include "platform/audiodrv/WaveStore.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "platform/audiodrv/AudioDriverTestSupport.h"
#include "platform/system/wave_format_tags.h"

namespace {

using audiodrv_test::AudioDriver;
namespace fs = std::filesystem;

// One channel of a sine whose peak is `level`, which has to stay within 32767 to fit the 16-bit
// cast.
std::vector<std::int16_t> Tone(std::size_t frames, DWORD rate, double hz, double level) {
  std::vector<std::int16_t> samples(frames);
  for (std::size_t i = 0; i < frames; ++i)
    samples[i] =
        static_cast<std::int16_t>(std::lround(level * std::sin(2 * std::numbers::pi * hz * i / rate)));
  return samples;
}

// Writes interleaved 16-bit frames with libsndfile.
bool WriteWithSndfile(const std::string& path, const std::vector<std::int16_t>& frames, int channels,
                      int rate, int subformat = SF_FORMAT_PCM_16) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | subformat;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) return false;
  // libsndfile counts frames here, not single samples: 32000 interleaved stereo values are 16000
  // frames.
  const auto count = static_cast<sf_count_t>(frames.size() / static_cast<std::size_t>(channels));
  const bool written = sf_writef_short(file, frames.data(), count) == count;
  sf_close(file);
  return written;
}

std::vector<std::int16_t> ReadWithSndfile(const std::string& path, SF_INFO& info) {
  // libsndfile wants the format field zeroed before it opens a file for reading, and callers may
  // pass a used structure.
  info = {};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return {};
  // Samples arrive as 16-bit values whatever the file stores, so 8-bit files can be compared with
  // the 16-bit original.
  std::vector<std::int16_t> frames(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_short(file, frames.data(), info.frames);
  sf_close(file);
  return frames;
}

// Left a tone of 440 Hz, right one of 1320 Hz: a channel lost or swapped
// shows.
std::vector<std::int16_t> TwoChannels(std::size_t frames, DWORD rate) {
  const auto left = Tone(frames, rate, 440, 8000);
  const auto right = Tone(frames, rate, 1320, 3000);
  std::vector<std::int16_t> interleaved(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    interleaved[2 * i] = left[i];
    interleaved[2 * i + 1] = right[i];
  }
  return interleaved;
}

using WaveStore = AudioDriver;

// Follows one second of stereo through playing, cutting, recording and saving over the same path,
// then checks the result with libsndfile.
TEST_F(WaveStore, AStereoFileKeepsBothChannelsThroughEditingAndSaving) {
  const std::string path = PathOf("stereo.wav");
  const auto original = TwoChannels(16000, 16000);
  ASSERT_TRUE(WriteWithSndfile(path, original, 2, 16000));

  const UINT id = Open(path, 0);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(Status(id, MCI_WAVE_STATUS_CHANNELS), 2u);
  // Two channels of 2 bytes make a block of 4, and 16000 blocks a second make 64000 bytes; 16000
  // frames last 1000 ms.
  EXPECT_EQ(Status(id, MCI_WAVE_STATUS_BLOCKALIGN), 4u);
  EXPECT_EQ(Status(id, MCI_WAVE_STATUS_AVGBYTESPERSEC), 64000u);
  EXPECT_EQ(Status(id, MCI_STATUS_LENGTH), 1000u);
  const auto heard = PlayAll(id, 0, 100);
  ASSERT_EQ(heard.size(), 1600u) << "the loudspeaker hears the channels mixed";
  // Frame 7 lies at positions 14 and 15 of the interleaved samples, and the mono playback holds
  // their mean.
  EXPECT_EQ(heard[7], (original[14] + original[15]) / 2);
  // Removes the first 500 ms, which are 8000 of the 16000 frames.
  ASSERT_EQ(Delete(id, 0, 500), 0u);
  sim.microphone = {{5000, 1000}};
  Seek(id, 0);
  Record(id, 200);  // the microphone goes to both channels
  ASSERT_EQ(Save(id, path), 0u);

  SF_INFO info{};
  const auto saved = ReadWithSndfile(path, info);
  ASSERT_EQ(info.channels, 2);
  // 200 ms of recording add 3200 frames in front of the 8000 that were kept.
  ASSERT_EQ(info.frames, 3200 + 8000);
  for (std::size_t i = 0; i < 3200; ++i) ASSERT_EQ(saved[2 * i], saved[2 * i + 1]) << i;
  // The recording takes up the first 2 * 3200 values, one per channel and frame. What follows must
  // equal the original's second half exactly, as 16-bit samples pass through unconverted.
  const std::vector<std::int16_t> kept(saved.begin() + 2 * 3200, saved.end());
  EXPECT_EQ(kept, std::vector<std::int16_t>(original.begin() + 2 * 8000, original.end()));
}

// Calls the load and save functions directly, so the 8-bit conversion is checked without the
// device in between.
TEST_F(WaveStore, EightBitStereoComesBackAsEightBitStereo) {
  const std::string path = PathOf("u8.wav");
  const auto original = TwoChannels(8000, 8000);
  ASSERT_TRUE(WriteWithSndfile(path, original, 2, 8000, SF_FORMAT_PCM_U8));
  qlaudiodrv::SoundFile file;
  ASSERT_EQ(qlaudiodrv::LoadSoundFile(path, file), 0u);
  EXPECT_EQ(file.sound.channels(), 2u);
  // The size counts frames, not values: 8000 and not 16000.
  EXPECT_EQ(file.sound.size(), 8000u);
  ASSERT_EQ(qlaudiodrv::SaveSoundFile(path, file), 0u);
  SF_INFO info{};
  const auto saved = ReadWithSndfile(path, info);
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_U8);
  ASSERT_EQ(saved.size(), original.size());
  // One step of an 8-bit sample is 256 on the 16-bit scale, so the comparison allows the loss of a
  // single step.
  for (std::size_t i = 0; i < saved.size(); ++i) ASSERT_NEAR(saved[i], original[i], 256) << i;
}

TEST_F(WaveStore, RecordingIntoANewStereoFileFillsBothChannels) {
  // The flags ask for a coded format; SetFormat below replaces it with stereo PCM before anything
  // is recorded.
  const UINT id = Open(PathOf("new2.wav"), QL_OPEN_NEW_FILE | QL_OPEN_FORMAT_CELP | QL_OPEN_NOT_DICTATION);
  ASSERT_NE(id, 0u);
  // The derived fields have to match the rest: 2 channels of 16 bits are 4 bytes, and 22050 * 4 =
  // 88200.
  const WAVEFORMATEX stereo{WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
  ASSERT_EQ(SetFormat(id, stereo), 0u);
  sim.microphone = {{6000, 1000}};
  Record(id, 500);
  const std::string path = PathOf("new2.wav");
  ASSERT_EQ(Save(id, path), 0u);
  SF_INFO info{};
  const auto saved = ReadWithSndfile(path, info);
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.samplerate, 22050);
  // 500 ms at 22050 Hz are 11025 frames.
  ASSERT_EQ(info.frames, 22050 / 2);
  for (std::size_t i = 0; i < saved.size(); i += 2) ASSERT_EQ(saved[i], saved[i + 1]) << i;
}

// More channels than two, and 24-bit samples, are not held: refused, never
// opened with samples lost.
TEST_F(WaveStore, PcmTheDriverCannotHoldIsRefused) {
  struct Case {
    const char* name;
    int channels;
    int subformat;
  };
  for (const Case& c : {Case{"quad.wav", 4, SF_FORMAT_PCM_16}, Case{"deep.wav", 1, SF_FORMAT_PCM_24}}) {
    const std::string path = PathOf(c.name);
    // Asserted so that the refusal below concerns the format and not a missing file. The first
    // case breaks only the channel limit, the second only the sample size.
    ASSERT_TRUE(WriteWithSndfile(path, std::vector<std::int16_t>(400 * c.channels, 100), c.channels, 16000,
                                 c.subformat));
    DWORD error = 0;
    EXPECT_EQ(Open(path, 0, &error), 0u) << c.name;
    EXPECT_EQ(error, QLERR_UNSUPPORTED_WAVE_FORMAT) << c.name;
  }
}

// Low byte first, as RIFF stores numbers: 0x1234 becomes 0x34, 0x12.
void Put16(std::vector<char>& out, unsigned v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
void Put32(std::vector<char>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// A RIFF WAVE file of one fmt chunk (the record, then `extra`) and a data
// chunk of `blocks` pseudo-random blocks.
bool WriteCodedWave(const std::string& path, const WAVEFORMATEX& wave, const std::vector<char>& extra,
                    std::size_t blocks) {
  std::vector<char> fmt;
  Put16(fmt, wave.wFormatTag);
  Put16(fmt, wave.nChannels);
  Put32(fmt, wave.nSamplesPerSec);
  Put32(fmt, wave.nAvgBytesPerSec);
  Put16(fmt, wave.nBlockAlign);
  Put16(fmt, wave.wBitsPerSample);
  // The length of `extra` is written as cbSize; the cbSize inside `wave` is ignored.
  Put16(fmt, static_cast<unsigned>(extra.size()));
  fmt.insert(fmt.end(), extra.begin(), extra.end());
  std::vector<char> data(blocks * wave.nBlockAlign);
  // A fixed seed gives the same bytes on every run, so a decoder's answer to them can be repeated.
  std::uint32_t seed = 12345;
  // Takes bits 16 to 23 of the state, because the lowest bits of such a generator repeat after a
  // few steps.
  for (char& b : data) b = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
  std::vector<char> file = {'R', 'I', 'F', 'F'};
  // Counts what follows the size field: the form type, then two chunk headers with their contents.
  // With 32 extra bytes and 100 blocks of 32 this is 4 + 8 + 50 + 8 + 3200 = 3270.
  Put32(file, static_cast<std::uint32_t>(4 + 8 + fmt.size() + 8 + data.size()));
  file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(file, static_cast<std::uint32_t>(fmt.size()));
  file.insert(file.end(), fmt.begin(), fmt.end());
  file.insert(file.end(), {'d', 'a', 't', 'a'});
  // No pad byte is written, so both chunk sizes have to be even: 100 blocks of 25 bytes are 2500,
  // but 99 would need padding.
  Put32(file, static_cast<std::uint32_t>(data.size()));
  file.insert(file.end(), data.begin(), data.end());
  std::ofstream out(path, std::ios::binary);
  out.write(file.data(), static_cast<std::streamsize>(file.size()));
  return static_cast<bool>(out);
}

struct DecodeOnlyCase {
  const char* name;
  WORD tag;
  DWORD rate;
  DWORD milliseconds;  // of the file
};

// Test results name a case by its name.
void PrintTo(const DecodeOnlyCase& c, std::ostream* out) {
  *out << c.name;
}

class DecodeOnlyFiles : public AudioDriver, public ::testing::WithParamInterface<DecodeOnlyCase> {};

// The manager decodes these codings but has no encoder for them: such a file
// plays and cannot be changed, and it is never written in another coding.
TEST_P(DecodeOnlyFiles, OpenReadOnlyForPlayback) {
  const DecodeOnlyCase& c = GetParam();
  const std::string path = PathOf(std::string(c.name) + ".wav");
  if (c.tag == WAVE_FORMAT_MPEGLAYER3) {
    const std::string command =
        "ffmpeg -nostdin -v error -f lavfi -i 'sine=frequency=500:duration=2' -ar 16000 "
        "-ac 1 -acodec libmp3lame -b:a 32k -f wav '" +
        path + "'";
    // A machine without ffmpeg or its MP3 encoder skips the case instead of failing it.
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "ffmpeg cannot write MPEG layer 3";
  } else if (c.tag == WAVE_FORMAT_DSPGROUP_TRUESPEECH) {
    // Two little-endian words, 1 and 240. The cast is needed because 240 does not fit a signed
    // char without narrowing; the byte stays 0xF0.
    std::vector<char> extra = {1, 0, static_cast<char>(240), 0};  // revision, samples a block
    extra.resize(32, 0);
    // 100 blocks of 240 samples at 8000 Hz last the 3000 ms the case expects. The byte rate
    // agrees: 8000 / 240 blocks of 32 bytes are about 1067.
    ASSERT_TRUE(WriteCodedWave(path, {c.tag, 1, 8000, 1067, 32, 1, 0}, extra, 100));
  } else {
    // 2500 bytes at 834 bytes a second last about 3 seconds, again the 3000 ms of the case.
    ASSERT_TRUE(WriteCodedWave(path, {c.tag, 1, 8000, 834, 25, 0, 0}, {}, 100));
  }
  const UINT id = Open(path, 0);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(Status(id, QL_STATUS_FILE_READ_ONLY), 1u);
  EXPECT_EQ(Status(id, MCI_WAVE_STATUS_FORMATTAG), c.tag);
  const auto length = static_cast<DWORD>(Status(id, MCI_STATUS_LENGTH));
  // The leeway is for codings that add samples at the ends, as MP3 encoders do.
  EXPECT_NEAR(length, c.milliseconds, 100);
  const auto heard = PlayAll(id, 0, length);
  // Uses the length the driver reported, not the expected one, so the count must fit exactly: 3000
  // ms at 8000 Hz are 24000 samples.
  EXPECT_EQ(heard.size(), static_cast<std::size_t>(length) * c.rate / 1000);
  MCI_RECORD_PARMS record{};
  EXPECT_EQ(Send(id, MCI_RECORD, MCI_RECORD_INSERT, &record), QLERR_FILE_READ_ONLY);
  EXPECT_EQ(Delete(id, 0, 100), QLERR_FILE_READ_ONLY);
  EXPECT_EQ(Save(id, path), QLERR_FILE_READ_ONLY);
  // A path that does not exist yet is not read-only, so here the missing encoder is what refuses
  // the save, and no file may be left behind.
  EXPECT_EQ(Save(id, PathOf("other.wav")), QLERR_UNSUPPORTED_WAVE_FORMAT) << "nothing here encodes it";
  EXPECT_FALSE(fs::exists(PathOf("other.wav")));
}

// The lambda puts the case name into the test name, where GoogleTest accepts only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(WaveStore, DecodeOnlyFiles,
                         ::testing::Values(DecodeOnlyCase{"Mp3", WAVE_FORMAT_MPEGLAYER3, 16000, 2000},
                                           DecodeOnlyCase{"TrueSpeech", WAVE_FORMAT_DSPGROUP_TRUESPEECH, 8000,
                                                          3000},
                                           DecodeOnlyCase{"Truesp", WAVE_FORMAT_BRX_TRUESP, 8000, 3000}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
