/*
 * Runs the path helpers of CQlXHelper and CQlXAudHelper against real files in a temporary folder.
 * The fixture makes that folder current for each test, so relative names resolve into it, and puts
 * the previous one back afterwards. Expected paths join the same folder with a spelled-out name,
 * which shows whether the letter case of a result came from the disk or from the caller.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "audio/controls/qlaudio/CQlXAudHelper.h"
#include "audio/controls/qlaudio/CQlXHelper.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own as the current folder, holding "Take.WAV" and the
// folder "sub".
class SoundFileNames : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random number keeps test runs side by side out of each other's folders.
    folder_ = fs::temp_directory_path() / ("qlaudio-paths-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder_ / "sub");
    // Has to be read before the current folder changes, since TearDown returns to it.
    previous_ = fs::current_path();
    fs::current_path(folder_);
    std::ofstream("Take.WAV") << "x";
  }
  void TearDown() override {
    // Windows does not remove a folder that is some process's current one, so the test steps out
    // first. The error code keeps a failed removal from throwing.
    fs::current_path(previous_);
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  std::string Check(const char* name, const char* extensions, std::size_t size = 512) {
    // The '#' filling makes a missing terminator visible: find then gives npos and the whole
    // buffer comes back.
    std::string buffer(size, '#');
    CQlXHelper::CheckSoundFileName(name, buffer.data(), size, extensions);
    return buffer.substr(0, buffer.find('\0'));
  }
  std::string In(const std::string& name) const { return (folder_ / name).string(); }

  fs::path folder_, previous_;
};

TEST_F(SoundFileNames, CompletionCases) {
  struct Case {
    const char* name;
    const char* extensions;
    std::string expected;
  };
  const Case cases[] = {
      {"dictation", "wav", In("dictation.wav")},
      {"dictation", "dss|wav", In("dictation.dss")},
      {"dictation", "", In("dictation")},
      {"take.wav", "wav", In("Take.WAV")},  // the stored letter case
      {"TAKE", "wav", In("Take.WAV")},      // the appended extension finds the stored file
      {"take.wav", "dss|WAV", In("Take.WAV")},
      {"note.wa", "wav", In("note.wa.wav")},  // extensions must have equal length
      {"note.wavx", "wav", In("note.wavx.wav")},
      {"sub/../take.wav", "wav", In("Take.WAV")},
      {"", "wav", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Check(c.name, c.extensions), c.expected) << c.name << " " << c.extensions;
}

TEST_F(SoundFileNames, MissingTextsLeaveTheBufferAlone) {
  char buffer[16] = "unchanged";
  // Each call lacks one argument and has to end before it writes, so the text set above must
  // survive all three.
  CQlXHelper::CheckSoundFileName(nullptr, buffer, sizeof buffer, "wav");
  CQlXHelper::CheckSoundFileName("a", buffer, sizeof buffer, nullptr);
  CQlXHelper::CheckSoundFileName("a", nullptr, sizeof buffer, "wav");
  EXPECT_STREQ(buffer, "unchanged");
}

TEST_F(SoundFileNames, APathThatDoesNotFitGivesNoResult) {
  // Seven characters and a terminator cannot hold the full path, and the result is empty instead
  // of a shortened path.
  EXPECT_EQ(Check("dictation", "wav", 8), "");
  // The appended extension is cut to the buffer.
  const std::string full = In("dictation");
  // Behind the path there is room for three characters: the dot, the "w" and the terminator.
  EXPECT_EQ(Check("dictation", "wav", full.size() + 3), full + ".w");
}

TEST_F(SoundFileNames, PatternsAreNotResolvedToAnotherFile) {
  // A search with this pattern would find Take.WAV. The extension is listed, so nothing is
  // appended either.
  EXPECT_EQ(Check("*.wav", "wav"), In("*.wav"));
  EXPECT_EQ(Check("T?ke.WAV", "wav"), In("T?ke.WAV"));
}

TEST_F(SoundFileNames, ResolveFullPathBuffers) {
  const std::string path = In("take.wav");
  char out[512];
  ASSERT_TRUE(CQlXHelper::ResolveFullPath(path.c_str(), out, sizeof out));
  EXPECT_EQ(std::string(out), In("Take.WAV"));
  ASSERT_TRUE(CQlXHelper::ResolveFullPath(In("none.wav").c_str(), out, sizeof out));
  EXPECT_EQ(std::string(out), In("none.wav"));
  // A size of 5 keeps four characters and the terminator, and the cut result still counts as
  // success.
  ASSERT_TRUE(CQlXHelper::ResolveFullPath(In("none.wav").c_str(), out, 5));
  EXPECT_EQ(std::string(out), In("none.wav").substr(0, 4));
  ASSERT_TRUE(CQlXHelper::ResolveFullPath("", out, sizeof out));
  EXPECT_EQ(std::string(out), "");

  // The same buffer stays as it is; a partial overlap is refused.
  char same[512];
  std::snprintf(same, sizeof same, "%s", In("none.wav").c_str());
  EXPECT_TRUE(CQlXHelper::ResolveFullPath(same, same, sizeof same));
  EXPECT_EQ(std::string(same), In("none.wav"));
  // The source starts one character inside the target, so copying would overwrite it while it is
  // read; the call refuses before writing.
  EXPECT_FALSE(CQlXHelper::ResolveFullPath(same + 1, same, sizeof same));
  EXPECT_EQ(std::string(same), In("none.wav"));
  EXPECT_FALSE(CQlXHelper::ResolveFullPath(nullptr, out, sizeof out));
}

TEST_F(SoundFileNames, FileExistsOnlyForFiles) {
  EXPECT_TRUE(CQlXAudHelper::FileExists("Take.WAV"));
  EXPECT_TRUE(CQlXAudHelper::FileExists(In("Take.WAV").c_str()));
  EXPECT_FALSE(CQlXAudHelper::FileExists("sub"));
  EXPECT_FALSE(CQlXAudHelper::FileExists("none.wav"));
  EXPECT_FALSE(CQlXAudHelper::FileExists(""));
  EXPECT_FALSE(CQlXAudHelper::FileExists(nullptr));
}

// The new extension may come with or without its dot, and an empty one keeps the extension the
// name has.
TEST_F(SoundFileNames, SplitFullPathReplacesTheExtension) {
  char out[512] = "x";
  ASSERT_TRUE(CQlXAudHelper::SplitFullPath("sub/take.dss", out, sizeof out, "wav"));
  EXPECT_EQ(std::string(out), In("sub/take.wav"));
  ASSERT_TRUE(CQlXAudHelper::SplitFullPath("take", out, sizeof out, ".dss"));
  EXPECT_EQ(std::string(out), In("take.dss"));
  ASSERT_TRUE(CQlXAudHelper::SplitFullPath("take.dss", out, sizeof out, ""));
  EXPECT_EQ(std::string(out), In("take.dss"));
  EXPECT_FALSE(CQlXAudHelper::SplitFullPath("take.dss", out, 6, "wav"));
  EXPECT_EQ(std::string(out), "");
  // The failure above left the buffer empty. Text is put back so that the next check proves this
  // call empties it too.
  std::snprintf(out, sizeof out, "x");
  EXPECT_FALSE(CQlXAudHelper::SplitFullPath("", out, sizeof out, "wav"));
  EXPECT_EQ(std::string(out), "");
  EXPECT_FALSE(CQlXAudHelper::SplitFullPath(nullptr, out, sizeof out, "wav"));
  EXPECT_FALSE(CQlXAudHelper::SplitFullPath("a", out, sizeof out, nullptr));
}

}  // namespace
