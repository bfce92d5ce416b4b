#include "Tessel/brx_base/ql_registry_key.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tessel/brx_base/ql_ini_file.h"
#include "Tessel/brx_base/ql_test_settings.h"
#include "platform/system/win_file.h"

namespace {

std::vector<std::string> Strings(const CQlValueList<CQlString>& list) {
  std::vector<std::string> out;
  for (uint32_t i = 0; i < list.GetCount(); ++i)
    out.emplace_back(list.GetAt(static_cast<int32_t>(i)).GetBuffer());
  return out;
}

class RegistryKeyTest : public ::testing::Test {
 protected:
  void SetUp() override { CQlRegistryKey::ForgetLibraryRoot(); }
  void TearDown() override {
    SetCurrentDirectoryA(oldFolder_.c_str());
    CQlRegistryKey::ForgetLibraryRoot();
  }
  // Runs the root computation from inside the test's folder.
  void EnterFolder() {
    char buffer[4096] = {};
    GetCurrentDirectoryA(sizeof buffer, buffer);
    oldFolder_ = buffer;
    ASSERT_TRUE(SetCurrentDirectoryA(settings_.Native("").c_str()));
  }
  QlTestSettings settings_;
  std::string oldFolder_ = ".";
};

struct RootCase {
  const char* name;
  const char* iniRoot;  // null: no "qlrgroot.ini"
  const char* text;
  HKEY hive;
};

class LibraryRootTest : public RegistryKeyTest, public ::testing::WithParamInterface<RootCase> {};

TEST_P(LibraryRootTest, ComputedFromTheCurrentFolder) {
  EnterFolder();
  if (GetParam().iniRoot != nullptr)
    settings_.Write("qlrgroot.ini", std::string("[Registry]\nRoot=") + GetParam().iniRoot + "\n");
  HKEY hive = nullptr;
  CQlString root = CQlRegistryKey::GetLibraryRoot(hive);
  EXPECT_STREQ(root.GetBuffer(), GetParam().text);
  EXPECT_EQ(hive, GetParam().hive);
}

INSTANTIATE_TEST_SUITE_P(
    Roots, LibraryRootTest,
    ::testing::Values(
        RootCase{"NoIni", nullptr, "SOFTWARE\\TL", HKEY_CURRENT_USER},
        RootCase{"MachineWithTrailingSeparator", "\\\\HKEY_LOCAL_MACHINE\\SOFTWARE\\Other\\",
                 "SOFTWARE\\Other", HKEY_LOCAL_MACHINE},
        RootCase{"ClassesRoot", "\\\\HKEY_CLASSES_ROOT\\Classes\\X", "Classes\\X", HKEY_CLASSES_ROOT},
        RootCase{"UnknownHiveKeepsText", "\\\\HKEY_USERS\\S", "\\\\HKEY_USERS\\S", HKEY_CURRENT_USER},
        RootCase{"PlainText", "SOFTWARE\\Mine", "SOFTWARE\\Mine", HKEY_CURRENT_USER},
        RootCase{"OnlyOneSeparatorRemoved", "A\\\\", "A\\", HKEY_CURRENT_USER}),
    [](const auto& p) { return p.param.name; });

TEST_F(RegistryKeyTest, SetLibraryRootKeepsTheTextAndAPlainTextKeepsTheHive) {
  EXPECT_EQ(CQlRegistryKey::SetLibraryRoot("\\\\HKEY_LOCAL_MACHINE\\SOFTWARE\\A\\"), HKEY_LOCAL_MACHINE);
  HKEY hive = nullptr;
  EXPECT_STREQ(CQlRegistryKey::GetLibraryRoot(hive).GetBuffer(), "\\\\HKEY_LOCAL_MACHINE\\SOFTWARE\\A\\");
  EXPECT_EQ(CQlRegistryKey::SetLibraryRoot("SOFTWARE\\B"), HKEY_LOCAL_MACHINE);
}

TEST_F(RegistryKeyTest, RelativeKeysLieBelowTheRoot) {
  {
    CQlWriteRegistryKey sub("Sub", nullptr, true);
    ASSERT_TRUE(sub.IsOpen());
    EXPECT_STREQ(sub.GetPath().GetBuffer(), "SOFTWARE\\TL\\Sub");
    ASSERT_TRUE(sub.SetStringValue("v", "1"));
  }
  for (const char* path : {"Sub", "\\Sub"}) {
    CQlReadRegistryKey read(path, nullptr, true);
    ASSERT_TRUE(read.IsOpen()) << path;
    EXPECT_EQ(read.GetHive(), HKEY_CURRENT_USER);
    CQlString value;
    EXPECT_TRUE(read.GetStringValue("v", value));
    EXPECT_STREQ(value.GetBuffer(), "1");
  }
  CQlReadRegistryKey absolute("SOFTWARE\\TL\\Sub", HKEY_CURRENT_USER, false);
  EXPECT_TRUE(absolute.IsOpen());
  CQlReadRegistryKey missing("Nothing", nullptr, true);
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_EQ(missing.GetLastResult(), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
}

TEST_F(RegistryKeyTest, ValuesRoundTrip) {
  CQlWriteRegistryKey key(true);
  ASSERT_TRUE(key.IsOpen());
  ASSERT_TRUE(key.SetStringValue("text", "hello"));
  ASSERT_TRUE(key.SetDWordValue("number", 0xDEADBEEF));
  const uint8_t bytes[] = {0, 1, 2, 255};
  ASSERT_TRUE(key.SetBinaryValue("bytes", bytes, sizeof bytes));
  CQlValueList<CQlString> items;
  for (const char* s : {"a", "", "c"}) {
    CQlString item(s);
    items.Append(&item, 1);
  }
  ASSERT_TRUE(key.SetMultiStringValue("multi", items));
  CQlValueList<CQlString> none;
  ASSERT_TRUE(key.SetMultiStringValue("empty", none));

  CQlReadRegistryKey read(true);
  CQlString text;
  EXPECT_TRUE(read.GetStringValue("text", text));
  EXPECT_STREQ(text.GetBuffer(), "hello");
  uint32_t number = 0;
  EXPECT_TRUE(read.GetDWordValue("number", number));
  EXPECT_EQ(number, 0xDEADBEEFu);
  uint8_t back[8] = {};
  uint32_t size = sizeof back;
  EXPECT_TRUE(read.GetBinaryValue("bytes", back, size));
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(back[3], 255);
  CQlValueList<CQlString> multi;
  EXPECT_TRUE(read.GetMultiStringValue("multi", multi));
  // The empty string ends the list.
  EXPECT_EQ(Strings(multi), std::vector<std::string>({"a"}));
  CQlString one("stale");
  multi.Append(&one, 1);
  EXPECT_TRUE(read.GetMultiStringValue("empty", multi));
  EXPECT_EQ(multi.GetCount(), 0u);

  uint32_t kind = 0;
  uint32_t infoSize = 0;
  EXPECT_TRUE(read.GetValueInfo("number", nullptr, infoSize, kind));
  EXPECT_EQ(kind, CQlRegistryKey::kDWord);
  EXPECT_EQ(infoSize, 4u);
  CQlRegistryKey::Bytes list;
  uint32_t type = 0;
  EXPECT_TRUE(read.GetValue("text", type, list));
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(list.GetCount(), 6u);
  EXPECT_FALSE(read.GetValue("missing", type, list));
  EXPECT_EQ(list.GetCount(), 0u);
  EXPECT_FALSE(read.SetStringValue("x", "read keys cannot write"));
}

TEST_F(RegistryKeyTest, ValueNamesByFilter) {
  CQlWriteRegistryKey key(true);
  key.SetStringValue("t", "x");
  key.SetDWordValue("n", 1);
  const uint8_t b = 1;
  key.SetBinaryValue("b", &b, 1);
  CQlValueList<CQlString> names;
  struct FilterCase {
    uint32_t filter;
    std::vector<std::string> names;
  } cases[] = {{0, {"t"}}, {1, {"n"}}, {2, {"b"}}, {3, {"t", "n", "b"}}, {4, {}}};
  for (const FilterCase& c : cases) {
    EXPECT_TRUE(key.GetValueNames(names, c.filter));
    EXPECT_EQ(Strings(names), c.names) << c.filter;
  }
  CQlReadRegistryKey closed;
  EXPECT_FALSE(closed.GetValueNames(names, 3));
}

TEST_F(RegistryKeyTest, SubKeysAndTreeDeletion) {
  CQlWriteRegistryKey root(true);
  CQlWriteRegistryKey a;
  ASSERT_TRUE(root.CreateSubKey("A", a));
  EXPECT_STREQ(a.GetPath().GetBuffer(), "A");
  CQlWriteRegistryKey b;
  ASSERT_TRUE(a.CreateSubKey("B1", b));
  CQlWriteRegistryKey c;
  ASSERT_TRUE(b.CreateSubKey("C", c));
  c.SetDWordValue("deep", 1);
  ASSERT_TRUE(a.CreateSubKey("B2", b));
  CQlValueList<CQlString> names;
  ASSERT_TRUE(a.GetSubKeyNames(names));
  EXPECT_EQ(Strings(names), std::vector<std::string>({"B1", "B2"}));

  // A copy opens the same key again, below the same parent.
  CQlWriteRegistryKey copy(b);
  EXPECT_TRUE(copy.IsOpen());
  EXPECT_STREQ(copy.GetPath().GetBuffer(), "B2");

  c.Close();
  b.Close();
  copy.Close();
  a.Close();
  EXPECT_TRUE(root.DeleteSubKey("A"));
  CQlReadRegistryKey gone("A", nullptr, true);
  EXPECT_FALSE(gone.IsOpen());
  EXPECT_FALSE(root.DeleteSubKey("A"));
}

TEST_F(RegistryKeyTest, StringValueEndsAtItsFirstZero) {
  CQlWriteRegistryKey key(true);
  const uint8_t data[] = {'a', 'b', 0, 'c'};
  ASSERT_TRUE(key.SetBinaryValue("raw", data, sizeof data));
  CQlString text;
  EXPECT_TRUE(key.GetStringValue("raw", text));
  EXPECT_STREQ(text.GetBuffer(), "ab");
}

class IniFileTest : public ::testing::Test {
 protected:
  QlTestSettings settings_;
};

TEST_F(IniFileTest, RoundTripsAndDeletes) {
  CQlIniFile ini(CQlString(settings_.Native("round.ini").c_str()), "S");
  EXPECT_TRUE(ini.WriteString("text", "some value"));
  EXPECT_TRUE(ini.WriteInt("n", int32_t{-42}));
  EXPECT_TRUE(ini.WriteInt("m", int16_t{7}));
  ini.SetSection("T");
  EXPECT_TRUE(ini.WriteString("k", "v"));
  ini.SetSection("S");
  CQlString out;
  EXPECT_EQ(ini.GetString("text", "d", out), 10);
  EXPECT_STREQ(out.GetBuffer(), "some value");
  EXPECT_EQ(ini.GetInt("n", int32_t{0}), -42);
  EXPECT_EQ(ini.GetInt("m", int16_t{0}), 7);
  EXPECT_EQ(ini.GetInt("absent", int32_t{5}), 5);
  ini.GetString("absent", "fallback", out);
  EXPECT_STREQ(out.GetBuffer(), "fallback");

  CQlIniFile::Names names;
  EXPECT_TRUE(ini.GetSectionNames(names));
  EXPECT_EQ(Strings(names), std::vector<std::string>({"S", "T"}));
  EXPECT_TRUE(ini.GetKeyNames(names));
  EXPECT_EQ(Strings(names), std::vector<std::string>({"text", "n", "m"}));
  EXPECT_TRUE(ini.DeleteKey("n"));
  EXPECT_EQ(ini.GetInt("n", int32_t{1}), 1);
  EXPECT_TRUE(ini.DeleteSection());
  EXPECT_TRUE(ini.GetSectionNames(names));
  EXPECT_EQ(Strings(names), std::vector<std::string>({"T"}));
}

TEST_F(IniFileTest, LongNameListsAreReadWhole) {
  std::string text;
  std::vector<std::string> expected;
  for (int i = 0; i < 120; ++i) {
    expected.push_back("Section_number_" + std::to_string(i));
    text += "[" + expected.back() + "]\nk=v\n";
  }
  settings_.Write("many.ini", text);
  CQlIniFile ini(CQlString(settings_.Native("many.ini").c_str()), "");
  CQlIniFile::Names names;
  EXPECT_TRUE(ini.GetSectionNames(names));
  EXPECT_EQ(Strings(names), expected);
}

TEST_F(IniFileTest, MissingFileGivesDefaultsAndEmptyLists) {
  CQlIniFile ini(CQlString(settings_.Native("none.ini").c_str()), "S");
  CQlIniFile::Names names;
  CQlString stale("x");
  names.Append(&stale, 1);
  EXPECT_TRUE(ini.GetSectionNames(names));
  EXPECT_EQ(names.GetCount(), 0u);
  EXPECT_EQ(ini.GetInt("k", int32_t{9}), 9);
}

TEST_F(IniFileTest, BareNameIsResolvedAlongTheSearchPath) {
  settings_.Write("search/found.ini", "[A]\nk=1\n");
  settings_.Set("QL_MODULE_PATH", settings_.Native("search"));
  CQlIniFile ini("found.ini", "A");
  CQlString name;
  ini.GetFileName(name);
  EXPECT_STREQ(name.GetBuffer(), settings_.Native("search/found.ini").c_str());
  EXPECT_EQ(ini.GetInt("k", int32_t{0}), 1);
  CQlIniFile missing("surely-not-there.ini", "A");
  missing.GetFileName(name);
  EXPECT_STREQ(name.GetBuffer(), "surely-not-there.ini");
}

}  // namespace
