/*
 * Runs real loggers on configuration texts written to a test folder and compares the log files
 * they leave behind with the expected text. The fixture writes the configuration, builds a logger
 * from it and reads the files back; a line must have ended before its file is read, because
 * delivery happens in the line's destructor. The memory ring and the panic flag belong to the
 * process, so tests that touch them take a snapshot or reset them. Sharing of log files is tested
 * by starting this same executable again, with a filter for one child test and its inputs in
 * environment variables.
 */
#include "Tessel/brx_base/ql_logger.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Tessel/brx_base/ql_log_channel.h"
#include "Tessel/brx_base/ql_string.h"
#include "Tessel/brx_base/ql_test_settings.h"
#include "platform/system/kernel_object.h"
#include "platform/system/win_file.h"
#include "platform/system/win_module.h"
#include "platform/system/win_process.h"
#include "platform/system/win_time.h"

namespace {

// Part of the expected log file names and the first word of the child's command line, so the test
// executable has to be built under this name.
constexpr const char* kExe = "ql_brx_base_tests";

class QlLoggerTest : public ::testing::Test {
 protected:
  // Writes "baselog.ini" with every "@" replaced by the log folder.
  std::unique_ptr<CQlLogger> Make(const std::string& ini) {
    std::string text = ini;
    // The search restarts at the front after each replacement, so the folder path itself must not
    // contain "@".
    for (size_t at; (at = text.find('@')) != std::string::npos;)
      text.replace(at, 1, settings_.Native("logs/"));
    settings_.Write("baselog.ini", text);
    // A full path is passed, so the file is not left to the search path.
    return std::make_unique<CQlLogger>(CQlString(settings_.Native("baselog.ini").c_str()), 65536);
  }
  // The channel puts the executable's name before the extension: LogFile=base.log becomes
  // "logs/base_ql_brx_base_tests.log". With a byte limit or unique files a number follows as well,
  // as in "_0.log"; those tests spell the name out.
  std::string LogFile(const std::string& name) const { return "logs/" + name + "_" + kExe + ".log"; }
  std::string Text(const std::string& name) const { return settings_.Read(LogFile(name)); }

  // The line ends when this function returns, so the text is delivered and the lock free by the
  // time the caller looks at the file. The format tests rely on the fixed position, file.cpp and
  // 7.
  static void Log(CQlLogger& logger, const char* text, const char* module = "Kernel", uint64_t topic = 1,
                  int32_t level = 0) {
    CQlLockedLogger line = logger.CreateLine(module, &topic, level, "file.cpp", 7);
    line << text;
  }

  QlTestSettings settings_;
};

TEST_F(QlLoggerTest, NoFileOrNoSectionMeansDisabled) {
  CQlLogger none(CQlString(settings_.Native("missing.ini").c_str()), 65536);
  EXPECT_FALSE(none.IsEnabled());
  EXPECT_FALSE(none.CreateLine("Kernel", nullptr, 0, "f", 1).IsLive());
  EXPECT_EQ(none.NewLine("Kernel", nullptr, 0, "f", 1), nullptr);
  // A comment gives no section, and SetUp refuses a configuration without sections.
  auto empty = Make("; only a comment\n");
  EXPECT_FALSE(empty->IsEnabled());
  EXPECT_EQ(empty->GetChannelCount(), 0u);
}

TEST_F(QlLoggerTest, LogSystemAloneIsAChannelThatWrites) {
  auto logger = Make("[LogSystem]\nLogDirectory=@\nLogFile=base.log\n");
  ASSERT_TRUE(logger->IsEnabled());
  EXPECT_EQ(logger->GetChannelCount(), 1u);
  Log(*logger, "hello");
  uint32_t n = 42;
  {
    uint64_t topic = 1;
    CQlLockedLogger line = logger->CreateLine("Kernel", &topic, 1, "f", 1);
    // The empty string at the end must add nothing, and the line break in the file comes from the
    // channel, not from the inserted text.
    line << "n=" << n << " s=" << CQlString("ql") << " " << std::string("std") << CQlString();
  }
  EXPECT_EQ(Text("base"), "hello\nn=42 s=ql std\n");
}

TEST_F(QlLoggerTest, AChannelThatCannotBeSetUpDisablesTheWholeLogger) {
  // A plain file takes the place of a parent folder, so "blocker/sub/" cannot be created and the
  // Bad channel fails. Good is listed before it and must be dropped all the same.
  settings_.Write("blocker", "a file where a folder should be");
  auto logger = Make("[LogSystem]\n[Good]\nLogDirectory=@\nLogFile=a.log\n[Bad]\nLogDirectory=" +
                     settings_.Native("blocker/sub/") + "\nLogFile=b.log\n");
  EXPECT_FALSE(logger->IsEnabled());
  EXPECT_EQ(logger->GetChannelCount(), 0u);
}

// One line sent to channel A, with the outcome expected in its file and from IsLogging.
struct RouteCase {
  const char* name;
  const char* section;  // keys of the channel's own section
  const char* module;
  uint64_t topic;
  int32_t level;
  bool written;
  bool logging;  // IsLogging does not know the text, so a filter does not count
};

class LoggerRouteTest : public QlLoggerTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(LoggerRouteTest, ModulesTopicsAndLevels) {
  const RouteCase& c = GetParam();
  // The keys of the case are appended last and so fall into section A. LogSystem names no file
  // here: it neither adds to a.log nor makes IsLogging true.
  auto logger = Make(std::string("[LogSystem]\n[A]\nLogDirectory=@\nLogFile=a.log\n") + c.section);
  ASSERT_TRUE(logger->IsEnabled());
  Log(*logger, "line", c.module, c.topic, c.level);
  EXPECT_EQ(Text("a"), c.written ? "line\n" : "");
  EXPECT_EQ(logger->IsLogging(c.module, &c.topic, c.level), c.logging);
}

// Topics match by shared bits: 0x8000000000000800 has bit 0x800 in common with the mask and is
// written, 0x400 has none and is not. Without MaxLevel, level 1 passes and level 2 does not. The
// filter is a case-sensitive search in the text "line": "in" is found, "Line" is not, and only
// this last case has different answers for written and logging.
INSTANTIATE_TEST_SUITE_P(
    Routes, LoggerRouteTest,
    ::testing::Values(RouteCase{"EmptyModulesTakeAll", "", "Anything", 1, 0, true, true},
                      RouteCase{"ListedModule", "Modules=Kernel, Audio\n", "Audio", 1, 0, true, true},
                      RouteCase{"UnlistedModule", "Modules=Kernel, Audio\n", "Codec", 1, 0, false, false},
                      RouteCase{"ModuleCaseCounts", "Modules=Kernel\n", "kernel", 1, 0, false, false},
                      RouteCase{"FileStreamTrace", "TopicMask=0x800\n", "Kernel", 0x800, 0, true, true},
                      RouteCase{"FileStreamError", "TopicMask=0x800\n", "Kernel", 0x8000000000000800ULL, 0,
                                true, true},
                      RouteCase{"ExceptionReport", "TopicMask=0x800\n", "Kernel", 0x400, 0, false, false},
                      RouteCase{"LevelOne", "", "Kernel", 1, 1, true, true},
                      RouteCase{"LevelTwoAboveDefault", "", "Kernel", 1, 2, false, false},
                      RouteCase{"LevelTwoAllowed", "MaxLevel=2\n", "Kernel", 1, 2, true, true},
                      RouteCase{"Switched", "LoggingEnabled=0\n", "Kernel", 1, 0, false, false},
                      RouteCase{"FilterMatches", "Filter=in\n", "Kernel", 1, 0, true, true},
                      RouteCase{"FilterMisses", "Filter=Line\n", "Kernel", 1, 0, false, true}),
    [](const auto& p) { return p.param.name; });

TEST_F(QlLoggerTest, ForwardingWritesOnceAndNeverLoops) {
  // A and B name each other as output, which would be an endless loop if channels did not remember
  // their visit. The unknown name Nowhere must not make the setup fail, and the zero mask keeps
  // LogSystem out.
  auto logger = Make(
      "[LogSystem]\nTopicMask=0\n"
      "[A]\nTopicMask=1\nLogDirectory=@\nLogFile=a.log\nOutput=B, Nowhere\n"
      "[B]\nTopicMask=1\nLogDirectory=@\nLogFile=b.log\nOutput=A\nPrefixFormat=\"%C<%M> \"\n");
  ASSERT_TRUE(logger->IsEnabled());
  Log(*logger, "both select it");
  // Level 2 lies above the default limit of both channels, so neither file changes.
  Log(*logger, "too verbose for A", "Kernel", 1, 2);
  EXPECT_EQ(Text("a"), "both select it\n");
  EXPECT_EQ(Text("b"), "B<Kernel> both select it\n");
  // B still takes lines that only it selects, through the forwarding too.
  uint64_t two = 2;
  // Topic 2 shares no bit with mask 1, so neither channel selects the line and b.log stays as it
  // was.
  Log(*logger, "nobody", "Kernel", two);
  EXPECT_EQ(Text("b"), "B<Kernel> both select it\n");
}

TEST_F(QlLoggerTest, MemoryChannelKeepsTheLastTenThousandForwardedLines) {
  auto logger = Make("[LogSystem]\n[M]\nPrefixFormat=[%N]\n[A]\nOutput=M\n[Direct]\nModules=Only\n");
  ASSERT_TRUE(logger->IsEnabled());
  // Despite its text this line does reach the ring: A lists no modules, takes it like any other
  // and forwards it to M.
  Log(*logger, "not forwarded", "Only");
  CQlString memory;
  CQlLogger::GetMemoryLog(memory);
  std::string ring(memory.GetBuffer());
  // The expected ending is 17 characters long: 3 for the prefix, 13 for the text and 1 for the
  // line break. Only the end is compared, since the ring may hold lines of earlier tests. The %N
  // count stays 0 for forwarded lines.
  EXPECT_EQ(ring.substr(ring.size() - 17), "[0]not forwarded\n");
  for (int i = 0; i < CQlLogChannel::kMemoryLines + 5; ++i) Log(*logger, std::to_string(i).c_str());
  CQlLogger::GetMemoryLog(memory);
  std::string expected;
  for (int i = 5; i < CQlLogChannel::kMemoryLines + 5; ++i) expected += "[0]" + std::to_string(i) + "\n";
  // Compared as a plain condition, so a mismatch does not print two texts of thousands of lines.
  EXPECT_TRUE(std::string(memory.GetBuffer()) == expected);
}

TEST_F(QlLoggerTest, MemoryChannelTakesNothingDirectly) {
  auto logger = Make("[LogSystem]\nTopicMask=0\n[M]\nModules=Kernel\nTopicMask=FFFF\n");
  ASSERT_TRUE(logger->IsEnabled());
  // The ring outlives the loggers that filled it, so the test checks that it is unchanged rather
  // than empty.
  CQlString before;
  CQlLogger::GetMemoryLog(before);
  Log(*logger, "direct");
  CQlString memory;
  CQlLogger::GetMemoryLog(memory);
  EXPECT_EQ(std::string(memory.GetBuffer()), before.GetBuffer());
  EXPECT_FALSE(logger->IsLogging("Kernel", nullptr, 0));
}

TEST_F(QlLoggerTest, TruncateMarkerEmptiesTheFileAndIsItsFirstLine) {
  auto logger = Make("[LogSystem]\nLogDirectory=@\nLogFile=base.log\n");
  Log(*logger, "one");
  Log(*logger, "two");
  // The marker is logged like ordinary text. The channel recognises it, drops "one" and "two" and
  // keeps the marker itself as the first line.
  Log(*logger, CQlLogChannel::kTruncateMarker);
  Log(*logger, "three");
  EXPECT_EQ(Text("base"), std::string(CQlLogChannel::kTruncateMarker) + "\nthree\n");
}

TEST_F(QlLoggerTest, ByteLimitKeepsTheTailAndNotesTheTruncation) {
  auto logger =
      Make("[LogSystem]\nLogDirectory=@\nLogFile=base.log\nLogFileByteLimit=4000\nBytesToCopy=2000\n");
  ASSERT_TRUE(logger->IsEnabled());
  const std::string file = "logs/base_" + std::string(kExe) + "_0.log";
  std::string written;
  int i = 0;
  for (; written.size() < 4000; ++i) {
    std::string line = "line " + std::to_string(i) + " " + std::string(40, 'x');
    Log(*logger, line.c_str());
    written += line + "\n";
    if (written.size() < 4000) {
      ASSERT_EQ(settings_.Read(file), written);
    }
  }
  std::string text = settings_.Read(file);
  ASSERT_GT(text.size(), 2000u);
  // The last 2000 of the 4008 bytes are kept by count, not by line, so the kept part begins in the
  // middle of a line. The note about the truncation follows it.
  EXPECT_EQ(text.substr(0, 2000), written.substr(written.size() - 2000));
  EXPECT_TRUE(std::regex_match(text.substr(2000), std::regex("<<LOGFILE truncated>> time: [0-9]+ms\n")))
      << text.substr(2000);
  // After the cut, lines are appended as before.
  Log(*logger, "after");
  EXPECT_EQ(settings_.Read(file), text + "after\n");
}

struct FormatCase {
  const char* name;
  const char* prefix;
  const char* expected;
};

class LoggerFormatTest : public QlLoggerTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(LoggerFormatTest, PrefixOnAChannelNamedKernel) {
  // The prefix is quoted in the configuration, so blanks at its end count. The channel name
  // Kernel, six letters long, is what the width cases work on.
  auto logger = Make(std::string("[LogSystem]\n[Kernel]\nLogDirectory=@\nLogFile=k.log\nPrefixFormat=\"") +
                     GetParam().prefix + "\"\n");
  ASSERT_TRUE(logger->IsEnabled());
  Log(*logger, "text", "Mod");
  EXPECT_EQ(Text("k"), std::string(GetParam().expected) + "text\n");
}

// A width pads with blanks, on the right after a minus sign and otherwise on the left: %8C gives
// two blanks and Kernel. Longer text is cut only when a bracket follows the width: %3(C keeps the
// end, "nel", %3)C the beginning, "Ker", and %3C leaves the name whole. An escape broken off at
// the end of the format is dropped, while an unknown one such as %x is copied.
INSTANTIATE_TEST_SUITE_P(
    Formats, LoggerFormatTest,
    ::testing::Values(
        FormatCase{"LeftPadded", "%-8(C|", "Kernel  |"}, FormatCase{"RightAligned", "%8C", "  Kernel"},
        FormatCase{"CutFromTheLeft", "%3(C", "nel"}, FormatCase{"CutFromTheRight", "%3)C", "Ker"},
        FormatCase{"LongWithoutCutIsWhole", "%3C", "Kernel"}, FormatCase{"UnknownEscape", "%x", "%x"},
        FormatCase{"LonePercentEnds", "ab%", "ab"}, FormatCase{"IncompleteEscapeEnds", "ab%-12", "ab"},
        FormatCase{"LoneBackslashEnds", "ab\\", "ab"}, FormatCase{"BackslashEscapes", "\\t\\q\\\\", "\tq\\"},
        FormatCase{"PercentAndBlank", "%%%_", "% "}, FormatCase{"ModuleAndChannel", "%M/%C ", "Mod/Kernel "},
        FormatCase{"SourcePosition", "%F:%L ", "file.cpp:7 "}, FormatCase{"ReceivedCount", "%N ", "1 "},
        FormatCase{"WidthOfAnyEscape", "%-4L|", "7   |"}),
    [](const auto& p) { return p.param.name; });

TEST_F(QlLoggerTest, AnOverlongWidthIsCappedAtALine) {
  // The width has fourteen digits and does not fit into 32 bits. It must come out as 65535, of
  // which the name LogSystem fills 9 and blanks the rest.
  auto logger = Make("[LogSystem]\nLogDirectory=@\nLogFile=k.log\nPrefixFormat=%-99999999999999C|\n");
  ASSERT_TRUE(logger->IsEnabled());
  Log(*logger, "text");
  std::string text = settings_.Read(LogFile("k"));
  EXPECT_EQ(text, "LogSystem" + std::string(65535 - 9, ' ') + "|text\n");
}

TEST_F(QlLoggerTest, ClockEscapes) {
  auto logger = Make("[LogSystem]\nLogDirectory=@\nLogFile=k.log\nPrefixFormat=\"%D %T %O [%H] \"\n");
  Log(*logger, "x");
  std::string text = settings_.Read(LogFile("k"));
  // The values differ from run to run, so only their shape is checked. The pattern for %H needs at
  // least five characters, blanks allowed in the first four.
  EXPECT_TRUE(
      std::regex_match(text, std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3} "
                                        "[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3} \\[[ 0-9]{4}[0-9]+\\] x\n")))
      << text;
}

TEST_F(QlLoggerTest, PostfixGetsANewline) {
  auto logger = Make("[LogSystem]\nLogDirectory=@\nLogFile=k.log\nPostfixFormat=\" [%F:%L]\"\n");
  // The postfix goes between the text and the line break.
  Log(*logger, "x");
  EXPECT_EQ(Text("k"), "x [file.cpp:7]\n");
}

TEST_F(QlLoggerTest, NestedLinesAreInert) {
  auto logger = Make("[LogSystem]\nLogDirectory=@\nLogFile=base.log\n");
  {
    uint64_t topic = 1;
    CQlLockedLogger outer = logger->CreateLine("Kernel", &topic, 0, "f", 1);
    outer << "outer";
    // The thread is inside a line, so the answer is no although the channel would take this very
    // line.
    EXPECT_FALSE(logger->IsLogging("Kernel", &topic, 0));
    CQlLockedLogger inner = logger->CreateLine("Kernel", &topic, 0, "f", 2);
    EXPECT_FALSE(inner.IsLive());
    inner << "inner";
    EXPECT_EQ(logger->NewLine("Kernel", &topic, 0, "f", 3), nullptr);
    // The moved-to line is destroyed first, as the last one declared, and delivers the joined
    // text. Inner and outer then end without effect; had outer kept its logger, the line would be
    // delivered twice and the lock released twice.
    CQlLockedLogger moved(std::move(outer));
    moved << " moved";
  }
  uint64_t topic = 1;
  // Works again because the end of the block above cleared the thread's mark.
  CQlLockedLogger* heap = logger->NewLine("Kernel", &topic, 0, "f", 4);
  ASSERT_NE(heap, nullptr);
  *heap << "heap";
  // Deleting the object delivers the line, so it has to happen before the file is read.
  delete heap;
  EXPECT_EQ(Text("base"), "outer moved\nheap\n");
}

TEST_F(QlLoggerTest, ThreadsWriteWholeLines) {
  auto logger = Make("[LogSystem]\nLogDirectory=@\nLogFile=base.log\n");
  ASSERT_TRUE(logger->IsEnabled());
  constexpr int kThreads = 8;
  constexpr int kLines = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value, because the loop variable changes while the threads
    // run. The logger is captured by reference and outlives them, as all are joined below.
    threads.emplace_back([&logger, t] {
      uint64_t topic = 1;
      for (int i = 0; i < kLines; ++i) {
        CQlLockedLogger line = logger->CreateLine("Kernel", &topic, 0, "f", 1);
        // Many small inserts make up each line, so text from two threads sharing the buffer would
        // break the pattern checked below.
        line << "T" << static_cast<uint32_t>(t) << " " << static_cast<uint32_t>(i) << " ";
        for (int k = 0; k < 10; ++k) line << "abcdefghij";
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::istringstream in(Text("base"));
  // The thread number is matched as a single digit, which holds for up to ten threads.
  std::regex shape("T([0-9]) ([0-9]+) (abcdefghij){10}");
  std::vector<int> next(kThreads, 0);
  int count = 0;
  for (std::string line; std::getline(in, line); ++count) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, shape)) << line;
    int t = std::stoi(m[1]);
    // Threads may alternate in the file, but the lines of each one must appear in the order it
    // wrote them, without gaps. The total of 8 times 200 lines is checked at the end.
    EXPECT_EQ(std::stoi(m[2]), next[t]++);
  }
  EXPECT_EQ(count, kThreads * kLines);
}

TEST_F(QlLoggerTest, SwitchesAndPanic) {
  auto logger = Make("[LogSystem]\n[A]\nLogDirectory=@\nLogFile=a.log\n");
  EXPECT_TRUE(logger->DisableChannel("A"));
  // Channel names are case-sensitive: "a" is not found, and A stays switched off.
  EXPECT_FALSE(logger->DisableChannel("a"));
  Log(*logger, "off");
  EXPECT_TRUE(logger->EnableChannel("A"));
  CQlLogger::SetPanic(true);
  Log(*logger, "on");
  // The flag is process-wide; left set, it would put the prefix on the lines of later tests.
  CQlLogger::SetPanic(false);
  // Null and the empty string both stand for the whole logger. Channel A keeps its own switch
  // meanwhile, so "back" is written without enabling it again.
  EXPECT_TRUE(logger->DisableChannel(nullptr));
  EXPECT_FALSE(logger->IsEnabled());
  Log(*logger, "whole logger off");
  EXPECT_TRUE(logger->EnableChannel(""));
  Log(*logger, "back");
  EXPECT_EQ(Text("a"), "[__PANIC__]on\nback\n");
}

TEST_F(QlLoggerTest, ALockedOutLineIsReportedAsMissing) {
  auto logger = Make("[LogSystem]\nLogDirectory=@\nLogFile=base.log\n");
  ASSERT_TRUE(logger->IsEnabled());
  // The lock's pauses pass at once.
  platform::SleepHandler old = platform::SetSleepHandler([](DWORD) {});
  // The logger has the file open for writing, so this second handle must share write access or the
  // open would fail.
  HANDLE other =
      CreateFileA(settings_.Native(LogFile("base")).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  // The range starts at 0 and reaches far past the end of the file, so it also covers the place
  // where the next line would be appended.
  ASSERT_TRUE(LockFile(other, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF));
  Log(*logger, "lost");
  UnlockFile(other, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF);
  CloseHandle(other);
  // Put back before the next line, so that later waits use the previous handler again.
  platform::SetSleepHandler(old);
  Log(*logger, "next");
  // The lost line is counted rather than kept. The report comes after the first line that gets
  // through, not before it.
  EXPECT_EQ(Text("base"), "next\nLOGGER ERROR! log channel: [LogSystem] Missing 1 lines!\n");
}

// Run by the test below as a second process; does nothing on its own.
TEST(LoggerChildProcess, OpensTheSameConfiguration) {
  const char* ini = std::getenv("QL_LOGGER_CHILD_INI");
  if (ini == nullptr) GTEST_SKIP();
  CQlLogger logger(ini, 65536);
  // A failed expectation makes the child exit with a code other than 0, which is how the parent
  // learns of it.
  EXPECT_EQ(logger.IsEnabled(), std::string(std::getenv("QL_LOGGER_CHILD_ENABLED")) == "1");
  if (!logger.IsEnabled()) return;
  uint64_t topic = 1;
  // Declared after the logger and so destroyed before it: the line is delivered while the channels
  // still exist.
  CQlLockedLogger line = logger.CreateLine("Kernel", &topic, 0, "f", 1);
  line << "from the child";
}

// Run by the test below as a second process, in a folder whose "baselog.ini"
// names a log file that cannot be opened: the process logger is made on the
// first line and stays off, and the process runs on.
TEST(LoggerChildProcess, RunsOnWhenItsChannelCannotOpen) {
  if (std::getenv("QL_LOGGER_CHILD_UNOPENABLE") == nullptr) GTEST_SKIP();
  uint64_t topic = 1;
  {
    // Needs a process of its own, because the process logger is made only once and keeps the state
    // it got then.
    CQlLockedLogger line = CQlLogger::GetLogger().CreateLine("Kernel", &topic, 0, "f", 1);
    line << "first line";
  }
  EXPECT_FALSE(CQlLogger::GetLogger().IsEnabled());
  EXPECT_FALSE(CQlLogger::GetLogger().CreateLine("Kernel", &topic, 0, "f", 2).IsLive());
}

// Runs the child tests matching `filter` in `folder` (null: this one's).
DWORD RunChildTests(const char* filter, const char* folder = nullptr) {
  char exe[4096] = {};
  GetModuleFileNameA(nullptr, exe, sizeof exe);
  std::string line = std::string(kExe) + " --gtest_filter=" + filter;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessA(exe, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder, &startup, &info))
    return 99;
  WaitForSingleObject(info.hProcess, INFINITE);
  // 98 remains if the exit code cannot be read, and 99 above means the process did not start; both
  // differ from the 0 of a passed run.
  DWORD code = 98;
  GetExitCodeProcess(info.hProcess, &code);
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);
  return code;
}

DWORD RunChild(QlTestSettings& settings, bool expectEnabled) {
  settings.Set("QL_LOGGER_CHILD_INI", settings.Native("baselog.ini"));
  settings.Set("QL_LOGGER_CHILD_ENABLED", expectEnabled ? "1" : "0");
  return RunChildTests("LoggerChildProcess.OpensTheSameConfiguration");
}

// A second instance on a file that is not unique, and a log name that is a
// folder: the channel cannot open its file.
TEST_F(QlLoggerTest, AProcessWhoseChannelCannotOpenItsFileRunsOn) {
  // Keeps base.log open while the child runs in the same folder, finds the same baselog.ini there
  // and fails to open the file.
  auto holder = Make("[LogSystem]\nLogDirectory=@\nLogFile=base.log\n");
  ASSERT_TRUE(holder->IsEnabled());
  settings_.Set("QL_LOGGER_CHILD_UNOPENABLE", "1");
  EXPECT_EQ(RunChildTests("LoggerChildProcess.RunsOnWhenItsChannelCannotOpen", settings_.folder().c_str()),
            0u);
  holder.reset();
  // Creates a folder under the exact name the channel derives from LogFile=folder.log.
  std::filesystem::create_directories(settings_.folder() / "logs" / ("folder_" + std::string(kExe) + ".log"));
  // Called only to write the new baselog.ini; the returned logger is destroyed at the end of the
  // statement.
  Make("[LogSystem]\nLogDirectory=@\nLogFile=folder.log\n");
  EXPECT_EQ(RunChildTests("LoggerChildProcess.RunsOnWhenItsChannelCannotOpen", settings_.folder().c_str()),
            0u);
}

TEST_F(QlLoggerTest, ASecondProcessCannotShareAFileThatIsNotUnique) {
  auto logger = Make("[LogSystem]\nLogDirectory=@\nLogFile=base.log\n");
  ASSERT_TRUE(logger->IsEnabled());
  // The child must find its logger disabled, and its attempt must not disturb the parent, whose
  // next line still arrives.
  EXPECT_EQ(RunChild(settings_, false), 0u);
  Log(*logger, "parent");
  EXPECT_EQ(Text("base"), "parent\n");
}

TEST_F(QlLoggerTest, ASecondProcessTakesTheNextUniqueFile) {
  auto logger = Make("[LogSystem]\nLogDirectory=@\nLogFile=base.log\nUniqueFile=1\n");
  ASSERT_TRUE(logger->IsEnabled());
  // The parent holds the file numbered 0, so the child moves on to number 1 and its logger is
  // enabled.
  EXPECT_EQ(RunChild(settings_, true), 0u);
  EXPECT_EQ(settings_.Read("logs/base_" + std::string(kExe) + "_1.log"), "from the child\n");
}

}  // namespace
