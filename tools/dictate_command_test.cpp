#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/system/win_system.h"
#include "tools/cli.h"

namespace qlx {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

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
