/*
 * Runs AppendFile on real files in scratch folders: text already there is kept, paths that cannot
 * be opened are refused, and lines from two concurrent processes stay whole.
 */
#include "platform/system/append_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/system/append_test_util.h"
#include "platform/system/scratch_folder_test_util.h"

namespace platform {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(AppendFile, AddsToWhatIsThereAndRefusesWhatCannotBeOpened) {
  testing::ScratchFolder folder;
  const std::string path = folder / "log.txt";
  std::ofstream(path) << "kept\n";
  AppendFile file;
  EXPECT_FALSE(file.Append("closed\n"));
  ASSERT_TRUE(file.Open(path.c_str()));
  EXPECT_TRUE(file.Append("one\n"));
  EXPECT_TRUE(file.Append(""));
  EXPECT_EQ(ReadAll(path), "kept\none\n");
  // The object is still open on log.txt here. A failed Open drops that descriptor first, so IsOpen
  // turns false and later lines cannot land in the old log.
  EXPECT_FALSE(file.Open(folder.path().c_str()));  // a folder
  EXPECT_FALSE(file.IsOpen());
  EXPECT_FALSE(file.Open(nullptr));
  EXPECT_FALSE(file.Open((folder / "missing/log.txt").c_str()));
}

TEST(AppendFile, TwoProcessesAppendingToOneFileKeepEveryLineWhole) {
  testing::ScratchFolder folder;
  const std::string path = folder / "log.txt";
  constexpr int kLines = 300;
  constexpr size_t kLength = 65536;
  ASSERT_TRUE(testing::AppendFromTwoProcesses(kLines, kLength, [&](const std::string& text) {
    // The parent never runs this lambda, so each forked child makes its own static on its first
    // call, opens its own descriptor and reuses it for the other 299 lines.
    static AppendFile file;
    return (file.IsOpen() || file.Open(path.c_str())) && file.Append(text + "\n");
  }));
  EXPECT_EQ(testing::BrokenLines(ReadAll(path), 2 * kLines, kLength), 0);
}

}  // namespace
}  // namespace platform
