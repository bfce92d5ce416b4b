#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audiodrv/WaveChunksTestSupport.h"
#include "platform/system/win_file.h"
#include "platform/system/win_system.h"
#include "platform/system/win_types.h"
#include "snxapi/dss_file.h"
#include "snxapi/snx_result.h"
#include "tools/cli.h"

namespace qlx {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

class QlxDictate : public ::testing::Test {
 protected:
  void SetUp() override {
    // Unique per run: other builds may run the same test at the same time.
    folder_ = fs::temp_directory_path() /
              ("qlx-dictate-" + std::to_string(std::random_device{}()) + "-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "tmp");
    // Temporary sound files are named by the clock: tests running at once
    // must not share a temporary folder.
    SetEnvironmentVariableA("TMPDIR", (folder_ / "tmp").c_str());
  }
  void TearDown() override {
    SetEnvironmentVariableA("TMPDIR", nullptr);
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  int Run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return qlx::Run(args, out_, err_, false);
  }
  std::string Out(const char* name) const { return (folder_ / name).string(); }

  fs::path folder_;
  std::ostringstream out_, err_;
};

TEST_F(QlxDictate, RecordsTheGivenSecondsIntoAPcmFile) {
  ASSERT_EQ(Run({"dictate", Out("letter.wav"), "--seconds", "3", "--events"}), kExitOk) << err_.str();
  // Header, three seconds of 16-bit samples at 16 kHz, and the LIST/INFO
  // chunk holding the (empty) spoken-instruction markers.
  EXPECT_EQ(fs::file_size(Out("letter.wav")), 44u + 3u * 32000u + 300u);
  EXPECT_THAT(out_.str(), HasSubstr("State qlxRecord"));
  EXPECT_THAT(out_.str(), HasSubstr("State qlxStop"));
  EXPECT_THAT(out_.str(), HasSubstr("SoundPosition"));
}

TEST_F(QlxDictate, TheMicrophoneCanBeARecording) {
  ASSERT_EQ(Run({"dictate", Out("first.wav"), "--seconds", "1"}), kExitOk) << err_.str();
  ASSERT_EQ(Run({"-q", "dictate", Out("second.wav"), "--from", Out("first.wav"), "--seconds", "1"}), kExitOk)
      << err_.str();
  std::ifstream a(Out("first.wav"), std::ios::binary), b(Out("second.wav"), std::ios::binary);
  const std::string first((std::istreambuf_iterator<char>(a)), {}),
      second((std::istreambuf_iterator<char>(b)), {});
  EXPECT_EQ(first.substr(44), second.substr(44)) << "what the microphone heard is what was recorded";
}

TEST_F(QlxDictate, ExistingOutputNeedsOverwriteAndBadArgumentsAreUsageErrors) {
  std::ofstream(Out("taken.wav")) << "keep";
  EXPECT_EQ(Run({"dictate", Out("taken.wav"), "--seconds", "1"}), kExitFailed);
  EXPECT_THAT(err_.str(), HasSubstr("output exists"));
  EXPECT_EQ(fs::file_size(Out("taken.wav")), 4u);
  for (std::vector<std::string> args : {std::vector<std::string>{"dictate"},
                                        {"dictate", Out("a.wav"), "--seconds"},
                                        {"dictate", Out("a.wav"), "--seconds", "zero"},
                                        {"dictate", Out("a.wav"), "--seconds", "-2"},
                                        {"dictate", Out("a.wav"), Out("b.wav")},
                                        {"dictate", Out("a.wav"), "--bogus"}}) {
    EXPECT_EQ(Run(args), kExitUsage) << args.back();
  }
  EXPECT_EQ(Run({"dictate", Out("a.wav"), "--from", Out("missing.wav")}), kExitFailed);
}

// The control adds the extension: the name checked before recording is the
// one the file is saved under.
TEST_F(QlxDictate, TheNameTheControlSavesUnderIsCheckedBeforeRecording) {
  std::ofstream(Out("d1.wav")) << "keep";
  EXPECT_EQ(Run({"dictate", Out("d1"), "--seconds", "1", "--events"}), kExitFailed);
  EXPECT_THAT(err_.str(), HasSubstr("d1.wav"));
  EXPECT_THAT(err_.str(), HasSubstr("output exists"));
  EXPECT_THAT(out_.str(), Not(HasSubstr("State qlxRecord\n"))) << "nothing was recorded";
  EXPECT_EQ(fs::file_size(Out("d1.wav")), 4u);
  ASSERT_EQ(Run({"-y", "dictate", Out("d1"), "--seconds", "1"}), kExitOk) << err_.str();
  EXPECT_EQ(fs::file_size(Out("d1.wav")), 44u + 32000u + 300u);

  EXPECT_EQ(Run({"dictate", (folder_ / "missing" / "d2").string(), "--seconds", "1", "--events"}),
            kExitFailed);
  EXPECT_THAT(err_.str(), HasSubstr("no folder"));
  EXPECT_THAT(out_.str(), Not(HasSubstr("State qlxRecord\n"))) << "refused before recording";
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

TEST_F(QlxDictate, RecordsInTheFormatOfTheControlNamedWithoutItsPrefixInAnyCase) {
  struct Case {
    const char* format;
    WORD tag;
  };
  for (const Case& c :
       {Case{"Speex", 0x5700}, Case{"gsm610_8khzmono", 49}, Case{"qlxCCITTALaw8Bit8kHzMono", 6},
        Case{"PCM16Bit11025HzMono", 1}, Case{"LPCBB", 0x98}, Case{"QuillonDefault", 0x0120}}) {
    const std::string out = Out((std::string(c.format) + ".wav").c_str());
    ASSERT_EQ(Run({"-q", "dictate", out, "--format", c.format, "--seconds", "2"}), kExitOk)
        << c.format << ": " << err_.str();
    EXPECT_EQ(audiodrv_test::ReadWaveChunks(out).tag(), c.tag) << c.format;
  }
  EXPECT_EQ(Run({"dictate", Out("x.wav"), "--format", "Vinyl"}), kExitUsage);
  EXPECT_THAT(err_.str(), HasSubstr("unknown format 'Vinyl'"));
  EXPECT_THAT(err_.str(), HasSubstr(" PCM16Bit16kHzMono "));
  EXPECT_EQ(Run({"dictate", Out("x.wav"), "--format"}), kExitUsage);
  EXPECT_EQ(Run({"dictate", Out("x"), "--format", "STANDARDPLAY", "--seconds", "1"}), kExitFailed);
  EXPECT_THAT(err_.str(), HasSubstr("qlxaudUnsupportedWaveFormat"));
  EXPECT_FALSE(fs::exists(Out("x.dss")));
}

// The microphone hears whatever the library reads: a coded WAV file, an MP3
// file, a DSS dictation.
TEST_F(QlxDictate, TheMicrophoneCanBeAnyFileTheLibraryReads) {
  ASSERT_EQ(Run({"-q", "dictate", Out("gsm.wav"), "--format", "GSM610_8kHzMono", "--seconds", "2"}), kExitOk);
  const std::string mp3 = Out("voice.mp3");
  const std::string make_mp3 =
      "ffmpeg -nostdin -v error -f lavfi -i 'sine=frequency=300:duration=2' -ar 16000 "
      "-ac 1 -b:a 32k '" +
      mp3 + "'";
  const bool have_mp3 = std::system(make_mp3.c_str()) == 0;
  const std::string dss = Out("letter.dss");
  {
    CDssFile writer;
    writer.set_compression_id(0);
    writer.set_nr_of_fileheaders(3);
    ASSERT_EQ(writer.create_file(dss.c_str(), GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, FALSE),
              SNX_OK);
    std::vector<BYTE> units(100 * 42);
    for (std::size_t i = 0; i < units.size(); ++i) units[i] = static_cast<BYTE>(i * 7919 % 251);
    ASSERT_EQ(writer.write_frames(units.data(), static_cast<DWORD>(units.size())), SNX_OK);
    ASSERT_EQ(writer.write_datablock(), SNX_OK);
    ASSERT_EQ(writer.update_length_fields(), SNX_OK);
    ASSERT_EQ(writer.cleanup(), 0u);
  }
  std::vector<std::string> sources = {Out("gsm.wav"), dss};
  if (have_mp3) sources.push_back(mp3);
  for (const std::string& from : sources) {
    const std::string out = from + ".heard.wav";
    ASSERT_EQ(Run({"-q", "dictate", out, "--from", from, "--seconds", "1"}), kExitOk)
        << from << ": " << err_.str();
    std::ifstream in(out, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    int loudest = 0;
    for (std::size_t at = 44; at + 1 < 44 + 32000 && at + 1 < bytes.size(); at += 2) {
      const auto sample = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[at]) |
                                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
      loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    }
    EXPECT_GT(loudest, 1000) << from << ": the microphone heard the file";
  }
  EXPECT_EQ(Run({"dictate", Out("b.wav"), "--from", Out("gsm.wav.heard.wav.missing")}), kExitFailed);
}

}  // namespace
}  // namespace qlx

namespace qlx {
namespace {

TEST_F(QlxDictate, OptionsMayFollowTheFile) {
  std::ofstream(Out("taken.wav")) << "keep";
  ASSERT_EQ(Run({"dictate", Out("taken.wav"), "--seconds", "1", "-y", "--overwrite", "-q"}), kExitOk)
      << err_.str();
  EXPECT_EQ(fs::file_size(Out("taken.wav")), 44u + 32000u + 300u);
  EXPECT_TRUE(err_.str().empty()) << "-q after the file silences the note";
}

}  // namespace
}  // namespace qlx
