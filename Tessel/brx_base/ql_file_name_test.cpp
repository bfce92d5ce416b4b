#include "Tessel/brx_base/ql_file_name.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Folders(const CQlFileName& f) {
  std::vector<std::string> v;
  for (uint32_t i = 0; i < f.GetDirectories().GetCount(); ++i)
    v.emplace_back(f.GetDirectories().GetAt(static_cast<int32_t>(i)).GetBuffer());
  return v;
}

struct ParseCase {
  const char* path;
  bool isFolder;
  const char* drive;
  std::vector<std::string> folders;
  const char* name;
  const char* extension;
  uint32_t absolute;
  uint32_t unc;
  const char* composed;  // null: composes back unchanged
};

class FileNameParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(FileNameParseTest, ParsesAndComposes) {
  const ParseCase& c = GetParam();
  CQlFileName f;
  f.SetFullName(CQlString(c.path), c.isFolder);
  EXPECT_STREQ(f.GetDrive().GetBuffer(), c.drive);
  EXPECT_EQ(Folders(f), c.folders);
  EXPECT_STREQ(f.GetName().GetBuffer(), c.name);
  EXPECT_STREQ(f.GetExtension().GetBuffer(), c.extension);
  EXPECT_EQ(f.IsAbsolute(), c.absolute);
  EXPECT_EQ(f.IsUNC(), c.unc);
  EXPECT_STREQ(f.GetFullName().GetBuffer(), c.composed != nullptr ? c.composed : c.path);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileNameParseTest,
    ::testing::Values(
        ParseCase{"D:\\data\\memo.dss", false, "D", {"data"}, "memo", "dss", 1, 0, nullptr},
        ParseCase{"\\\\server\\share\\f.wav", false, "", {"server", "share"}, "f", "wav", 1, 1, nullptr},
        ParseCase{"D:memo.dss", false, "D", {}, "memo", "dss", 0, 0, nullptr},
        ParseCase{"data\\memo", false, "", {"data"}, "memo", "", 0, 0, nullptr},
        ParseCase{"D:\\data\\", false, "D", {"data"}, "", "", 1, 0, nullptr},
        ParseCase{"D:\\data", true, "D", {"data"}, "", "", 1, 0, "D:\\data\\"},
        ParseCase{"D:\\a\\\\b\\f", false, "D", {"a", "", "b"}, "f", "", 1, 0, nullptr},
        ParseCase{"archive.tar.gz", false, "", {}, "archive.tar", "gz", 0, 0, nullptr},
        ParseCase{"a..b", false, "", {}, "a.", "b", 0, 0, nullptr},
        ParseCase{"my.dir\\f", false, "", {"my.dir"}, "f", "", 0, 0, nullptr},
        ParseCase{"x\\y:z\\f", false, "x\\y", {"z"}, "f", "", 0, 0, "x\\y:z\\f"},
        ParseCase{".profile", false, "", {}, "profile", "", 0, 0, "profile"},
        ParseCase{"memo.", false, "", {}, "memo", "", 0, 0, "memo"},
        ParseCase{"D:", false, "D", {}, "", "", 0, 0, "D:\\"},
        ParseCase{"", false, "", {}, "", "", 1, 0, "\\"},
        ParseCase{"\\a\\.\\..\\f", false, "", {"a", ".", ".."}, "f", "", 1, 0, nullptr},
        ParseCase{"/tmp/x.wav", false, "", {}, "/tmp/x", "wav", 0, 0, nullptr}));

TEST(FileNameTest, EmptyTextKeepsTheUncFlag) {
  CQlFileName f(CQlString("\\\\srv\\s\\f"));
  f.SetFullName(CQlString(""));
  EXPECT_EQ(f.IsUNC(), 1u);
  EXPECT_EQ(f.IsAbsolute(), 1u);
}

TEST(FileNameTest, FlagsAndSetUnc) {
  CQlFileName f(CQlString("\\data\\f.txt"));
  f.SetUNC(0);
  EXPECT_EQ(f.IsAbsolute(), 0u);
  EXPECT_STREQ(f.GetFullName().GetBuffer(), "data\\f.txt");
  f.SetUNC(1);
  EXPECT_STREQ(f.GetFullName().GetBuffer(), "\\\\data\\f.txt");
  EXPECT_FALSE(f.IsPathOnly());
  f.ClearFileName();
  EXPECT_TRUE(f.IsPathOnly());
}

TEST(FileNameTest, SetPathTakesDriveFoldersAndFlags) {
  CQlFileName target(CQlString("report.wav"));
  CQlFileName folder;
  folder.SetFullName(CQlString("E:\\out\\sub"), true);
  target.SetPath(folder);
  EXPECT_STREQ(target.GetFullName().GetBuffer(), "E:\\out\\sub\\report.wav");
  CQlFileName unc(CQlString("\\\\srv\\share\\"));
  target.SetPath(unc);
  EXPECT_EQ(target.IsUNC(), 1u);
  target.SetPath(folder);
  EXPECT_EQ(target.IsUNC(), 1u);  // never cleared by SetPath
}

TEST(FileNameTest, EqualityAndCase) {
  CQlFileName a(CQlString("C:\\Data\\Memo.DSS"));
  CQlFileName b(CQlString("c:\\data\\memo.dss"));
  EXPECT_FALSE(a == b);
  EXPECT_EQ(a.IsDifferent(b, false), 0u);
  EXPECT_EQ(a.IsDifferent(b, true), 1u);
  CQlFileName c(CQlString("C:Data\\Memo.DSS"));
  EXPECT_TRUE(a == c);  // flags do not count
  CQlFileName d(CQlString("C:\\Data\\x\\Memo.DSS"));
  EXPECT_EQ(a.IsDifferent(d, false), 1u);
}

TEST(FileNameTest, OtherSeparator) {
  CQlFileName f;
  f.SetSeparator('/');
  f.SetFullName(CQlString("/home/u/a.txt"));
  EXPECT_EQ(Folders(f), (std::vector<std::string>{"home", "u"}));
  EXPECT_STREQ(f.GetFullName().GetBuffer(), "/home/u/a.txt");
}

TEST(FileNameTest, ListBinaryFormRoundTrips) {
  CQlValueList<CQlFileName> list;
  CQlFileName unc(CQlString("\\\\srv\\s\\f.x"));
  CQlFileName rel(CQlString("a\\b"));
  list.Insert(unc, -1);
  list.Insert(rel, -1);
  std::stringstream ss;
  list.Write(ss);
  CQlValueList<CQlFileName> back;
  back.Read(ss);
  ASSERT_EQ(back.GetCount(), 2u);
  EXPECT_TRUE(back == list);
  EXPECT_EQ(back.GetAt(0).IsUNC(), 1u);
  EXPECT_EQ(back.GetAt(1).IsAbsolute(), 0u);
  std::ostringstream text;
  text << unc;
  EXPECT_EQ(text.str(), "\\\\srv\\s\\f.x");
}

}  // namespace
