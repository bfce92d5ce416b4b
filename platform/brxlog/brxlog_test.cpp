/*
 * Drives the logging calls through real ini and log files in a temporary folder and checks the
 * text that arrives. The fixture points BRXLOG_INI at a path in that folder without creating the
 * file, so each test starts silent and writes the ini text it needs. Because the logger lives as
 * long as the process, the fixture resets it before and after each test.
 */
#include "platform/brxlog/brxlog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/system/append_test_util.h"

namespace {

namespace fs = std::filesystem;

class BrxLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep parallel runs and different tests out of each other's folders.
    dir_ = fs::temp_directory_path() / ("brxlog_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted run with the same process id may have left behind.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ini_ = (dir_ / "BRXLOG.ini").string();
    log_ = (dir_ / "out.log").string();
    ::setenv("BRXLOG_INI", ini_.c_str(), 1);
    // Must follow setenv: the logger keeps its settings once loaded, and those of the previous
    // test would otherwise still apply.
    BrxLogReconfigure();
  }
  void TearDown() override {
    ::unsetenv("BRXLOG_INI");
    // Drops the sinks before their folder is removed, and lets later code load settings without
    // this test's variable.
    BrxLogReconfigure();
    fs::remove_all(dir_);
  }

  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // next logging call reads it.
  void WriteIni(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

  // A missing file gives an empty string, so a search in it fails as an ordinary expectation.
  std::string ReadLog(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_;
  std::string ini_;
  std::string log_;
};

TEST_F(BrxLogTest, SilentWithoutIniFileAndNothingFormatted) {
  EXPECT_FALSE(BrxLogIsEnabled("SNXAPI.DLL"));
  // A pointer that must never be followed: silent calls format nothing.
  const char* poison = reinterpret_cast<const char*>(static_cast<uintptr_t>(1));
  // Formatting "%s" with this pointer would most likely crash, so merely getting past these two
  // calls is part of the check.
  BrxLogParameter("SNXAPI.DLL", "snxconv", 1, "lpszFile", "%s", poison);
  BrxLogDetail("SNXAPI.DLL", "snxconv", 2, "value", "%s", poison);
  EXPECT_FALSE(fs::exists(log_));
}

TEST_F(BrxLogTest, SwitchedOffIniWritesNothing) {
  // LogFile is valid here, which shows that the switch alone decides.
  WriteIni(ini_, "[BRXLOG]\nLoggingEnabled=0\nLogFile=" + log_ + "\n");
  BrxLogEntry("SNXAPI.DLL", "snxconv", 10, "-----SNXWAVToWAV(...)");
  EXPECT_FALSE(BrxLogIsEnabled("SNXAPI.DLL"));
  EXPECT_FALSE(fs::exists(log_));
}

TEST_F(BrxLogTest, EveryKindOfLineReachesTheFile) {
  // Also exercises the ini syntax: a comment line, a lower-case section, spaces around key and
  // value, and a quoted path.
  WriteIni(ini_, "; comment\n[brxlog]\n LoggingEnabled = 1 \nLogFile=\"" + log_ + "\"\n");
  BrxLogEntry("SNXAPI.DLL", "snxconv", 10, "-----SNXWAVToWAV(...)");
  BrxLogParameter("SNXAPI.DLL", "snxconv", 11, "dwFlags", "%u", 42u);
  // With an empty heading there must be just one space between WARNING and the message, as the
  // search below expects.
  BrxLogWarning("SNXAPI.DLL", "CWavFile", 12, "", "Not valid Spoken instructions key chunk");
  BrxLogInformation("SNXAPI.DLL", "CDssFile", 13, "End of File reached");
  BrxLogDetail("SNXAPI.DLL", "Internal", 14, "*pdwSize_p", "%u", 42u);
  BrxLogError("SNXAPI.DLL", "CWavFile", 15, 26, "catched in CWavFile::open()");
  const std::string text = ReadLog(log_);
  // Searches for parts of lines, since each line starts with a timestamp that differs from run to
  // run.
  EXPECT_NE(text.find("SNXAPI.DLL snxconv(10) ENTRY -----SNXWAVToWAV(...)"), std::string::npos) << text;
  EXPECT_NE(text.find("PARAM dwFlags = 42"), std::string::npos);
  EXPECT_NE(text.find("CWavFile(12) WARNING Not valid Spoken instructions key chunk"), std::string::npos);
  EXPECT_NE(text.find("INFO End of File reached"), std::string::npos);
  EXPECT_NE(text.find("DETAIL *pdwSize_p = 42"), std::string::npos);
  EXPECT_NE(text.find("ERROR (26) catched in CWavFile::open()"), std::string::npos);
}

TEST_F(BrxLogTest, IniLinesMayEndInACarriageReturnAlone) {
  WriteIni(ini_, "[BRXLOG]\rLoggingEnabled=1\rLogFile=" + log_ + "\r");
  BrxLogInformation("SNXAPI.DLL", "snxconv", 1, "after a lone CR");
  EXPECT_NE(ReadLog(log_).find("INFO after a lone CR"), std::string::npos);
}

TEST_F(BrxLogTest, TwoProcessesWritingOneFileKeepEveryLineWhole) {
  WriteIni(ini_, "[BRXLOG]\nLoggingEnabled=1\nLogFile=" + log_ + "\n");
  constexpr int kLines = 200;
  // The text is passed on unformatted, so the 1023-character limit of formatted values does not
  // shorten these lines.
  constexpr size_t kLength = 20000;
  ASSERT_TRUE(platform::testing::AppendFromTwoProcesses(kLines, kLength, [](const std::string& text) {
    BrxLogInformation("SNXAPI.DLL", "snxconv", 1, text.c_str());
    return true;
  }));
  // Two writers of 200 lines each must leave 400 lines, none of them broken.
  EXPECT_EQ(platform::testing::BrokenLines(ReadLog(log_), 2 * kLines, kLength), 0);
}

TEST_F(BrxLogTest, ChannelWithItsOwnIniFile) {
  const std::string codec_ini = (dir_ / "QlAcmDriver.ini").string();
  const std::string codec_log = (dir_ / "acm.log").string();
  WriteIni(codec_ini, "[BRXLOG]\nLoggingEnabled=1\nLogFile=" + codec_log + "\n");
  BrxLogOpenChannel("QlAcmDriver", "QlAcmDriver", 1, codec_ini.c_str());
  BrxLogInformation("QlAcmDriver", "QlAcmDriver", 2, "codec line");
  // The default ini file does not exist in this test, so this line has nowhere to go, although the
  // codec's channel is active.
  BrxLogInformation("SNXAPI.DLL", "snxconv", 3, "library line");
  EXPECT_TRUE(BrxLogIsEnabled("QlAcmDriver"));
  EXPECT_FALSE(BrxLogIsEnabled("SNXAPI.DLL"));
  const std::string text = ReadLog(codec_log);
  EXPECT_NE(text.find("codec line"), std::string::npos);
  EXPECT_EQ(text.find("library line"), std::string::npos);
}

TEST_F(BrxLogTest, NullArgumentsAreHarmless) {
  WriteIni(ini_, "[BRXLOG]\nLoggingEnabled=1\nLogFile=" + log_ + "\n");
  BrxLogEntry(nullptr, nullptr, 0, nullptr);
  BrxLogWarning("SNXAPI.DLL", nullptr, 0, nullptr, nullptr);
  BrxLogError("SNXAPI.DLL", "x", 0, 1, nullptr);
  // With a null module and path no channel is registered, and the call still writes a CHANNEL line
  // under the default settings.
  BrxLogOpenChannel(nullptr, nullptr, 0, nullptr);
  EXPECT_TRUE(fs::exists(log_));
}

}  // namespace
