#include "signal/runtime/snxfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "signal/runtime/snx_error_test_util.h"
#include "signal/runtime/snx_test_folder.h"
#include "signal/runtime/snxerror.h"

namespace {

namespace fs = std::filesystem;

using snx_runtime_test::CaughtError;

class FileSystem : public testing::Test {
 protected:
  std::string Make(const std::string& relative, const std::string& content = "x") {
    const std::string path = folder_ / relative;
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  static std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
  }

  Snx::testing::TestFolder folder_;
};

TEST_F(FileSystem, CreateDirOnExistingFolderIsFalse) {
  const std::string dir = folder_ / "d";
  EXPECT_TRUE(Snx::CreateDir(dir));
  EXPECT_FALSE(Snx::CreateDir(dir));
  const std::string file = Make("f");
  const auto error = CaughtError([&] { Snx::CreateDir(file); });
  EXPECT_EQ(error.Function(), "CreateDir") << "a file of that name is no folder";
  EXPECT_EQ(error.Message(), file);
  EXPECT_EQ(CaughtError([&] { Snx::CreateDir(folder_ / "no/parent"); }).Code(), Snx::FAIL);
}

TEST_F(FileSystem, CreateDirStructMakesEveryLevel) {
  // Windows form (backslashes) beside the native one.
  std::string deep = folder_.path() + "\\a\\b\\c";
  EXPECT_TRUE(Snx::CreateDirStruct(deep));
  EXPECT_TRUE(fs::is_directory(folder_ / "a/b/c"));
  EXPECT_FALSE(Snx::CreateDirStruct(deep));
  EXPECT_TRUE(Snx::CreateDirStruct(folder_ / "a/x/y/"));
  EXPECT_TRUE(fs::is_directory(folder_ / "a/x/y"));
  const auto error = CaughtError([] { Snx::CreateDirStruct(""); });
  EXPECT_EQ(error.Code(), Snx::BAD_PARAMETER);
  EXPECT_EQ(error.Message(), "CreateDirStruct - invalid parameter");
}

TEST_F(FileSystem, ListingNamesWithoutFolder) {
  Make("b.txt");
  Make("a.tmp");
  Make("sub/inner.tmp");
  fs::create_directory(folder_ / "data");
  std::vector<std::string> files{"kept"};
  Snx::ListFiles(files, folder_.path(), "");
  EXPECT_EQ(Sorted(files), (std::vector<std::string>{"a.tmp", "b.txt", "kept"}));
  std::vector<std::string> tmp;
  Snx::ListFiles(tmp, folder_.path() + "/", "*.tmp");
  EXPECT_EQ(tmp, (std::vector<std::string>{"a.tmp"}));
  std::vector<std::string> dirs;
  Snx::ListDirs(dirs, folder_.path());
  EXPECT_EQ(Sorted(dirs), (std::vector<std::string>{"data", "sub"})) << "never . or ..";
  std::vector<std::string> none{"kept"};
  Snx::ListFiles(none, folder_ / "data", "");
  Snx::ListFiles(none, folder_.path(), "*.nothing");
  EXPECT_EQ(none, (std::vector<std::string>{"kept"}));
  const auto error = CaughtError([&] {
    std::vector<std::string> list;
    Snx::ListFiles(list, folder_ / "missing", "*.x");
  });
  EXPECT_EQ(error.Function(), "ListDir");
  EXPECT_NE(error.Message().find("missing\\*.x"), std::string::npos) << error.Message();
}

TEST_F(FileSystem, RemoveFilesByPatternDoesNotEnterOtherFolders) {
  Make("a.tmp");
  Make("b.txt");
  Make("data/c.tmp");
  Snx::RemoveFiles(folder_.path(), "*.tmp", true);
  EXPECT_FALSE(fs::exists(folder_ / "a.tmp"));
  EXPECT_TRUE(fs::exists(folder_ / "b.txt"));
  EXPECT_TRUE(fs::exists(folder_ / "data/c.tmp")) << "data does not match *.tmp";
}

TEST_F(FileSystem, RemoveFilesEmptyPatternEmptiesTheTreeButNeverFollowsLinks) {
  Make("a");
  Make("x/y/z");
  Make("x/w");
  // A link to a folder outside the tree: removed as a link, never entered.
  Snx::testing::TestFolder outside;
  const std::string precious = outside / "precious";
  std::ofstream(precious) << "keep";
  fs::create_directory_symlink(outside.path(), folder_ / "x/link");
  fs::create_symlink(precious, folder_ / "filelink");
  Snx::RemoveFiles(folder_.path(), "", true);
  EXPECT_TRUE(fs::exists(folder_.path()));
  EXPECT_TRUE(fs::is_empty(folder_.path()));
  EXPECT_TRUE(fs::exists(precious));
}

TEST_F(FileSystem, CopyRenameRemove) {
  const std::string source = Make("s", "data");
  const std::string target = folder_ / "t";
  EXPECT_TRUE(Snx::CpyFile(source, target, true));
  EXPECT_FALSE(Snx::CpyFile(source, target, true)) << "the target exists";
  EXPECT_TRUE(Snx::CpyFile(source, target, false));
  EXPECT_EQ(CaughtError([&] { Snx::CpyFile(folder_ / "none", target, false); }).Message(),
            (folder_ / "none") + "|" + target);
  Snx::RenameFile(target, folder_ / "u");
  EXPECT_TRUE(fs::exists(folder_ / "u"));
  Snx::RemoveFile(folder_ / "u");
  EXPECT_FALSE(fs::exists(folder_ / "u"));
  EXPECT_EQ(CaughtError([&] { Snx::RemoveFile(folder_ / "u"); }).Function(), "RemoveFile");
  fs::create_directory(folder_ / "e");
  Snx::RemoveDir(folder_ / "e");
  EXPECT_FALSE(fs::exists(folder_ / "e"));
}

TEST_F(FileSystem, TruncateCutsAndExtendsWithZeros) {
  const std::string path = Make("f", "abcdef");
  Snx::TruncateFile(path, 3);
  EXPECT_EQ(fs::file_size(path), 3u);
  Snx::TruncateFile(path, 8);
  std::ifstream in(path, std::ios::binary);
  const std::string content((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(content, std::string("abc\0\0\0\0\0", 8));
  EXPECT_EQ(CaughtError([&] { Snx::TruncateFile(folder_ / "none", 1); }).Message(), folder_ / "none");
}

TEST_F(FileSystem, AttributesAndTypes) {
  const std::string file = Make("f", "12345");
  EXPECT_TRUE(Snx::Access(file, 0));
  EXPECT_TRUE(Snx::Access(file, 6));
  EXPECT_FALSE(Snx::Access(folder_ / "none", 0));
  EXPECT_TRUE(Snx::HasType(file, 0));
  EXPECT_FALSE(Snx::HasType(file, 1));
  EXPECT_TRUE(Snx::HasType(folder_.path(), 1));
  EXPECT_FALSE(Snx::HasType(file, 2));
  EXPECT_EQ(CaughtError([&] { Snx::HasType(folder_ / "none", 0); }).Function(), "HasType");
  Snx::Chmod(file, 4);
  EXPECT_FALSE(Snx::Access(file, 2)) << "read-only now";
  EXPECT_TRUE(Snx::Access(file, 4));
  Snx::Chmod(file, 6);
  EXPECT_TRUE(Snx::Access(file, 2));
  Snx::StatRecord status;
  Snx::GetStat(status, file);
  EXPECT_EQ(status.size, 5u);
  EXPECT_GT(status.write_time, 1600000000);
  EXPECT_EQ(CaughtError([&] { Snx::GetStat(status, folder_ / "none"); }).Message(), folder_ / "none");
}

TEST_F(FileSystem, FoldersAndTemporaryFiles) {
  const std::string tmp = Snx::GetTmpDir();
  ASSERT_FALSE(tmp.empty());
  EXPECT_TRUE(Snx::IsSeparator(tmp.back()));
  const std::string made = Snx::CreateTmpFile(folder_.path(), "abcdef");
  EXPECT_EQ(fs::path(made).parent_path(), fs::path(folder_.path()));
  EXPECT_EQ(fs::path(made).filename().string().substr(0, 3), "abc");
  EXPECT_EQ(fs::path(made).extension(), ".tmp");
  EXPECT_EQ(fs::file_size(made), 0u);
  EXPECT_NE(Snx::CreateTmpFile(folder_.path(), ""), made);
  EXPECT_EQ(CaughtError([&] { Snx::CreateTmpFile(folder_ / "none", "p"); }).Message(),
            (folder_ / "none") + "|p");
  EXPECT_EQ(Snx::AbsPath(folder_ / "a/../b"), folder_ / "b");
}

}  // namespace
