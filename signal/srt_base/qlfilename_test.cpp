/*
 * Checks the path parser and the file name object by their results: parts, composed texts, bytes
 * and exceptions. A table of paths runs through CQlPath::Parse and Compose, while the tests of
 * CQlFileName change one part at a time and compare the full text that comes out. The stream tests
 * fix the binary form down to its bytes and require a failed Read to leave the object as it was.
 * Expected composed texts use backslashes, whichever separator went in.
 */
#include "signal/srt_base/qlfilename.h"

#include <gtest/gtest.h>

#include <sstream>

#include "signal/runtime/snxerror.h"

namespace {

using SRT_BASE::CQlFileName;
using SRT_BASE::CQlPath;

// One row of the table: the input, the seven parts it must parse to, and the text composed from
// them. The composed text may differ from the input, as for "name.", which loses its dot.
struct ParseCase {
  const char* text;
  const char* drive;
  std::vector<std::string> directories;
  const char* name;
  const char* extension;
  bool absolute;
  bool unc;
  bool trailing;
  const char* composed;
};

class PathParse : public testing::TestWithParam<ParseCase> {};

TEST_P(PathParse, PartsAndComposition) {
  const auto& c = GetParam();
  const CQlPath path = CQlPath::Parse(c.text);
  EXPECT_EQ(path.drive, c.drive);
  EXPECT_EQ(path.directories, c.directories);
  EXPECT_EQ(path.name, c.name);
  EXPECT_EQ(path.extension, c.extension);
  EXPECT_EQ(path.absolute, c.absolute);
  EXPECT_EQ(path.unc, c.unc);
  EXPECT_EQ(path.trailing_separator, c.trailing);
  EXPECT_EQ(path.Compose(), c.composed);
  // Composing is stable: the composed text parses to the same parts.
  EXPECT_EQ(CQlPath::Parse(path.Compose()).Compose(), c.composed);
}

// Less obvious rows: "a//b" keeps an empty directory between its separators, ".." is a directory
// and sets the trailing flag, ".profile" is an extension without a name, and "archive.tar.gz"
// splits at the last dot. A bare UNC server is absolute but has no trailing separator.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathParse,
    testing::Values(
        ParseCase{
            "D:/a/b/file.txt", "D", {"a", "b"}, "file", "txt", true, false, false, "D:\\a\\b\\file.txt"},
        ParseCase{"D:file.txt", "D", {}, "file", "txt", false, false, false, "D:file.txt"},
        ParseCase{"\\\\srv\\share\\x.log",
                  "srv",
                  {"share"},
                  "x",
                  "log",
                  true,
                  true,
                  false,
                  "\\\\srv\\share\\x.log"},
        ParseCase{"\\\\srv", "srv", {}, "", "", true, true, false, "\\\\srv"},
        ParseCase{"\\\\srv\\x.log", "srv", {}, "x", "log", true, true, false, "\\\\srv\\x.log"},
        ParseCase{"a//b", "", {"a", ""}, "b", "", false, false, false, "a\\\\b"},
        ParseCase{"..", "", {".."}, "", "", false, false, true, "..\\"},
        ParseCase{"x/.", "", {"x", "."}, "", "", false, false, true, "x\\.\\"},
        ParseCase{".profile", "", {}, "", "profile", false, false, false, ".profile"},
        ParseCase{"archive.tar.gz", "", {}, "archive.tar", "gz", false, false, false, "archive.tar.gz"},
        ParseCase{"name.", "", {}, "name", "", false, false, false, "name"},
        ParseCase{
            "/home/user/a.txt", "", {"home", "user"}, "a", "txt", true, false, false, "\\home\\user\\a.txt"},
        ParseCase{"/tmp/LogFiles/", "", {"tmp", "LogFiles"}, "", "", true, false, true, "\\tmp\\LogFiles\\"},
        ParseCase{"/", "", {}, "", "", true, false, true, "\\"},
        ParseCase{"C:\\", "C", {}, "", "", true, false, true, "C:\\"},
        ParseCase{"", "", {}, "", "", false, false, false, ""},
        ParseCase{"sub\\report.txt", "", {"sub"}, "report", "txt", false, false, false, "sub\\report.txt"}));

TEST(FileName, ChangeOnePart) {
  CQlFileName name("D:\\x\\report.log");
  name.AppendToName("_old");
  EXPECT_EQ(name.GetFullName(), "D:\\x\\report_old.log");
  name.SetExtension("txt");
  EXPECT_EQ(name.GetFullName(), "D:\\x\\report_old.txt");
  name.SetName("r");
  name.SetDrive("E");
  EXPECT_EQ(name.GetFullName(), "E:\\x\\r.txt");
  // The list grows from {x} to {x, y}, then to {w, x, y} with "w" put in front.
  name.AppendDirectory("y");
  name.InsertDirectory("w", 0);
  EXPECT_EQ(name.GetFullName(), "E:\\w\\x\\y\\r.txt");
  EXPECT_EQ(name.GetDirectoryCount(), 3u);
  EXPECT_EQ(name.GetDirectory(1), "x");
  EXPECT_EQ(name.GetDirectories(), "\\w\\x\\y");
  // Replacing index 2 gives {w, x, z}; removing index 0 then moves the rest down to {x, z}.
  name.SetDirectory(2, "z");
  name.RemoveDirectory(0);
  EXPECT_EQ(name.GetFullName(), "E:\\x\\z\\r.txt");
  // Indexes outside the list change nothing.
  name.SetDirectory(9, "q");
  name.RemoveDirectory(9);
  EXPECT_EQ(name.GetDirectory(9), "");
  EXPECT_EQ(name.GetFullName(), "E:\\x\\z\\r.txt");
  // The drive, the leading separator and the file name outlive the directories.
  name.ClearDirectories();
  EXPECT_EQ(name.GetFullName(), "E:\\r.txt");
}

TEST(FileName, MakeFolderName) {
  CQlFileName name("D:\\x\\report.log");
  name.MakeFolderName();
  EXPECT_EQ(name.GetFullName(), "D:\\x\\");
  EXPECT_TRUE(name.HasTrailingSeparator());
}

// The slash survives because no part is changed here; changing one would compose the text again
// with backslashes. A null pointer counts as empty text.
TEST(FileName, SetFullNameStoresTheTextUnchanged) {
  CQlFileName name;
  name.SetFullName("a/b");
  EXPECT_EQ(name.GetFullName(), "a/b");
  EXPECT_EQ(name.GetName(), "b");
  name.SetFullName(nullptr);
  EXPECT_EQ(name.GetFullName(), "");
}

TEST(FileName, CopyDirectories) {
  CQlFileName a("C:\\one\\two\\f.txt");
  const CQlFileName b("/p/q/r/g.dat");
  // Just the directory list moves over: drive C and f.txt stay, although the source has no drive.
  a.CopyDirectories(b);
  EXPECT_EQ(a.GetFullName(), "C:\\p\\q\\r\\f.txt");
}

TEST(FileName, IsEqualAcrossSeparatorsAndCase) {
  const CQlFileName a("D:\\A\\b.txt");
  const CQlFileName b("d:/a/B.TXT");
  EXPECT_TRUE(a.IsEqual(b, false));
  EXPECT_FALSE(a.IsEqual(b, true));
  EXPECT_TRUE(a.IsEqual(CQlFileName("D:/A/b.txt"), true));
  // The extra character at the end catches a comparison that would stop at the shorter text.
  EXPECT_FALSE(a.IsEqual(CQlFileName("D:\\A\\b.txt2"), false));
}

TEST(FileName, BinaryFormRoundTrip) {
  const CQlFileName original("\\\\srv\\share\\dir\\x.log");
  std::stringstream io;
  original.Write(io, 0);
  CQlFileName back;
  back.Read(io);
  EXPECT_EQ(back.GetFullName(), original.GetFullName());
  // Read must consume exactly what Write produced, so that more data can follow in the same
  // stream.
  EXPECT_EQ(io.peek(), EOF);

  // The form: drive, count, directories, name, extension, absolute, UNC.
  std::ostringstream out;
  CQlFileName("D:\\a\\n.e").Write(out, 1);
  // A text is a four-byte length, low byte first, and its characters: 5 (drive) + 4 (count) + 5 +
  // 5 + 5 + 2 flag bytes = 26. The explicit length is needed because the literal contains zero
  // bytes.
  EXPECT_EQ(out.str(), std::string("\1\0\0\0D\1\0\0\0\1\0\0\0a\1\0\0\0n\1\0\0\0e\1\0", 26));
  std::ostringstream without;
  CQlFileName("D:\\a\\n.e").Write(without, -1);
  // A negative flag drops the count as well as the directory, 4 + 5 bytes, leaving 17.
  EXPECT_EQ(without.str(), std::string("\1\0\0\0D\1\0\0\0n\1\0\0\0e\1\0", 17));
}

TEST(FileName, ReadKeepsTheTrailingSeparatorOfTheOldText) {
  std::stringstream io;
  CQlFileName("C:\\d\\").Write(io, 0);
  // "x" has no trailing separator and the flag is not in the stream, yet the folder text must
  // still come back with its final backslash.
  CQlFileName plain("x");
  plain.Read(io);
  EXPECT_EQ(plain.GetFullName(), "C:\\d\\");
}

TEST(FileName, TruncatedOrForgedStreamThrows) {
  std::ostringstream out;
  CQlFileName("D:\\a\\b\\n.e").Write(out, 0);
  const std::string full = out.str();
  // Cuts the stream at each length short of the full one, so the end falls inside lengths, texts
  // and flags in turn.
  for (std::size_t cut = 0; cut < full.size(); ++cut) {
    std::istringstream in(full.substr(0, cut));
    CQlFileName name("keep");
    EXPECT_THROW(name.Read(in), Snx::Error) << cut;
    EXPECT_EQ(name.GetFullName(), "keep") << "a failed read leaves the name";
  }
  // A directory count of 4 billion in front of nothing.
  std::istringstream forged(std::string("\0\0\0\0\xFF\xFF\xFF\xFF", 8));
  // The first four zero bytes are the length of an empty drive, so the next four are taken as the
  // directory count.
  CQlFileName name;
  EXPECT_THROW(name.Read(forged), Snx::Error);
}

TEST(FileName, Dump) {
  std::ostringstream out;
  CQlFileName("\\\\srv\\share\\x.log").Dump(out);
  EXPECT_EQ(out.str(), "d:srv 0:share f:x e:log SA\n");
  std::ostringstream folder;
  CQlFileName("a\\").Dump(folder);
  EXPECT_EQ(folder.str(), "d: 0:a f: e: D\n");
}

}  // namespace
