/*
 * Runs the copy, move and attribute functions on real files in a scratch folder. Each test starts
 * with a source file that holds "source text" and with no target. The helpers that write and read
 * files go through the same Windows layer, so its sharing rules apply to them as well. A failing
 * call is followed at once by a check of GetLastError, before another call can change it, and
 * often by a look at the files to show that nothing was lost.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/system/scratch_folder_test_util.h"
#include "platform/system/win_error.h"
#include "platform/system/win_file.h"

namespace {

using platform::testing::RunInChild;
using platform::testing::ScratchFolder;

// Full sharing, so that reading a file back in Contents does not itself deny access to others.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A failed ASSERT leaves only this helper, not the test that called it. When SetUp is the caller,
// gtest then skips the test body.
void MakeFile(const std::string& path, const std::string& text) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
  CloseHandle(file);
}

// Reads at most 256 bytes, enough for the short texts used here. A failed open gives "<missing>",
// which keeps an absent file apart from an empty one.
std::string Contents(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  std::string text(256, '\0');
  DWORD got = 0;
  ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &got, nullptr);
  CloseHandle(file);
  text.resize(got);
  return text;
}

class CopyMoveTest : public ::testing::Test {
 protected:
  void SetUp() override { MakeFile(source_, "source text"); }
  // Must stay ahead of the two paths, which are built from it during construction.
  ScratchFolder folder_;
  std::string source_ = folder_ / "source.wav";
  std::string target_ = folder_ / "target.wav";
};

TEST_F(CopyMoveTest, CopyKeepsContentsReadOnlyAndWriteTime) {
  // Set before the copy, so the new file must receive its contents and still end up read-only.
  ASSERT_TRUE(SetFileAttributesA(source_.c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(CopyFileA(source_.c_str(), target_.c_str(), TRUE)) << GetLastError();
  EXPECT_EQ(Contents(target_), "source text");
  EXPECT_EQ(GetFileAttributesA(target_.c_str()), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(std::filesystem::last_write_time(target_), std::filesystem::last_write_time(source_));
}

TEST_F(CopyMoveTest, CopyOntoExistingTarget) {
  MakeFile(target_, "old");
  EXPECT_FALSE(CopyFileA(source_.c_str(), target_.c_str(), TRUE));
  // A copy reports a taken name as ERROR_FILE_EXISTS, whereas the moves below report
  // ERROR_ALREADY_EXISTS.
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(Contents(target_), "old");
  ASSERT_TRUE(CopyFileA(source_.c_str(), target_.c_str(), FALSE));
  EXPECT_EQ(Contents(target_), "source text");
}

// Root is not held back by permission bits, so under root the refusal has to come from the layer's
// own check of the attribute.
TEST_F(CopyMoveTest, CopyFailsOntoReadOnlyTargetEvenForRoot) {
  MakeFile(target_, "protected");
  ASSERT_TRUE(SetFileAttributesA(target_.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(CopyFileA(source_.c_str(), target_.c_str(), FALSE));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Contents(target_), "protected");
}

TEST_F(CopyMoveTest, CopyErrors) {
  EXPECT_FALSE(CopyFileA((folder_ / "missing").c_str(), target_.c_str(), FALSE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // Here the folder "no" is missing and not just the last name, which turns the error from file
  // not found into path not found.
  EXPECT_FALSE(CopyFileA(source_.c_str(), (folder_ / "no/target").c_str(), FALSE));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(CopyFileA(folder_.path().c_str(), target_.c_str(), FALSE));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // Onto itself: refused, and the source survives.
  EXPECT_FALSE(CopyFileA(source_.c_str(), source_.c_str(), FALSE));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(Contents(source_), "source text");
  EXPECT_FALSE(CopyFileA(nullptr, target_.c_str(), FALSE));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // A source open for writing without read sharing cannot be copied.
  HANDLE writer = CreateFileA(source_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // The copy opens its source for reading, which the writer's share mode of 0 denies.
  EXPECT_FALSE(CopyFileA(source_.c_str(), target_.c_str(), FALSE));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  CloseHandle(writer);
}

TEST_F(CopyMoveTest, MoveNeverReplaces) {
  MakeFile(target_, "keep");
  EXPECT_FALSE(MoveFileA(source_.c_str(), target_.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(Contents(target_), "keep");
  EXPECT_EQ(Contents(source_), "source text");
  const std::string other = folder_ / "renamed.wav";
  ASSERT_TRUE(MoveFileA(source_.c_str(), other.c_str()));
  EXPECT_EQ(Contents(other), "source text");
  EXPECT_EQ(GetFileAttributesA(source_.c_str()), INVALID_FILE_ATTRIBUTES);
  // The source name went away with the first move, so a second one finds nothing.
  EXPECT_FALSE(MoveFileA(source_.c_str(), (folder_ / "again.wav").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(CopyMoveTest, MoveExReplacesAFileButNeverAFolder) {
  MakeFile(target_, "old");
  ASSERT_TRUE(MoveFileExA(source_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(Contents(target_), "source text");
  EXPECT_EQ(GetFileAttributesA(source_.c_str()), INVALID_FILE_ATTRIBUTES);
  const std::string sub = folder_ / "sub";
  ASSERT_TRUE(CreateDirectoryA(sub.c_str(), nullptr));
  // The replace flag covers files only; an existing folder still counts as a taken name.
  EXPECT_FALSE(MoveFileExA(target_.c_str(), sub.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // 0x10 is outside the two flags that MoveFileExA accepts.
  EXPECT_FALSE(MoveFileExA(target_.c_str(), (folder_ / "x").c_str(), 0x10));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // The earlier move used up the source, so it is made again to show that flags of 0 do not
  // replace.
  MakeFile(source_, "again");
  EXPECT_FALSE(MoveFileExA(source_.c_str(), target_.c_str(), 0));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
}

TEST_F(CopyMoveTest, MoveOfAFolderAndOfAReadOnlyFile) {
  const std::string sub = folder_ / "sub";
  ASSERT_TRUE(CreateDirectoryA(sub.c_str(), nullptr));
  ASSERT_TRUE(MoveFileA(sub.c_str(), (folder_ / "sub2").c_str()));
  EXPECT_EQ(GetFileAttributesA((folder_ / "sub2").c_str()), FILE_ATTRIBUTE_DIRECTORY);
  ASSERT_TRUE(SetFileAttributesA(source_.c_str(), FILE_ATTRIBUTE_READONLY));
  // A rename changes folder entries and not the file, so the read-only attribute does not stop it.
  EXPECT_TRUE(MoveFileA(source_.c_str(), target_.c_str()));
}

TEST_F(CopyMoveTest, MoveRefusedWhileOpenWithoutDeleteSharing) {
  // Sharing for reading alone withholds delete sharing, which a move needs.
  HANDLE reader =
      CreateFileA(source_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(MoveFileA(source_.c_str(), target_.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  // The refusal must hold in another process too. The lambda answers 0 for success and the last
  // error otherwise, so that the outcome can be compared as one number.
  EXPECT_EQ(RunInChild([&] { return MoveFileA(source_.c_str(), target_.c_str()) ? 0 : int(GetLastError()); }),
            static_cast<int>(ERROR_SHARING_VIOLATION));
  CloseHandle(reader);
  // The same move now works, which shows that the open handle was the only obstacle.
  EXPECT_TRUE(MoveFileA(source_.c_str(), target_.c_str()));
}

TEST_F(CopyMoveTest, MoveAcrossFileSystems) {
  struct stat here {};
  struct stat shm {};
  // Different device numbers force the copy and delete route. On a single file system the test
  // would only repeat a plain rename.
  if (::stat("/dev/shm", &shm) != 0 || ::stat(folder_.path().c_str(), &here) != 0 ||
      here.st_dev == shm.st_dev) {
    GTEST_SKIP() << "no second file system at /dev/shm";
  }
  char pattern[] = "/dev/shm/sysfiles-move-XXXXXX";
  // mkdtemp replaces the X characters in place, so `pattern` has to be a writable array and holds
  // the real folder name afterwards.
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string far_folder = pattern;
  const std::string far = far_folder + "/moved.wav";
  EXPECT_TRUE(MoveFileA(source_.c_str(), far.c_str())) << GetLastError();
  EXPECT_EQ(Contents(far), "source text");
  EXPECT_EQ(GetFileAttributesA(source_.c_str()), INVALID_FILE_ATTRIBUTES);
  // Back again, onto an existing name: never replaced.
  MakeFile(source_, "new");
  // The taken name is found before a rename is tried, so the error is not the cross-device one.
  EXPECT_FALSE(MoveFileA(far.c_str(), source_.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // A folder cannot move across.
  const std::string sub = folder_ / "sub";
  ASSERT_TRUE(CreateDirectoryA(sub.c_str(), nullptr));
  EXPECT_FALSE(MoveFileA(sub.c_str(), (far_folder + "/sub").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_NOT_SAME_DEVICE);
  // This folder lies outside the scratch folder, so the test removes it itself.
  std::filesystem::remove_all(far_folder);
}

TEST_F(CopyMoveTest, SetFileAttributesTogglesReadOnly) {
  // The hidden attribute is accepted but not kept: reading back gives read-only alone.
  ASSERT_TRUE(SetFileAttributesA(source_.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(GetFileAttributesA(source_.c_str()), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(DeleteFileA(source_.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  ASSERT_TRUE(SetFileAttributesA(source_.c_str(), FILE_ATTRIBUTE_HIDDEN));  // hidden alone clears read-only
  // A file without attributes reads as FILE_ATTRIBUTE_NORMAL, which is not 0.
  EXPECT_EQ(GetFileAttributesA(source_.c_str()), FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(DeleteFileA(source_.c_str()));
  EXPECT_FALSE(SetFileAttributesA(source_.c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(SetFileAttributesA(nullptr, FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
