/*
 * Drives the logging functions through ini files written to a temporary folder and checks their
 * answers and the log text they leave. The library keeps one set of settings for the process, so
 * each CreateLogObject call replaces the log file and threshold of the one before. The last test
 * loads a library variant at run time and looks its functions up by name.
 */
#include "platform/qlxlog/QlXLog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/system/append_test_util.h"
#include "platform/system/kernel_object.h"
#include "platform/system/win_module.h"

namespace {

namespace fs = std::filesystem;

class QlXLogLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep test programs running at the same time out of each other's
    // folders.
    folder_ = fs::temp_directory_path() / ("qlxlog-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // A null path closes the log and turns logging off, so no open file or threshold carries over
    // into the next test.
    CreateLogObject(nullptr);
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  // A relative File entry is resolved beside this ini file, which is why LogText finds "out.log"
  // in folder_.
  std::string WriteIni(const std::string& body) {
    const fs::path ini = folder_ / "QlXLog.ini";
    std::ofstream(ini) << body;
    return ini.string();
  }

  std::string LogText() const {
    std::ifstream in(folder_ / "out.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path folder_;
};

TEST_F(QlXLogLibrary, WritesLinesUpToTheThreshold) {
  ASSERT_EQ(CreateLogObject(WriteIni("[QlXLog]\nLevel=2\nFile=out.log\n").c_str()), 1);
  const QlXLogContext context{256, 0x80000000};
  EXPECT_EQ(LogTest("QlAudio", context, 2) & 0xFF, 1);
  EXPECT_EQ(LogTest("QlAudio", context, 3) & 0xFF, 0);
  EXPECT_EQ(WriteLog("QlAudio", context, "IQlAudio::Record()", 2, "QlXAudMain.cpp", 42), 1);
  EXPECT_EQ(WriteLog("QlAudio", context, "trace", 3, "QlXAudMain.cpp", 43), 0);
  const std::string text = LogText();
  // The search starts after the timestamp, which varies. 256 prints as 00000100 because both
  // context words are eight hexadecimal digits.
  EXPECT_NE(text.find(" 2 00000100:80000000 QlAudio QlXAudMain.cpp(42) IQlAudio::Record()\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("trace"), std::string::npos);
}

TEST_F(QlXLogLibrary, OffWithoutIniOrLevel) {
  EXPECT_EQ(CreateLogObject((folder_ / "missing.ini").c_str()), 0);
  EXPECT_EQ(LogTest("QlAudio", {}, 0) & 0xFF, 0);
  // Without a Level the threshold becomes -1: the log file is still opened, but even level 0 is
  // above the threshold.
  EXPECT_EQ(CreateLogObject(WriteIni("[QlXLog]\nFile=out.log\n").c_str()), 0);
  EXPECT_EQ(WriteLog("QlAudio", {}, "x", 0, "f", 1), 0);
}

TEST_F(QlXLogLibrary, TwoProcessesWritingOneFileKeepEveryLineWhole) {
  const std::string ini = WriteIni("[QlXLog]\nLevel=3\nFile=out.log\n");
  constexpr int kLines = 200;
  constexpr size_t kLength = 20000;
  ASSERT_TRUE(platform::testing::AppendFromTwoProcesses(kLines, kLength, [&](const std::string& text) {
    // The static opens the log at the first call in a process and not for each line, as
    // CreateLogObject would close and reopen the file every time.
    static const int opened = CreateLogObject(ini.c_str());
    return opened == 1 && WriteLog("QlAudio", {256, 0}, text.c_str(), 2, "QlXAudMain.cpp", 1) == 1;
  }));
  EXPECT_EQ(platform::testing::BrokenLines(LogText(), 2 * kLines, kLength), 0);
}

TEST_F(QlXLogLibrary, OlderVariantLacksLogTest) {
  const std::string variant = std::string(QL_BINARY_DIR) + "/bin/variants/nologtest/QlXLog.dll";
  HMODULE module = LoadLibraryA(variant.c_str());
  ASSERT_NE(module, nullptr) << GetLastError();
  EXPECT_NE(reinterpret_cast<void*>(GetProcAddress(module, "CreateLogObject")), nullptr);
  EXPECT_NE(reinterpret_cast<void*>(GetProcAddress(module, "WriteLog")), nullptr);
  // A caller that finds functions by name must get null here and be able to do without LogTest.
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(module, "LogTest")), nullptr);
  FreeLibrary(module);
}

}  // namespace
