/*
 * Checks the language tables and the files, names and strings made from them, along with BSTR
 * comparison and the special-folder call. Expected paths are built from the test program's own
 * executable name, so they do not depend on where it is installed. Several outputs start with a
 * marker such as "unchanged" or -1, which shows whether a refused call wrote to them. The string
 * tests use a module that their fixture loads and releases.
 */
#include <gtest/gtest.h>

#include <string>

#include "audio/controls/qlaudio/CQlXHelper.h"
#include "platform/com/oleauto.h"
#include "platform/system/win_module.h"

namespace {

TEST(ProductLanguages, TableRows) {
  struct Row {
    int number;
    const char* code;
    const char* name;
    WORD windows_id;
    const char* help;
  };
  // The last row, 1, is no language: the getters must answer null and 0.
  const Row rows[] = {
      {0, "ENG", "qlxDefault", 0, nullptr},       {12, "DUT", "qlxDutch", 1043, "12"},
      {17, "DAN", "qlxDanish", 1030, "17"},       {18, "SPA", "qlxSpanish", 1034, "18"},
      {19, nullptr, "qlxSwedish", 1033, nullptr}, {22, "GER", "qlxGerman", 1031, "22"},
      {29, "FRE", "qlxFrench", 1036, "29"},       {32, "NOR", "qlxNorwegian", 1033, nullptr},
      {40, "FIN", "qlxFinnish", 1035, "40"},      {54, "ENG", "qlxEnglish", 1033, "54"},
      {1, nullptr, nullptr, 0, nullptr},
  };
  // A std::string must not be built from null; "(none)" also keeps null apart from an empty text.
  auto text = [](const char* s) { return s ? std::string(s) : std::string("(none)"); };
  for (const Row& r : rows) {
    EXPECT_EQ(text(CQlXHelper::GetLanguageCode(r.number)), text(r.code)) << r.number;
    EXPECT_EQ(text(CQlXHelper::GetLanguageName(r.number)), text(r.name)) << r.number;
    EXPECT_EQ(CQlXHelper::GetWindowsLanguageId(r.number), r.windows_id) << r.number;
    EXPECT_EQ(text(CQlXHelper::GetHelpFolder(r.number)), text(r.help)) << r.number;
  }
}

TEST(ProductLanguages, OldNumbersBothWays) {
  for (auto [old_number, language] : {std::pair{0, 0}, std::pair{3, 18}, std::pair{4, 22}}) {
    int out = -1;
    ASSERT_TRUE(CQlXHelper::LanguageFromOldNumber(old_number, out));
    EXPECT_EQ(out, language);
    // out still holds the language here and must be replaced by the old number: 3 becomes 18, then
    // 3 again.
    ASSERT_TRUE(CQlXHelper::OldNumberFromLanguage(language, out));
    EXPECT_EQ(out, old_number);
  }
  int out = -1;
  EXPECT_FALSE(CQlXHelper::LanguageFromOldNumber(5, out));
  EXPECT_FALSE(CQlXHelper::OldNumberFromLanguage(54, out));
  EXPECT_EQ(out, -1);
  // Both edges of 0 to 15 and the lone 100, then the numbers just outside them.
  for (int n : {0, 15, 100}) EXPECT_TRUE(CQlXHelper::IsOldLanguageNumberInRange(n)) << n;
  for (int n : {-1, 16, 99, 101}) EXPECT_FALSE(CQlXHelper::IsOldLanguageNumberInRange(n)) << n;
}

TEST(ProductLanguages, WizardAndRecorderHelpFiles) {
  EXPECT_EQ(CQlXHelper::GetAudioWizardHelpFile(22), "QlXAudioWizard.ger.chm");
  EXPECT_EQ(CQlXHelper::GetAudioWizardHelpFile(19), "QlXAudioWizard.chm");
  EXPECT_EQ(CQlXHelper::GetAudioWizardWaveFile(0), "QlXAudioWizard.eng.wav");
  std::string path = "unchanged";
  // 2 and 6 lie just outside the kinds, and 32 is a language with no help folder. path must
  // survive all three refusals.
  EXPECT_FALSE(CQlXHelper::GetRecorderHelpFile(2, 54, path));
  EXPECT_FALSE(CQlXHelper::GetRecorderHelpFile(6, 54, path));
  EXPECT_FALSE(CQlXHelper::GetRecorderHelpFile(3, 32, path));
  EXPECT_EQ(path, "unchanged");
  ASSERT_TRUE(CQlXHelper::GetRecorderHelpFile(5, 29, path));
  char executable[MAX_PATH];
  ASSERT_GT(GetModuleFileNameA(nullptr, executable, sizeof executable), 0u);
  // Everything up to and including the last '/', the part expected in front of the help folder.
  const std::string folder(executable, std::string(executable).rfind('/') + 1);
  EXPECT_EQ(path, folder + "29\\recorder.chm");
}

TEST(ProductLanguages, ApplicationNames) {
  struct Case {
    int kind;
    int language;
    int result;
    const char* name;
  };
  // The last three rows find no name: kind 3 has none for 18, kind 5 has none at all, and 99 is no
  // language.
  const Case cases[] = {{3, 12, 2, "Recorder"},
                        {3, 22, 2, "Rekorder"},
                        {3, 29, 2, "Module d'enregistrement"},
                        {3, 40, 2, "Nauhuri"},
                        {4, 12, 2, "Audiowizard"},
                        {4, 18, 2, "Audio Wizard"},
                        {4, 22, 2, "Audioassistent"},
                        {4, 29, 2, "Assistant audio"},
                        {3, 18, 3, ""},
                        {5, 54, 3, ""},
                        {4, 99, 3, ""}};
  for (const Case& c : cases) {
    char buffer[64] = "";
    EXPECT_EQ(CQlXHelper::GetApplicationName(c.kind, c.language, buffer, sizeof buffer), c.result)
        << c.kind << " " << c.language;
    EXPECT_STREQ(buffer, c.name);
  }
  char small[8];
  EXPECT_EQ(CQlXHelper::GetApplicationName(3, 54, small, sizeof small), 4) << "\"Recorder\" needs 9 bytes";
  EXPECT_EQ(CQlXHelper::GetApplicationName(3, 54, nullptr, 64), 4);
}

TEST(ProductLanguages, ModuleFileForLanguage) {
  char executable[MAX_PATH];
  ASSERT_GT(GetModuleFileNameA(nullptr, executable, sizeof executable), 0u);
  std::string expected = executable;
  // Strips the extension, but only when the last dot follows the last slash; a dot in a folder
  // name must stay.
  expected =
      expected.substr(0, expected.rfind('.') > expected.rfind('/') ? expected.rfind('.') : expected.size());
  char buffer[MAX_PATH] = "unchanged";
  EXPECT_EQ(CQlXHelper::GetModuleFileForLanguage(nullptr, 54, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "unchanged");
  // 0 and 32 have a language code but no module code, 19 has neither, and 7 is unknown.
  for (int language : {0, 19, 32, 7})
    EXPECT_EQ(CQlXHelper::GetModuleFileForLanguage(nullptr, language, buffer, sizeof buffer), 3);
  EXPECT_EQ(CQlXHelper::GetModuleFileForLanguage(nullptr, 22, nullptr, sizeof buffer), 4);
  // Size 4 cannot hold even ".GER" with its terminator.
  EXPECT_EQ(CQlXHelper::GetModuleFileForLanguage(nullptr, 22, buffer, 4), 5);
  ASSERT_EQ(CQlXHelper::GetModuleFileForLanguage(nullptr, 22, buffer, sizeof buffer), 2);
  EXPECT_EQ(std::string(buffer), expected + ".GER");
}

TEST(ProductLanguages, BstrEquality) {
  BSTR a = platform::BstrFromUtf8("Take 1");
  BSTR b = platform::BstrFromUtf8("Take 1");
  BSTR c = platform::BstrFromUtf8("take 1");
  BSTR empty = platform::BstrFromUtf8("");
  EXPECT_TRUE(CQlXHelper::BstrEqual(a, b));
  EXPECT_FALSE(CQlXHelper::BstrEqual(a, c));
  EXPECT_TRUE(CQlXHelper::BstrEqual(nullptr, empty));
  EXPECT_FALSE(CQlXHelper::BstrEqual(nullptr, a));
  for (BSTR s : {a, b, c, empty}) SysFreeString(s);
}

TEST(ProductLanguages, SpecialFolderThroughTheShellLibrary) {
  char path[MAX_PATH] = "";
  // 0x80070057 is E_INVALIDARG, which must come back to the caller as it is.
  EXPECT_EQ(CQlXHelper::GetSpecialFolderPath(0x7F, path), static_cast<HRESULT>(0x80070057));
  const HRESULT hr = CQlXHelper::GetSpecialFolderPath(0x0028, path);  // the profile
  // 1 is S_FALSE, a success code for a folder that does not exist; a path is expected in that case
  // too.
  EXPECT_TRUE(hr == 0 || hr == 1) << std::hex << hr;
  EXPECT_NE(path[0], '\0');
}

}  // namespace

namespace {

// The system layer's test module holds string 2 in German and US English and
// string 1 in the neutral language.
class LanguageStrings : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA("QlTestModule.dll");
    // A fatal failure in SetUp skips the test body, but TearDown still runs, hence its null check.
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }
  HMODULE module_ = nullptr;
};

TEST_F(LanguageStrings, StringOfTheLanguage) {
  struct Case {
    UINT id;
    int language;
    std::size_t size;
    int written;
    const char* text;
  };
  // Dutch (12) has a Windows id, but the module has no Dutch string 2, and no other language steps
  // in. Strings 17 and 99 would lie in blocks 2 and 7, while 1 and 2 are in block 1. Language 0
  // has no Windows id and goes through LoadStringA.
  const Case cases[] = {
      {2, 22, 64, 5, "Hallo"}, {2, 54, 64, 9, "Hello two"}, {2, 22, 3, 2, "Ha"}, {2, 12, 64, 0, ""},
      {17, 22, 64, 0, ""},     {1, 0, 64, 5, "Hello"},      {99, 22, 64, 0, ""}, {99, 0, 64, 0, ""},
  };
  for (const Case& c : cases) {
    // The empty text expected for a missing string shows that the buffer is cleared.
    char buffer[64] = "unchanged";
    EXPECT_EQ(CQlXHelper::LoadStringForLanguage(module_, c.id, c.language, buffer, c.size), c.written)
        << c.id << " " << c.language;
    EXPECT_STREQ(buffer, c.text) << c.id << " " << c.language;
  }
  EXPECT_EQ(CQlXHelper::LoadStringForLanguage(module_, 2, 22, nullptr, 64), 0);
}

}  // namespace
