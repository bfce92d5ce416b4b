/*
 * Checks the file and directory nodes against entries on the real disk. A test usually prepares
 * the folder through folder_ or std::filesystem, acts through a node made by the fixture's File or
 * Dir, and then compares the node's answer with what the disk holds. The later tests also treat a
 * directory node as a tree in memory, whose children can be listed from disk or added by hand,
 * then searched, walked, copied and created.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Tessel/brx_base/ql_file_system_directory.h"
#include "Tessel/brx_base/ql_file_system_file.h"
#include "Tessel/brx_base/ql_test_folder.h"
#include "Tessel/brx_base/qlkrnl/ql_exception.h"
#include "Tessel/brx_base/qlkrnl/ql_out_file_stream.h"

namespace fs = std::filesystem;

namespace {

class FileSystemTest : public ::testing::Test {
 protected:
  // Names given here use backslashes below the folder, as in "top\\ro.txt", while folder_.Write,
  // Read and Exists take forward slashes for the same entry.
  CQlFileSystemFile File(const std::string& name) const { return CQlFileSystemFile(folder_.Name(name)); }
  // Without a name the node stands for the test folder itself.
  CQlFileSystemDirectory Dir(const std::string& name = "") const {
    return CQlFileSystemDirectory(folder_.Folder(name));
  }
  QlTestFolder folder_;
};

// Gives the children in the order the node holds them, so comparing the result with a vector
// checks the order as well. A trailing slash marks directories, which keeps a file and a directory
// of one name apart.
std::vector<std::string> ChildNames(const CQlFileSystemDirectory& dir) {
  std::vector<std::string> names;
  for (uint32_t i = 0; i < dir.GetChildren().GetCount(); ++i) {
    const CQlFileSystemNode* n = dir.GetChildren().GetAt(static_cast<int32_t>(i));
    const CQlFileName& f = n->GetFileName();
    names.emplace_back(
        n->IsDirectory()
            ? std::string(f.GetDirectories()
                              .GetAt(static_cast<int32_t>(f.GetDirectories().GetCount()) - 1)
                              .GetBuffer()) +
                  "/"
            : std::string(f.GetName().GetBuffer()) +
                  (f.GetExtension().IsEmpty() ? "" : "." + std::string(f.GetExtension().GetBuffer())));
  }
  return names;
}

TEST_F(FileSystemTest, FileAndDirectoryExistOnlyAsTheirKind) {
  folder_.Write("f.txt", "x");
  fs::create_directory(folder_.native() / "d");
  EXPECT_TRUE(File("f.txt").Exists());
  EXPECT_FALSE(Dir("f.txt").Exists());
  EXPECT_TRUE(Dir("d").Exists());
  EXPECT_FALSE(File("d").Exists());
  EXPECT_FALSE(File("none").Exists());
}

// Create on an existing file empties it; SetSize on a missing one makes it, and the new bytes read
// as zeros.
TEST_F(FileSystemTest, CreateTruncatesAndSetSizeCreates) {
  folder_.Write("f.txt", "content");
  CQlFileSystemFile f = File("f.txt");
  EXPECT_TRUE(f.Create());
  EXPECT_EQ(folder_.Read("f.txt"), "");
  CQlFileSystemFile g = File("g.bin");
  EXPECT_TRUE(g.SetSize(10));
  EXPECT_EQ(g.GetSize(), 10);
  EXPECT_EQ(folder_.Read("g.bin"), std::string(10, '\0'));
  EXPECT_TRUE(g.SetSize(3));
  EXPECT_EQ(g.GetSize(), 3);
  // A missing file answers 0, just as an empty one does, so the size alone does not tell whether a
  // file exists.
  EXPECT_EQ(File("none").GetSize(), 0);
}

TEST_F(FileSystemTest, ReadOnlyFilesAndDelete) {
  folder_.Write("ro.txt", "x");
  CQlFileSystemFile f = File("ro.txt");
  EXPECT_FALSE(f.IsReadOnly());
  EXPECT_TRUE(f.SetReadOnly());
  EXPECT_TRUE(f.IsReadOnly());
  EXPECT_TRUE(f.SetHidden(1));
  // The file is read-only and hidden by now; Delete has to succeed in spite of both.
  EXPECT_TRUE(f.Delete());
  EXPECT_FALSE(folder_.Exists("ro.txt"));
  EXPECT_FALSE(f.Delete());
  // For a missing path the system returns INVALID_FILE_ATTRIBUTES, which has every bit set, so a
  // bare test of the read-only bit would wrongly answer true here.
  EXPECT_FALSE(f.IsReadOnly());
  EXPECT_FALSE(f.SetReadOnly());
}

TEST_F(FileSystemTest, CopyOverAReadOnlyTarget) {
  folder_.Write("a.txt", "new");
  folder_.Write("b.txt", "old");
  File("b.txt").SetReadOnly();
  CQlFileSystemFile a = File("a.txt");
  // With 0 as the second argument an existing target makes the copy fail and stays untouched; with
  // 1 it is replaced, even though it is read-only.
  EXPECT_FALSE(a.Copy(folder_.Name("b.txt"), 0));
  EXPECT_EQ(folder_.Read("b.txt"), "old");
  EXPECT_TRUE(a.Copy(folder_.Name("b.txt"), 1));
  EXPECT_EQ(folder_.Read("b.txt"), "new");
  EXPECT_FALSE(File("none").Copy(folder_.Name("c.txt"), 1));
}

TEST_F(FileSystemTest, MoveRenamesAndTakesTheName) {
  folder_.Write("a.txt", "1");
  CQlFileSystemFile a = File("a.txt");
  // A target that differs from the source only in case is no foreign file in the way, so the move
  // succeeds with 0. The entry keeps its old spelling on disk.
  EXPECT_TRUE(a.Move(folder_.Name("A.TXT"), 0));
  EXPECT_TRUE(folder_.Exists("a.txt"));
  EXPECT_FALSE(folder_.Exists("A.TXT"));
  folder_.Write("b.txt", "2");
  EXPECT_FALSE(a.Move(folder_.Name("b.txt"), 0));
  EXPECT_TRUE(a.Move(folder_.Name("b.txt"), 1));
  EXPECT_EQ(folder_.Read("b.txt"), "1");
  // After a successful move the node carries the new name, so later calls on it reach the moved
  // file.
  EXPECT_STREQ(a.GetFileName().GetName().GetBuffer(), "b");
}

TEST_F(FileSystemTest, LockedAndOpenable) {
  CQlFileSystemFile f = File("l.txt");
  // Nothing has been written yet: a missing file counts as not locked and as one that can be
  // opened.
  EXPECT_TRUE(f.IsNotLocked(3, 0));
  EXPECT_TRUE(f.CanOpen(3, 0));
  folder_.Write("l.txt", "x");
  CQlOutFileStream holder(folder_.Windows("l.txt").c_str(), 0, 0);
  EXPECT_FALSE(f.IsNotLocked(1, 3));
  EXPECT_FALSE(f.CanOpen(1, 3));
  // The close has to come before the last two checks, since the open holder is what makes both
  // answers false.
  holder.close();
  EXPECT_TRUE(f.IsNotLocked(1, 0));
  EXPECT_TRUE(f.CanOpen(3, 0));
}

TEST_F(FileSystemTest, FileTimesAreRecent) {
  folder_.Write("t.txt", "x");
  CQlDate date;
  EXPECT_TRUE(File("t.txt").GetLastWriteTime(date));
  // The bound relies on the machine's clock being set to 2024 or later.
  EXPECT_GE(date.GetYear(), 2024u);
  EXPECT_TRUE(File("t.txt").GetCreationTime(date));
  EXPECT_TRUE(File("t.txt").GetLastAccessTime(date));
  EXPECT_FALSE(File("none").GetLastWriteTime(date));
}

TEST_F(FileSystemTest, AFileWithoutVersionResourceHasNoVersion) {
  folder_.Write("plain.dll", "not a module");
  uint16_t a = 0, b = 0, c = 0, d = 0;
  EXPECT_FALSE(File("plain.dll").GetVersion(a, b, c, d));
  EXPECT_FALSE(File("none.dll").GetVersion(a, b, c, d));
}

TEST_F(FileSystemTest, DirectoryCreateMakesEveryAncestor) {
  CQlFileSystemDirectory d = Dir("a\\b\\c");
  EXPECT_TRUE(d.Create());
  EXPECT_TRUE(fs::is_directory(folder_.native() / "a" / "b" / "c"));
  // Creating a directory that already exists counts as success.
  EXPECT_TRUE(d.Create());
}

TEST_F(FileSystemTest, DeleteOnlyIfEmptyAndWhole) {
  fs::create_directories(folder_.native() / "top" / "sub" / "deeper");
  folder_.Write("top/sub/deeper/f.txt", "x");
  folder_.Write("top/ro.txt", "x");
  File("top\\ro.txt").SetReadOnly();
  CQlFileSystemDirectory top = Dir("top");
  // With true a directory that holds anything is refused and its content stays; with false the
  // whole tree goes, read-only files included.
  EXPECT_FALSE(top.Delete(true));
  EXPECT_TRUE(folder_.Exists("top/ro.txt"));
  // The current directory belongs to the whole process, so a deletion that changed it would
  // redirect relative paths everywhere else.
  const fs::path before = fs::current_path();
  EXPECT_TRUE(top.Delete(false));
  EXPECT_FALSE(folder_.Exists("top"));
  EXPECT_EQ(fs::current_path(), before);
  fs::create_directory(folder_.native() / "empty");
  EXPECT_TRUE(Dir("empty").Delete(true));
}

// Deleting a tree must remove the links in it and leave what they point to. The target is
// read-only so that clearing attributes through filelink would show as well, not just the loss of
// the content.
TEST_F(FileSystemTest, DeleteNeverFollowsALink) {
  fs::create_directories(folder_.native() / "outside");
  folder_.Write("outside/keep.txt", "precious");
  File("outside\\keep.txt").SetReadOnly();
  fs::create_directories(folder_.native() / "victim");
  fs::create_directory_symlink(folder_.native() / "outside", folder_.native() / "victim" / "dirlink");
  fs::create_symlink(folder_.native() / "outside" / "keep.txt", folder_.native() / "victim" / "filelink");
  EXPECT_TRUE(Dir("victim").Delete(false));
  EXPECT_FALSE(folder_.Exists("victim"));
  EXPECT_EQ(folder_.Read("outside/keep.txt"), "precious");
  EXPECT_TRUE(File("outside\\keep.txt").IsReadOnly());
}

TEST_F(FileSystemTest, InitListsOneLevelWithAPattern) {
  fs::create_directories(folder_.native() / "sub" / "inner");
  folder_.Write("a.wav", "");
  folder_.Write("b.txt", "");
  folder_.Write("sub/c.wav", "");
  CQlFileSystemDirectory root = Dir();
  EXPECT_TRUE(root.Init("*"));
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"a.wav", "b.txt", "sub/"}));
  // A pattern other than "*" is an extension without its dot. It leaves out directories too, and
  // each Init replaces the children of the one before.
  EXPECT_TRUE(root.Init("wav"));
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"a.wav"}));
  // No match is still a success with an empty list; false is the answer for a directory that is
  // missing.
  EXPECT_TRUE(root.Init("mp3"));
  EXPECT_EQ(root.GetChildren().GetCount(), 0u);
  EXPECT_FALSE(Dir("none").Init("*"));
  // The searches below look at the children in memory, so the whole tree has to be loaded first.
  // The plain forms see one level, the recursive ones go down into sub.
  EXPECT_TRUE(root.InitRecursive());
  ASSERT_NE(root.FindFileRecursive(CQlFileName(CQlString("c.wav"))), nullptr);
  EXPECT_EQ(root.FindFile(CQlFileName(CQlString("c.wav"))), nullptr);
  CQlFileName sub;
  sub.SetFullName(CQlString("sub\\inner"), true);
  // The trailing backslash makes the text a directory name; without it "inner" would be read as a
  // file name.
  EXPECT_NE(root.FindDirectoryRecursive(CQlFileName(CQlString("inner\\"))), nullptr);
  EXPECT_EQ(root.FindDirectory(CQlFileName(CQlString("inner\\"))), nullptr);
  EXPECT_NE(root.FindDirectory(CQlFileName(CQlString("sub\\"))), nullptr);
  EXPECT_NE(root.FindNode(folder_.Name("sub\\c.wav")), nullptr);
}

TEST_F(FileSystemTest, InitOfAFileThrowsNothingAndAnswersFalse) {
  folder_.Write("plain", "x");
  CQlFileSystemDirectory d = Dir("plain");
  EXPECT_FALSE(d.Init("*"));
}

TEST_F(FileSystemTest, TreeBuiltByHandCreatesAndWalks) {
  CQlFileSystemDirectory root = Dir("made");
  // Children are added by relative name and end up below the parent's path, as the check for
  // made/inner/two.txt shows.
  root.AddFile(CQlFileName(CQlString("one.txt")));
  root.AddDirectory(CQlString("inner"));
  auto* inner = root.FindDirectory(CQlFileName(CQlString("inner\\")));
  ASSERT_NE(inner, nullptr);
  inner->AddFile(CQlFileName(CQlString("two.txt")));
  root.AddFile(CQlFileName(CQlString("three.txt")));
  EXPECT_TRUE(root.CreateTree());
  EXPECT_TRUE(folder_.Exists("made/inner/two.txt"));

  std::vector<std::string> seen;
  EXPECT_TRUE(root.ForEachFile(
      [](CQlFileSystemFile& f, void* ctx) -> int32_t {
        static_cast<std::vector<std::string>*>(ctx)->emplace_back(f.GetFileName().GetName().GetBuffer());
        // A callback answers 1 to go on; the one below that answers 0 makes ForEachFile return
        // false.
        return 1;
      },
      &seen));
  // Files come in child order with subdirectories entered in place, so "two" from inner precedes
  // "three", which was added to the root after inner.
  EXPECT_EQ(seen, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_FALSE(root.ForEachFile([](CQlFileSystemFile&) -> int32_t { return 0; }));

  // The copy has a child list of its own: removing from root leaves 2 there and 3 here.
  // RemoveChild changes the tree only, and the file stays on disk.
  CQlFileSystemDirectory copy(root);
  EXPECT_TRUE(root.RemoveChild(folder_.Name("made\\one.txt")));
  EXPECT_FALSE(root.RemoveChild(folder_.Name("made\\one.txt")));
  EXPECT_EQ(root.GetChildren().GetCount(), 2u);
  EXPECT_EQ(copy.GetChildren().GetCount(), 3u);
  EXPECT_TRUE(folder_.Exists("made/one.txt"));
}

TEST_F(FileSystemTest, SetChildrenTakesOverTheNodes) {
  CQlFileSystemDirectory root = Dir();
  root.AddFile(CQlFileName(CQlString("old.txt")));
  CQlFileSystemDirectory::Children fresh(0, 1);
  fresh.Append(new CQlFileSystemFile(folder_.Name("new.txt")));
  // The new list contains a node that root already owns. SetChildren must keep such a node when it
  // drops the old list, or root would be left with a dangling pointer.
  fresh.Append(root.GetChildren().GetAt(0));
  root.SetChildren(fresh);
  EXPECT_EQ(root.GetChildren().GetCount(), 2u);
}

TEST_F(FileSystemTest, RenameDirectory) {
  fs::create_directory(folder_.native() / "from");
  CQlFileSystemDirectory d = Dir("from");
  EXPECT_TRUE(d.Rename(folder_.Folder("to")));
  EXPECT_TRUE(fs::is_directory(folder_.native() / "to"));
  // The directory "from" is gone by now, so this holds only because d took over the new name.
  EXPECT_TRUE(d.Exists());
  EXPECT_FALSE(Dir("gone").Rename(folder_.Folder("x")));
}

}  // namespace
