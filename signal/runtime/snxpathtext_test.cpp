#include <gtest/gtest.h>

#include "signal/runtime/snxfile.h"

namespace {

TEST(JoinPath, Cases) {
  struct Case {
    const char* first;
    const char* second;
    const char* expected;
  };
  const Case cases[] = {{"D:\\x\\", "y", "D:\\x\\y"},
                        {"D:\\x", "\\y", "D:\\x\\y"},
                        {"", "y", "y"},
                        {"x", "", "x"},
                        {"D:\\x\\", "\\y", "D:\\x\\y"},
                        {"a", "b", "a\\b"}};
  for (const auto& c : cases) EXPECT_EQ(Snx::JoinPath(c.first, c.second, '\\'), c.expected);
  EXPECT_EQ(Snx::JoinPath("/tmp/", "f", '/'), "/tmp/f");
}

TEST(SplitPath, WindowsAndNative) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
    const char* extension;
  };
  const Case cases[] = {
      {"D:\\x\\report.log", "D:\\x\\", "report", ".log"},
      {"report", "", "report", ""},
      {"/tmp/a.b/c", "/tmp/a.b/", "c", ""},
      {"D:c.txt", "D:", "c", ".txt"},
      {"a.tar.gz", "", "a.tar", ".gz"},
      {"dir/", "dir/", "", ""},
      {".profile", "", "", ".profile"},
  };
  for (const auto& c : cases) {
    std::string folder, name, extension;
    Snx::SplitPath(folder, name, extension, c.path);
    EXPECT_EQ(folder, c.folder) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
    EXPECT_EQ(extension, c.extension) << c.path;
  }
}

TEST(ConvertSeparators, BothKinds) {
  std::string text = "a/b\\c//d";
  EXPECT_EQ(Snx::ConvertSeparators(text, '\\'), "a\\b\\c\\\\d");
  EXPECT_TRUE(Snx::IsSeparator('/'));
  EXPECT_TRUE(Snx::IsSeparator('\\'));
  EXPECT_FALSE(Snx::IsSeparator(':'));
}

}  // namespace
