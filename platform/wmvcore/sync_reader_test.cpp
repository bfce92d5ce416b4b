/*
 * Checks the synchronous reader against ffmpeg: a test signal is encoded to an ASF file in a
 * folder of the test's own, the reader decodes it, and the samples are compared with ffmpeg's own
 * decoding of the same file. Further tests cover going back to the start, files that are refused,
 * calls with nothing open, and a file cut in half. The fixture skips its tests when ffmpeg is
 * missing; the argument checks of WMCreateSyncReader stand outside it and run regardless.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/acm/mp3_test_util.h"
#include "platform/com/com_ptr.h"
#include "platform/system/win_error.h"
#include "platform/wmvcore/wmsdk.h"

namespace {

namespace fs = std::filesystem;
using platform::ComPtr;

// Each char becomes one UTF-16 unit with no decoding, so `text` has to be ASCII.
std::u16string Wide(const std::string& text) {
  return std::u16string(text.begin(), text.end());
}

class SyncReaderTest : public testing::Test {
 protected:
  void SetUp() override {
    // The skip leaves SetUp at once and the test body does not run, but TearDown still does, with
    // `folder_` empty.
    if (!mp3_test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    folder_ = fs::temp_directory_path() /
              ("ql_wm_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
    // A parameterized test's name contains a slash, as in
    // "DecodesWhatFfmpegDecodes/wmav2_mono_16k", so the path can be two levels deep;
    // create_directories makes both.
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // The overload with an error code does not report a failed removal by throwing, so cleanup
    // cannot fail a test.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // An ASF file of the test signal coded with `codec`; the samples ffmpeg
  // itself decodes from it go to `*reference` (interleaved 16-bit).
  std::string MakeWma(const std::string& name, std::uint32_t rate, int channels, double seconds,
                      const std::string& codec, mp3_test::Samples* reference) {
    const std::string wma = (folder_ / (name + ".wma")).string();
    // EXPECT rather than ASSERT, because ASSERT macros return without a value and this function
    // returns a string.
    EXPECT_TRUE(mp3_test::EncodeWithFfmpeg(wma, rate, channels, seconds, "-c:a " + codec));
    *reference = mp3_test::DecodeWithFfmpeg(wma, channels);
    return wma;
  }

  static ComPtr<IWMSyncReader> NewReader() {
    IWMSyncReader* reader = nullptr;
    EXPECT_EQ(WMCreateSyncReader(nullptr, 0, &reader), S_OK);
    // Attach takes over the one reference that creation handed out, so it is released once, by the
    // ComPtr.
    return ComPtr<IWMSyncReader>::Attach(reader);
  }

  // Asks twice: the first call, with a null type, gives the size; the second fills a buffer of
  // that size with the media type and the format block behind it.
  static WAVEFORMATEX OutputFormat(IWMSyncReader* reader) {
    ComPtr<IWMOutputMediaProps> props;
    EXPECT_EQ(reader->GetOutputProps(0, props.Put()), S_OK);
    DWORD size = 0;
    EXPECT_EQ(props->GetMediaType(nullptr, &size), S_OK);
    std::vector<BYTE> buffer(size);
    auto* type = reinterpret_cast<WM_MEDIA_TYPE*>(buffer.data());
    EXPECT_EQ(props->GetMediaType(type, &size), S_OK);
    EXPECT_EQ(type->cbFormat, sizeof(WAVEFORMATEX));
    WAVEFORMATEX format{};
    // `pbFormat` points into `buffer`, which dies on return, so the format is copied out.
    std::memcpy(&format, type->pbFormat, sizeof format);
    return format;
  }

  // Every sample to the end, and the number of samples it came in.
  static mp3_test::Samples ReadAllSamples(IWMSyncReader* reader, int* pieces = nullptr) {
    mp3_test::Samples out;
    int count = 0;
    for (;;) {
      // Declared inside the loop, so each buffer object is released before the next one is
      // requested.
      ComPtr<INSSBuffer> sample;
      QWORD time = 0, duration = 0;
      DWORD flags = 0, output = 0;
      WORD stream = 0;
      const HRESULT hr = reader->GetNextSample(0, sample.Put(), &time, &duration, &flags, &output, &stream);
      if (hr == NS_E_NO_MORE_SAMPLES) break;
      EXPECT_EQ(hr, S_OK);
      // A failed call must end the loop here; there may be no sample to take bytes from, and the
      // same error could repeat forever.
      if (hr != S_OK) break;
      BYTE* bytes = nullptr;
      DWORD length = 0;
      EXPECT_EQ(sample->GetBufferAndLength(&bytes, &length), S_OK);
      const std::size_t at = out.size();
      out.resize(at + length / 2);
      // Whole 16-bit samples only: a length of 5 would add 2 samples and copy 4 bytes.
      std::memcpy(out.data() + at, bytes, length / 2 * 2);
      ++count;
    }
    if (pieces) *pieces = count;
    return out;
  }

  fs::path folder_;
};

// `name` serves as both file name and test name suffix, so it is limited to letters, digits and
// underscores; `codec` goes to ffmpeg's -c:a option.
struct CodecCase {
  const char* name;
  const char* codec;
  std::uint32_t rate;
  int channels;
};

class SyncReaderCodecs : public SyncReaderTest, public testing::WithParamInterface<CodecCase> {};

TEST_P(SyncReaderCodecs, DecodesWhatFfmpegDecodes) {
  const CodecCase& c = GetParam();
  mp3_test::Samples reference;
  const std::string wma = MakeWma(c.name, c.rate, c.channels, 2.5, c.codec, &reference);
  auto reader = NewReader();
  ASSERT_EQ(reader->Open(Wide(wma).c_str()), S_OK);
  const WAVEFORMATEX format = OutputFormat(reader.get());
  EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(format.nChannels, c.channels);
  EXPECT_EQ(format.nSamplesPerSec, c.rate);
  EXPECT_EQ(format.wBitsPerSample, 16);
  EXPECT_EQ(format.nBlockAlign, 2 * c.channels);
  // For the stereo case this is 44100 * 2 * 2 = 176400 bytes a second.
  EXPECT_EQ(format.nAvgBytesPerSec, c.rate * 2 * c.channels);

  int pieces = 0;
  const mp3_test::Samples decoded = ReadAllSamples(reader.get(), &pieces);
  EXPECT_GT(pieces, 1);
  // Must stop the test on a mismatch, since the loop below indexes both vectors by one count.
  ASSERT_EQ(decoded.size(), reference.size());
  for (std::size_t i = 0; i < decoded.size(); ++i)
    ASSERT_LE(std::abs(decoded[i] - reference[i]), 1) << "at sample " << i;
  reader->Close();
}

INSTANTIATE_TEST_SUITE_P(Files, SyncReaderCodecs,
                         testing::Values(CodecCase{"wmav2_mono_16k", "wmav2", 16000, 1},
                                         CodecCase{"wmav2_stereo_44k", "wmav2", 44100, 2},
                                         CodecCase{"wmav1_mono_22k", "wmav1", 22050, 1}),
                         [](const testing::TestParamInfo<CodecCase>& p) {
                           return std::string(p.param.name);
                         });

TEST_F(SyncReaderTest, SetRangeStartsTheFileAgain) {
  mp3_test::Samples reference;
  const std::string wma = MakeWma("again", 16000, 1, 1.5, "wmav2", &reference);
  auto reader = NewReader();
  ASSERT_EQ(reader->Open(Wide(wma).c_str()), S_OK);
  const auto first = ReadAllSamples(reader.get());
  ASSERT_EQ(reader->SetRange(0, 0), S_OK);
  // The first pass ran to the end of the file, so equal samples here show a full return to the
  // start.
  EXPECT_EQ(ReadAllSamples(reader.get()), first);
  EXPECT_EQ(reader->SetRange(10, 0), E_INVALIDARG);
}

// One reader goes through all three refusals. Each later Open gives its own error instead of
// E_UNEXPECTED, which shows that a failed Open leaves nothing open.
TEST_F(SyncReaderTest, RefusesWhatItCannotRead) {
  auto reader = NewReader();
  EXPECT_EQ(reader->Open(Wide((folder_ / "missing.wma").string()).c_str()),
            HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  // A valid media file, but not an ASF one: it can be opened by name, so the result is E_FAIL and
  // not a Win32 error.
  const std::string wav = (folder_ / "plain.wav").string();
  mp3_test::WriteWav(wav, mp3_test::TestSignal(8000, 1, 0.5), 8000, 1);
  EXPECT_EQ(reader->Open(Wide(wav).c_str()), E_FAIL);
  std::ofstream((folder_ / "junk.wma").string()) << "not a media file at all";
  EXPECT_EQ(reader->Open(Wide((folder_ / "junk.wma").string()).c_str()), E_FAIL);
  ComPtr<INSSBuffer> sample;
  EXPECT_EQ(reader->GetNextSample(0, sample.Put(), nullptr, nullptr, nullptr, nullptr, nullptr),
            E_UNEXPECTED);
  ComPtr<IWMOutputMediaProps> props;
  EXPECT_EQ(reader->GetOutputProps(0, props.Put()), E_UNEXPECTED);
  EXPECT_EQ(reader->SetRange(0, 0), E_UNEXPECTED);
  EXPECT_EQ(reader->Close(), S_OK);
}

TEST_F(SyncReaderTest, ACutFileEndsEarlyWithoutAnError) {
  mp3_test::Samples reference;
  const std::string wma = MakeWma("cut", 16000, 1, 3.0, "wmav2", &reference);
  auto bytes = mp3_test::ReadAll(wma);
  // The first half keeps the start of the file, enough for Open to succeed; the data simply stops
  // early.
  bytes.resize(bytes.size() / 2);
  mp3_test::WriteAll(wma, bytes);
  auto reader = NewReader();
  ASSERT_EQ(reader->Open(Wide(wma).c_str()), S_OK);
  const auto decoded = ReadAllSamples(reader.get());
  EXPECT_GT(decoded.size(), 0u);
  EXPECT_LT(decoded.size(), reference.size());
}

TEST(WMCreateSyncReader, RefusesRightsAndNullOut) {
  IWMSyncReader* reader = nullptr;
  EXPECT_EQ(WMCreateSyncReader(nullptr, 0, nullptr), E_POINTER);
  EXPECT_EQ(WMCreateSyncReader(nullptr, 1, &reader), E_INVALIDARG);
  // The refused call must not have stored anything in the caller's pointer.
  EXPECT_EQ(reader, nullptr);
}

}  // namespace
