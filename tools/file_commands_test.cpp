#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tools/cli.h"

namespace qlx {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome Tool(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = Run(args, out, err, false);
  return {status, out.str(), err.str()};
}

class FileCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    folder_ =
        fs::temp_directory_path() / ("qlx-files-" + std::to_string(random()) + std::to_string(random()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder_)) out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  fs::path folder_;
};

TEST_F(FileCommands, CopyIsWholeAndAnExistingCopyNeedsYes) {
  const std::string letter = Write("letter.wav", std::string(40000, 'x') + "end");
  ASSERT_EQ(Tool({"copy", letter, Path("copy.wav")}).status, kExitOk);
  EXPECT_EQ(Read(Path("copy.wav")), Read(letter));
  Write("old.wav", "old");
  const Outcome refused = Tool({"copy", letter, Path("old.wav")});
  EXPECT_EQ(refused.status, kExitFailed);
  EXPECT_THAT(refused.err, HasSubstr("-y"));
  EXPECT_EQ(Read(Path("old.wav")), "old");
  ASSERT_EQ(Tool({"copy", "--write-through", letter, Path("old.wav"), "-y"}).status, kExitOk);
  EXPECT_EQ(Read(Path("old.wav")), Read(letter));
  EXPECT_EQ(Files(), (std::vector<std::string>{"copy.wav", "letter.wav", "old.wav"}));
}

TEST_F(FileCommands, CopyOfAnEmptyFileSaysWhyAndLeavesNothing) {
  const std::string empty = Write("empty.wav", "");
  const Outcome failed = Tool({"copy", empty, Path("copy.wav")});
  EXPECT_EQ(failed.status, kExitFailed);
  EXPECT_THAT(failed.err, HasSubstr("SNX_ERR_DRIVE_NOT_AVAILABLE"));
  EXPECT_EQ(Files(), (std::vector<std::string>{"empty.wav"}));
}

TEST_F(FileCommands, DeleteRemovesTheFileAndNothingElse) {
  const std::string file = Write("gone.wav", "bytes");
  ASSERT_EQ(Tool({"delete", file}).status, kExitOk);
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(Tool({"delete", file}).status, kExitFailed);
}

TEST_F(FileCommands, PackAndUnpackRoundTripUnderTheStoredName) {
  const std::string memo = Write("memo.dss", std::string(5000, '\x11') + "tail");
  ASSERT_EQ(Tool({"pack", memo}).status, kExitOk);
  ASSERT_TRUE(fs::exists(Path("memo.dss.zrd")));
  fs::create_directories(folder_ / "inbox");
  ASSERT_EQ(Tool({"unpack", Path("memo.dss.zrd"), Path("inbox")}).status, kExitOk);
  EXPECT_EQ(Read(Path("inbox/memo.dss")), Read(memo));
  // Unpacked again over the file of that name: refused, then replaced with -y.
  std::ofstream(Path("inbox/memo.dss"), std::ios::binary) << "changed";
  EXPECT_EQ(Tool({"unpack", Path("memo.dss.zrd"), Path("inbox")}).status, kExitFailed);
  EXPECT_EQ(Read(Path("inbox/memo.dss")), "changed");
  ASSERT_EQ(Tool({"-y", "unpack", Path("memo.dss.zrd"), Path("inbox")}).status, kExitOk);
  EXPECT_EQ(Read(Path("inbox/memo.dss")), Read(memo));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "inbox"), fs::directory_iterator()), 1);
}

TEST_F(FileCommands, UnpackOfWhatIsNoContainerIsRefused) {
  const std::string junk = Write("junk.zrd", "not gzip at all");
  const Outcome refused = Tool({"unpack", junk});
  EXPECT_EQ(refused.status, kExitFailed);
  EXPECT_EQ(Files(), (std::vector<std::string>{"junk.zrd"}));
}

}  // namespace
}  // namespace qlx
