/*
 * Checks the logging object, its scope helper and XLogger against the log file the library writes,
 * and the scope also against a counting subclass with logging off. The fixture gives a test its
 * own current folder, whose ini file sends the lines to out.log; Log() reads that file back.
 * Scopes sit in inner blocks, because some lines are written by the destructor and must be in the
 * file before it is read.
 */
#include "audio/controls/qlaudio/CQlXAudioLogging.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "audio/controls/qlaudio/CQlXAudioLoggingHelper.h"
#include "audio/controls/qlaudio/QlAudioTypes.h"
#include "audio/controls/qlaudio/XLogger.h"
#include "platform/system/win_module.h"
#include "platform/system/win_system.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

std::string g_debug_output;
void CaptureDebugOutput(const char* text) {
  g_debug_output += text;
}

HMODULE ThisModule() {
  HMODULE module = nullptr;
  // With this flag the second argument is an address inside the wanted module, so the result is
  // the module holding this test, and Init looks for the library beside it.
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(&ThisModule), &module);
  return module;
}

// Runs in a folder of its own that holds "QlXLog.ini", so that the logging
// library (beside the test program) writes to out.log there.
class ControlLogging : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named after the running test, so tests do not share a log; what an earlier run left is
    // removed first.
    folder_ = fs::temp_directory_path() /
              ("qlaudio-log-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    previous_ = fs::current_path();
    // Init prefers a readable ini file in the current folder, so the one written next is the one
    // used.
    fs::current_path(folder_);
    std::ofstream("QlXLog.ini") << "[QlXLog]\nLevel=3\nFile=out.log\n";
    g_debug_output.clear();
    previous_handler_ = platform::SetDebugOutputHandler(CaptureDebugOutput);
  }
  void TearDown() override {
    platform::SetDebugOutputHandler(previous_handler_);
    // Leave the folder before deleting it; the error_code overload reports a failed removal
    // without throwing, so leftovers do not fail the test.
    fs::current_path(previous_);
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  std::string Log() const {
    std::ifstream in(folder_ / "out.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path folder_, previous_;
  platform::DebugOutputHandler previous_handler_ = nullptr;
};

// A logging object with everything off that counts what it is asked.
class SilentLogging : public CQlXAudioLogging {
 public:
  bool Log(const CQlXLogContext&, const char*, int, const char*, int) override {
    ++writes;
    return false;
  }
  bool IsEnabled(const CQlXLogContext&, int) override {
    ++asks;
    return false;
  }
  int asks = 0;
  int writes = 0;
};

// Every call of the control opens a scope: with logging off the scope asks
// the library once and writes nothing, whatever the method does with it.
TEST(ControlLoggingOff, AScopeAsksOnceAndWritesNothing) {
  SilentLogging logging;
  {
    QLX_METHOD_SCOPE(scope, &logging, "IQlAudio::put_WindingSpeed(%i)", 12);
    EXPECT_FALSE(scope.IsTraceEnabled());
    scope.LogRetVal("%d", 12);
    scope.LogExitResult(qlxaudINVALIDARG, __FILE__, __LINE__);
  }
  // The one question is the constructor's; its negative answer makes the other calls return before
  // they reach the logger.
  EXPECT_EQ(logging.asks, 1);
  { QLX_METHOD_SCOPE(scope, &logging, "IQlAudio::get_State()"); }
  EXPECT_EQ(logging.asks, 2) << "a scope left without its exit line asks no more";
  EXPECT_EQ(logging.writes, 0);
}

TEST_F(ControlLogging, EntryAndExitLinesOfAMethod) {
  CQlXAudioLogging logging;
  ASSERT_TRUE(logging.Init(1, ThisModule()));
  EXPECT_EQ(logging.component_name(), "QlAudio");
  {
    QLX_METHOD_SCOPE(scope, &logging, "IQlAudio::Record()");
    scope.LogExitResult(qlxaudIncorrectState, __FILE__, __LINE__);
  }
  {
    QLX_METHOD_SCOPE(scope, &logging, "IQlAudio::OpenFile(%s)", "C:\\a%sb.wav");
    scope.LogExitResult(qlxaudOK, __FILE__, __LINE__);
  }
  {
    QLX_METHOD_SCOPE(scope, &logging, "IQlAudio::get_State()");
    // No exit line here, so the destructor writes the plain one checked last.
    scope.LogRetVal("%s", "qlxStop");
  }
  const std::string log = Log();
  EXPECT_THAT(log, HasSubstr(" 3 00000100:00000000 QlAudio "));
  EXPECT_THAT(log, HasSubstr(") IQlAudio::Record()\n"));
  // A negative result moves the exit line to level 0 and adds the error flag 80000000, while the
  // entry line stays at level 3 without it.
  EXPECT_THAT(log, HasSubstr(" 0 00000100:80000000 QlAudio "));
  EXPECT_THAT(log, HasSubstr("Error: IQlAudio::Record() (Exit) - returns qlxaudIncorrectState\n"));
  // The %s inside the file name must survive: the finished text is passed on as an argument, not
  // used as a format again.
  EXPECT_THAT(log, HasSubstr("IQlAudio::OpenFile(C:\\a%sb.wav) (Exit) - returns qlxaudOK"));
  EXPECT_THAT(log, HasSubstr("RetVal of IQlAudio::get_State(): qlxStop"));
  EXPECT_THAT(log, HasSubstr("IQlAudio::get_State() (Exit)\n"))
      << "the plain exit line of a scope left early";
}

TEST_F(ControlLogging, OverlongEntryTextIsCutAfterAWarning) {
  CQlXAudioLogging logging;
  logging.Init(1, ThisModule());
  const std::string name(400, 'x');
  { QLX_METHOD_SCOPE(scope, &logging, "IQlAudio::OpenFile(%s)", name.c_str()); }
  const std::string log = Log();
  EXPECT_THAT(log, HasSubstr(std::string(kTruncationWarning)));
  // The text buffer holds 299 characters and a terminator; "IQlAudio::OpenFile(" takes 19 of them,
  // leaving 280 of the 400 x. The line break right after them shows that the closing bracket was
  // cut too.
  const std::string cut = "IQlAudio::OpenFile(" + std::string(299 - 19, 'x') + "\n";
  EXPECT_THAT(log, HasSubstr(cut));
}

TEST_F(ControlLogging, ScopeWithoutEntryWarns) {
  CQlXAudioLogging logging;
  logging.Init(1, ThisModule());
  { CQlXAudioLoggingHelper scope(CQlXLogContext{kLogCategoryControl, 0}, &logging); }
  // Without the macro SetSourceLocation is not called, so the destructor warns instead of writing
  // an exit line.
  EXPECT_THAT(Log(),
              HasSubstr("LOGGER WARNING: The exit or entry of an Interface function has not been logged!!!"));
}

TEST_F(ControlLogging, AfterUninitNothingIsWritten) {
  CQlXAudioLogging logging;
  logging.Init(1, ThisModule());
  EXPECT_TRUE(logging.Uninit());
  // Uninit has cleared the function pointers, so both calls return false without reaching the
  // library.
  EXPECT_FALSE(logging.IsEnabled({kLogCategoryControl, 0}, kLogError));
  EXPECT_FALSE(logging.Write({kLogCategoryControl, 0}, kLogError, "f", 1, "%s", "gone"));
  EXPECT_THAT(Log(), Not(HasSubstr("gone")));
}

TEST_F(ControlLogging, LibraryWithoutLogTestLogsNothingAndSaysSo) {
  const std::string variant = std::string(QL_BINARY_DIR) + "/bin/variants/nologtest/QlXLog.dll";
  HMODULE module = LoadLibraryA(variant.c_str());
  ASSERT_NE(module, nullptr);
  {
    CQlXAudioLogging logging;
    logging.Init(1, module);  // its folder holds only the old library
    EXPECT_EQ(g_debug_output, "Warning: incorrect version of QlXLog.dll?");
    EXPECT_FALSE(logging.Write({kLogCategoryControl, 0}, kLogError, "f", 1, "x"));
  }
  FreeLibrary(module);
}

TEST_F(ControlLogging, WithoutLibraryEverythingIsSilent) {
  // A module in a folder without the logging library; it needs no library
  // of ours, so it loads from there whatever this process has loaded.
  const fs::path lonely = folder_ / "lonely";
  fs::create_directories(lonely);
  // The file ends in .so but is loaded as .dll below, so the platform's LoadLibraryA has to map
  // the name.
  fs::copy_file(std::string(QL_BINARY_DIR) + "/bin/QlLonelyTestModule.so", lonely / "Other.so");
  HMODULE module = LoadLibraryA((lonely / "Other.dll").c_str());
  ASSERT_NE(module, nullptr);
  {
    CQlXAudioLogging logging;
    EXPECT_TRUE(logging.Init(1, module));
    EXPECT_TRUE(logging.initialised());
    QLX_METHOD_SCOPE(scope, &logging, "IQlAudio::Play()");
    scope.LogExitResult(qlxaudFAIL, __FILE__, __LINE__);
  }
  FreeLibrary(module);
  // A missing library is accepted in silence; the debug warning is for one that lacks a function.
  EXPECT_TRUE(g_debug_output.empty());
  EXPECT_TRUE(Log().empty());
}

TEST_F(ControlLogging, XLoggerPassesSeveritiesUpToItsLevel) {
  CQlXAudioLogging logging;
  logging.Init(1, ThisModule());
  // Level 3 lets severities 1 and 3 through and stops 4; severity 0 writes nothing even at level
  // 4.
  XLogger logger(&logging, 3);
  logger.Log(1, u"OrvSessionMixer", u"failed", u"UpdateClients", nullptr, 0);
  logger.Log(3, u"OrvSessionMixer", u"read", u"GetSysInfo", u"detail", 0);
  logger.Log(4, u"OrvSessionMixer", u"too detailed", nullptr, nullptr, 0);
  XLogger(&logging, 4).Log(0, u"Nothing", nullptr, nullptr, nullptr, 0);
  const std::string log = Log();
  // Severity 1 arrives as an error line at level 0; its null detail adds no further "::", unlike
  // the line below.
  EXPECT_THAT(
      log, HasSubstr(" 0 00000100:80000000 QlAudio QlXAudMain(1) OrvSessionMixer::UpdateClients:failed\n"));
  EXPECT_THAT(
      log,
      HasSubstr(" 3 00000100:00000000 QlAudio QlXAudMain(1) OrvSessionMixer::GetSysInfo::detail:read\n"));
  EXPECT_THAT(log, Not(HasSubstr("too detailed")));
  EXPECT_THAT(log, Not(HasSubstr("Nothing")));
}

}  // namespace
