/*
 * Runs ReplacementFile against a real file system and checks the outcome by path: contents,
 * permission bits and leftover entries. A successful case calls Create, writes through the
 * temporary's handle and then calls Commit. The refusal cases stop at the call that must fail and
 * then look at the files involved for unchanged contents. Reading goes through plain streams,
 * outside the handle layer under test.
 */
#include "platform/system/replacement_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/system/scratch_folder_test_util.h"
#include "platform/system/win_error.h"
#include "platform/system/win_file.h"

namespace platform {
namespace {

// gtest builds a new fixture object for each test, so each one starts with an empty folder and no
// target; a test that needs an old file puts it there itself.
class ReplacementFileTest : public ::testing::Test {
 protected:
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static void Put(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // lstat looks at the entry itself, so a link shows its own mode and not that of the file behind
  // it. A missing entry reads as 0.
  static mode_t Mode(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
  }
  // A short write counts as a failure too, so a test that goes on knows the whole text was taken.
  static bool Write(const ReplacementFile& file, const std::string& text) {
    DWORD done = 0;
    return WriteFile(file.handle(), text.data(), static_cast<DWORD>(text.size()), &done, nullptr) &&
           done == text.size();
  }
  // The folder's entries other than `keep`.
  std::vector<std::string> Others(const std::string& keep) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
      if (entry.path().filename() != keep) names.push_back(entry.path().filename().string());
    }
    return names;
  }

  // Must stay above target_, whose initializer uses it: members are built in the order of their
  // declaration.
  testing::ScratchFolder folder_;
  std::string target_ = folder_ / "dictation.wav";
};

TEST_F(ReplacementFileTest, CommitReplacesTheTargetAndKeepsItsPermissions) {
  Put(target_, "old contents");
  ::chmod(target_.c_str(), 0640);
  ReplacementFile file;
  ASSERT_EQ(file.Create(target_.c_str(), ".qlsave"), ERROR_SUCCESS);
  EXPECT_EQ(file.temporary(), target_ + ".qlsave");
  EXPECT_EQ(Mode(file.temporary()), 0600u);  // owner-only while it is written
  ASSERT_TRUE(Write(file, "new"));
  // The data is already in the temporary here, yet the target must keep its old contents until
  // Commit.
  EXPECT_EQ(Read(target_), "old contents");
  ASSERT_EQ(file.Commit(), ERROR_SUCCESS);
  EXPECT_EQ(Read(target_), "new");
  EXPECT_EQ(Mode(target_), 0640u);
  // Commit renames the temporary, so no second entry may remain beside the target.
  EXPECT_TRUE(Others("dictation.wav").empty());
}

TEST_F(ReplacementFileTest, ANewTargetGetsThePermissionsOfANewFile) {
  // A new file usually asks for 0666, and the mask takes bits away: 0666 without 027 leaves the
  // 0640 expected below. The mask belongs to the whole process, hence it is put back.
  const mode_t mask = ::umask(027);
  ReplacementFile file;
  ASSERT_EQ(file.Create(target_.c_str(), ".part"), ERROR_SUCCESS);
  ASSERT_TRUE(Write(file, "x"));
  ASSERT_EQ(file.Commit(), ERROR_SUCCESS);
  ::umask(mask);
  EXPECT_EQ(Mode(target_), 0640u);
  EXPECT_EQ(Read(target_), "x");
}

TEST_F(ReplacementFileTest, WithoutCommitTheTargetStaysAndTheTemporaryGoes) {
  Put(target_, "kept");
  {
    // The inner block ends the object's life without a Commit, so the destructor has to remove the
    // temporary before the checks run.
    ReplacementFile file;
    ASSERT_EQ(file.Create(target_.c_str(), ".qlsave"), ERROR_SUCCESS);
    ASSERT_TRUE(Write(file, "half"));
  }
  EXPECT_EQ(Read(target_), "kept");
  EXPECT_TRUE(Others("dictation.wav").empty());
}

// Somebody may plant a link where the temporary goes, to have the data
// written into a file of their choice: the link is never followed.
TEST_F(ReplacementFileTest, ALinkAtTheTemporarysNameIsNeverFollowed) {
  const std::string victim = folder_ / "victim";
  Put(victim, "victim's");
  ASSERT_EQ(::symlink(victim.c_str(), (target_ + ".qlsave").c_str()), 0);
  ReplacementFile file;
  ASSERT_EQ(file.Create(target_.c_str(), ".qlsave"), ERROR_SUCCESS);
  // The planted link takes the plain name, so the next candidate carries a number between the
  // target's name and the suffix.
  EXPECT_EQ(file.temporary(), target_ + ".1.qlsave");
  ASSERT_TRUE(Write(file, "data"));
  ASSERT_EQ(file.Commit(), ERROR_SUCCESS);
  EXPECT_EQ(Read(victim), "victim's");
  EXPECT_EQ(Read(target_), "data");
}

TEST_F(ReplacementFileTest, TheTemporaryOfTheLongestNameFitsTheFileSystem) {
  const std::string longest = folder_ / std::string(255, 'n');
  Put(longest, "old");
  ReplacementFile file;
  ASSERT_EQ(file.Create(longest.c_str(), ".qlsave"), ERROR_SUCCESS);
  // A name may have 255 bytes on the usual file systems. The suffix takes 7 of them, which leaves
  // 248 of the target's name: 248 + 7 = 255.
  EXPECT_EQ(file.temporary(), folder_ / (std::string(248, 'n') + ".qlsave"));
  ASSERT_TRUE(Write(file, "new"));
  ASSERT_EQ(file.Commit(), ERROR_SUCCESS);
  EXPECT_EQ(Read(longest), "new");
}

TEST_F(ReplacementFileTest, ALinkAFolderOrAReadOnlyFileAtTheTargetIsRefused) {
  const std::string victim = folder_ / "victim";
  Put(victim, "victim's");
  ASSERT_EQ(::symlink(victim.c_str(), target_.c_str()), 0);
  // One object serves all the attempts below, so a refused Create must also leave it fit for
  // another call.
  ReplacementFile file;
  EXPECT_EQ(file.Create(target_.c_str(), ".qlsave"), ERROR_ACCESS_DENIED);
  const std::string folder = folder_ / "folder";
  ::mkdir(folder.c_str(), 0700);
  EXPECT_EQ(file.Create(folder.c_str(), ".qlsave"), ERROR_ACCESS_DENIED);
  const std::string locked = folder_ / "locked";
  Put(locked, "read-only");
  ::chmod(locked.c_str(), 0444);
  EXPECT_EQ(file.Create(locked.c_str(), ".qlsave"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(file.Create((folder_ / "missing/x.wav").c_str(), ".qlsave"), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(file.Create(nullptr, ".qlsave"), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(Read(victim), "victim's");
  EXPECT_EQ(Read(locked), "read-only");
}

TEST_F(ReplacementFileTest, ALinkPlantedAtTheTargetMeanwhileIsRefusedAtCommit) {
  const std::string victim = folder_ / "victim";
  Put(victim, "victim's");
  ReplacementFile file;
  ASSERT_EQ(file.Create(target_.c_str(), ".qlsave"), ERROR_SUCCESS);
  ASSERT_TRUE(Write(file, "data"));
  // The target was absent at Create, which therefore succeeded; the link appears only now, so
  // Commit has to check the target again and not rely on the earlier look.
  ASSERT_EQ(::symlink(victim.c_str(), target_.c_str()), 0);
  EXPECT_EQ(file.Commit(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Read(victim), "victim's");
  // The object is still alive here, so it is the failed Commit, and not the destructor, that
  // removed the temporary.
  EXPECT_FALSE(std::filesystem::exists(target_ + ".qlsave"));
}

TEST_F(ReplacementFileTest, ATargetHeldWithoutDeleteSharingIsNotReplaced) {
  Put(target_, "held");
  // Shares reading but not deletion. Renaming over the target would delete the held file, which is
  // what this handle forbids.
  HANDLE held =
      CreateFileA(target_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ReplacementFile file;
  EXPECT_EQ(file.Create(target_.c_str(), ".qlsave"), ERROR_SHARING_VIOLATION);
  CloseHandle(held);
  EXPECT_EQ(Read(target_), "held");
}

}  // namespace
}  // namespace platform
