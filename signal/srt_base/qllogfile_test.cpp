/*
 * Tests the log file against real files, environment variables and processes. The fixture points
 * TMPDIR at a fresh folder, so the log folder found through CQlOS belongs to the running test.
 * Single-process tests cover placing, line format, header, clearing and refused targets. The tests
 * with several processes start this same program again with a filter for LogFileChild.Run and tell
 * it through SRT_LOG_ variables whether to append lines or to hold the semaphore until it is
 * killed. Variables must be set before StartChild, as the child gets its environment when it is
 * created.
 */
#include "signal/srt_base/qllogfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/system/kernel_object.h"
#include "platform/system/win_module.h"
#include "platform/system/win_path.h"
#include "platform/system/win_process.h"
#include "platform/system/win_system.h"
#include "signal/runtime/snx_test_folder.h"
#include "signal/runtime/snxerror.h"
#include "signal/runtime/snxsync.h"
#include "signal/runtime/snxsysinfo.h"
#include "signal/srt_base/qlos.h"

namespace {

namespace fs = std::filesystem;
using SRT_BASE::CQlLogFile;

// Brings a path into the form the standard library accepts and normalises it, so that two
// spellings of one path compare equal as strings. A failed conversion is reported as a test
// failure together with the path.
std::string Native(const std::string& path) {
  std::string native;
  EXPECT_EQ(platform::ToNativePath(path.c_str(), &native), 0u) << path;
  return fs::path(native).lexically_normal().string();
}

// Reads in binary mode, so line feeds arrive as written. A file that cannot be opened gives an
// empty string, so an empty result alone does not prove that the file exists.
std::string Content(const std::string& path) {
  std::ifstream in(Native(path), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Splits at line feeds and drops them: "a\nb\n" gives two entries, and an empty line in between
// gives an empty one. Text after the last line feed counts as a line too.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string EnvOr(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value == nullptr ? fallback : value;
}

// Each test has a temporary folder of its own, so the log folder is its own.
class LogFile : public testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("TMPDIR");
    // Copied before the variable changes, because the pointer from getenv may not survive that.
    // The separate flag tells an unset variable from an empty one.
    if (old != nullptr) saved_tmpdir_ = old;
    had_tmpdir_ = old != nullptr;
    // This setter takes the value first and the name second, the reverse of
    // SetEnvironmentVariableA.
    Snx::SetEnvVariable(folder_.path(), "TMPDIR");
  }
  // The folder goes with the test: later tests must not meet it as theirs.
  void TearDown() override {
    if (had_tmpdir_) {
      Snx::SetEnvVariable(saved_tmpdir_, "TMPDIR");
    } else {
      // A null value removes the variable, which an empty string would not do in the same way.
      SetEnvironmentVariableA("TMPDIR", nullptr);
    }
  }

  // Asks anew on each call, so the answer follows the TMPDIR of the running test.
  std::string LogFolder() const { return Native(SRT_BASE::CQlOS::Instance().GetLogFolder().GetFullName()); }

  Snx::testing::TestFolder folder_;
  std::string saved_tmpdir_;
  bool had_tmpdir_ = false;
};

TEST_F(LogFile, BareNamesArePlacedInTheLogFolder) {
  struct Case {
    std::string given;
    std::string placed;  // below the log folder; empty: stays as given
  };
  // The first two are bare names and move; the others carry a drive or a directory and must come
  // back unchanged. Only "report" lacks an extension and gets "log".
  const Case cases[] = {{"report", "report.log"},
                        {"report.txt", "report.txt"},
                        {"D:\\x\\report.txt", ""},
                        {"sub\\report.txt", ""},
                        {folder_ / "own.log", ""}};
  for (const auto& c : cases) {
    CQlLogFile log(c.given, "", true, false, false, false, false, false);
    if (c.placed.empty()) {
      EXPECT_EQ(log.GetFileName(), c.given);
    } else {
      EXPECT_EQ(Native(log.GetFileName()), (fs::path(LogFolder()) / c.placed).string());
    }
  }
}

TEST_F(LogFile, LinesWithAndWithoutTimeStamps) {
  CQlLogFile log("plain", "", true, false, false, false, false, false);
  EXPECT_FALSE(fs::exists(LogFolder())) << "nothing is written before the first line";
  EXPECT_TRUE(log.WriteLine("first line"));
  EXPECT_TRUE(log.Write(1.5));
  EXPECT_TRUE(log.Write("a", "b", -7));
  EXPECT_TRUE(log.Write("a", 12));
  EXPECT_TRUE(log.Write("a", "b"));
  // The number shows the default six decimals of scientific notation, and the parts of the other
  // lines are joined by single blanks.
  EXPECT_EQ(Content(log.GetFileName()), "first line\n1.500000e+00\na b -7\na 12\na b\n");

  log.SetTimeStamps(true);
  EXPECT_TRUE(log.WriteLine("stamped"));
  const auto lines = Lines(Content(log.GetFileName()));
  // Five lines from before the switch and the stamped one; turning stamps on leaves earlier lines
  // alone.
  ASSERT_EQ(lines.size(), 6u);
  const std::string& stamped = lines.back();
  ASSERT_EQ(stamped.front(), '[');
  // For "[123] stamped" the bracket is found at 4: three characters from index 1 are the digits,
  // and the text starts at index 6.
  const auto close = stamped.find("] ");
  ASSERT_NE(close, std::string::npos);
  EXPECT_EQ(stamped.substr(1, close - 1).find_first_not_of("0123456789"), std::string::npos);
  EXPECT_EQ(stamped.substr(close + 2), "stamped");
}

TEST_F(LogFile, HeaderOnceBeforeTheFirstLine) {
  CQlLogFile log("headed", "", true, false, true, false, false, false);
  EXPECT_FALSE(log.WriteLine("")) << "an empty line is not written";
  EXPECT_TRUE(log.IsStarted()) << "but it started the file";
  EXPECT_TRUE(log.WriteLine("x"));
  const auto lines = Lines(Content(log.GetFileName()));
  // The header ends in two line feeds, so a blank entry stands between it and "x". A count of
  // three also shows that the second WriteLine did not write the header again.
  ASSERT_EQ(lines.size(), 3u);
  const std::string& header = lines[0];
  EXPECT_EQ(header.rfind("---------- Modul: Unknown--> Start logging on ", 0), 0u) << header;
  EXPECT_EQ(header.substr(header.size() - 11), " ----------");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "x");
  // The time: year/month/day, two blanks, hour:minutes with two digits.
  const std::string when = header.substr(46, header.size() - 46 - 11);
  // The fixed start up to "logging on " is 46 characters long with "Unknown" as the module name,
  // and the closing blank and dashes take 11. What remains looks like "2024/3/7  9:05".
  int y = 0, mo = 0, d = 0, h = 0, mi = 0;
  // Three zeroed characters, because %2c stores two and adds no terminator.
  char minutes[3] = {};
  ASSERT_EQ(std::sscanf(when.c_str(), "%d/%d/%d  %d:%2c", &y, &mo, &d, &h, minutes), 5) << when;
  EXPECT_GE(y, 2024);
  EXPECT_EQ(std::string(minutes).size(), 2u);
  (void)mi;
  EXPECT_EQ(when.find("/0"), std::string::npos) << "no leading zeros in month and day: " << when;

  CQlLogFile named("named", "Filter", true, false, true, false, false, false);
  named.WriteLine("y");
  EXPECT_EQ(Content(named.GetFileName()).rfind("---------- Modul: Filter--> Start", 0), 0u);
}

TEST_F(LogFile, DisabledWritesNothingButEchoes) {
  CQlLogFile log("quiet", "", false, false, true, false, false, true);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(log.WriteLine("echoed"));
  EXPECT_FALSE(log.WriteLine(""));
  // The empty line is echoed as a bare line feed although it is refused for the file.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "echoed\n\n");
  // A disabled log must not even create its folder, since StartLogging is not reached.
  EXPECT_FALSE(fs::exists(LogFolder()));
  EXPECT_FALSE(log.WriteData("ab", 2));
  log.Enable();
  EXPECT_TRUE(log.IsEnabled());
}

TEST_F(LogFile, ClearNeedsAStartedFile) {
  const std::string path = folder_ / "existing.log";
  std::ofstream(path) << "old content\n";
  CQlLogFile log(path, "", true, false, true, false, false, false);
  // Clear refuses until a write has started the file, which protects content left by an earlier
  // run.
  EXPECT_FALSE(log.Clear());
  EXPECT_EQ(Content(path), "old content\n") << "untouched before the first write";
  ASSERT_TRUE(log.WriteLine("new"));
  EXPECT_TRUE(log.Clear());
  const auto lines = Lines(Content(path));
  // The header and the blank line after it; "old content" and "new" are both gone.
  ASSERT_EQ(lines.size(), 2u) << "only the header";
  EXPECT_EQ(lines[0].rfind("---------- Modul:", 0), 0u);

  CQlLogFile bare(folder_ / "bare.log", "", true, false, false, false, true, false);
  ASSERT_TRUE(bare.WriteData("\x01\x02", 2));
  EXPECT_TRUE(bare.Clear());
  EXPECT_EQ(Content(folder_ / "bare.log"), "") << "nothing at all without a header";
}

// The old file goes in the constructor, before a line is written. The second object has no fresh
// start, so it must add to what the first one wrote.
TEST_F(LogFile, FreshStartDeletesTheOldFile) {
  const std::string path = folder_ / "fresh.log";
  std::ofstream(path) << "old\n";
  CQlLogFile log(path, "", true, true, false, false, false, false);
  EXPECT_FALSE(fs::exists(path));
  log.WriteLine("new");
  EXPECT_EQ(Content(path), "new\n");
  CQlLogFile appending(path, "", true, false, false, false, false, false);
  appending.WriteLine("more");
  EXPECT_EQ(Content(path), "new\nmore\n");
}

TEST_F(LogFile, NeverWritesThroughALink) {
  Snx::testing::TestFolder elsewhere;
  const std::string target = elsewhere / "target";
  std::ofstream(target) << "precious\n";
  const std::string link = folder_ / "link.log";
  fs::create_symlink(target, link);
  // The header is switched on so that two writes are tried, the header and the line; neither may
  // reach the target.
  CQlLogFile log(link, "", true, false, true, false, false, false);
  EXPECT_FALSE(log.WriteLine("line"));
  EXPECT_EQ(Content(target), "precious\n");
  // A folder under the log file's name is refused in the same way as a link.
  fs::create_directory(folder_ / "dir.log");
  CQlLogFile folder_log(folder_ / "dir.log", "", true, false, false, false, false, false);
  EXPECT_FALSE(folder_log.WriteLine("line"));
}

TEST_F(LogFile, AllLogFilesShareOneSemaphoreCount) {
  // With the one count taken by this thread, a second semaphore object of the
  // name gets none within no time.
  SRT_BASE::CQlSemaphore holder(CQlLogFile::kSemaphoreName, 1, 1);
  // A semaphore count belongs to no thread, so a second wait from this same thread fails as one
  // from another process would.
  SRT_BASE::CQlSemaphoreBlockExcluder held(holder, 30000);
  ASSERT_FALSE(held.NotObtained());
  SRT_BASE::CQlSemaphore other(CQlLogFile::kSemaphoreName, 1, 1);
  // A timeout of zero asks for the count without waiting.
  SRT_BASE::CQlSemaphoreBlockExcluder second(other, 0);
  EXPECT_TRUE(second.NotObtained());
}

// --- Several processes -------------------------------------------------------

// Runs this test program again, for the child test below only, with the
// environment telling it what to do.
HANDLE StartChild(const std::string& mode) {
  char self[4096] = {};
  const DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
  EXPECT_GT(n, 0u);
  const fs::path program(std::string(self, n));
  Snx::SetEnvVariable(mode, "SRT_LOG_CHILD");
  // The filter keeps the child to its own test; without it the child would run the parent tests
  // and start children in turn.
  const HANDLE child = Snx::ProcessCreate(program.parent_path().string(), program.filename().string(),
                                          {"--gtest_filter=LogFileChild.Run"});
  // The running child keeps the environment it was given, so this affects this process alone. An
  // empty mode makes LogFileChild.Run skip here.
  Snx::SetEnvVariable("", "SRT_LOG_CHILD");  // this process stays the parent
  return child;
}

constexpr int kLinesPerWriter = 150;

// The tag, the index and the repeated letter make each writer's lines recognisable. The letter
// cycles through the alphabet, so index 27 of "one" is "one-27-" followed by 300 times 'b'.
std::string Payload(const std::string& tag, int i) {
  // Long enough that a torn write would show.
  return tag + "-" + std::to_string(i) + "-" + std::string(300, static_cast<char>('a' + i % 26));
}

TEST_F(LogFile, TwoProcessesAppendWithoutLosingOrTearingALine) {
  const std::string path = folder_ / "shared.log";
  Snx::SetEnvVariable(path, "SRT_LOG_PATH");
  std::vector<HANDLE> children;
  for (const char* tag : {"one", "two"}) {
    // Set anew before each start, so the two children take different tags from the same variable.
    Snx::SetEnvVariable(tag, "SRT_LOG_TAG");
    children.push_back(StartChild("append"));
  }
  // The parent writes while the children run, so three processes compete for the semaphore.
  CQlLogFile log(path, "", true, false, false, false, false, false);
  for (int i = 0; i < kLinesPerWriter; ++i) ASSERT_TRUE(log.WriteLine(Payload("parent", i)));
  for (HANDLE child : children) {
    Snx::ProcessWait(child, 60000);
    // Starts as a failure, so a failed query does not pass for success. A child still running
    // after the wait reports a nonzero code as well.
    DWORD code = 1;
    GetExitCodeProcess(child, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(child);
  }
  // Holds the index expected next for each tag; a new tag starts at 0. Lines of different writers
  // may mix freely, but a lost, doubled, torn or misplaced line breaks the comparison with
  // Payload.
  std::map<std::string, int> next;
  const auto lines = Lines(Content(path));
  EXPECT_EQ(lines.size(), 3u * kLinesPerWriter);
  for (const auto& line : lines) {
    const std::string tag = line.substr(0, line.find('-'));
    ASSERT_TRUE(tag == "parent" || tag == "one" || tag == "two") << line;
    ASSERT_EQ(line, Payload(tag, next[tag])) << "each writer's lines whole and in order";
    ++next[tag];
  }
  for (const char* tag : {"parent", "one", "two"}) EXPECT_EQ(next[tag], kLinesPerWriter) << tag;
}

TEST_F(LogFile, HolderKilledMidWriteDoesNotStallTheNextWriter) {
  const std::string path = folder_ / "killed.log";
  // The process id keeps runs of this program at the same time from sharing these semaphores.
  const std::string stem = "srt-log-test-" + std::to_string(GetCurrentProcessId());
  Snx::SetEnvVariable(path, "SRT_LOG_PATH");
  Snx::SetEnvVariable(stem + "-ready", "SRT_LOG_READY");
  Snx::SetEnvVariable(stem + "-never", "SRT_LOG_NEVER");
  // Both start with a count of 0, so waiting on them blocks until a Release. They are made before
  // the child starts, so the parent can wait whichever side gets there first.
  SRT_BASE::CQlSemaphore ready(stem + "-ready", 0, 1);
  SRT_BASE::CQlSemaphore never(stem + "-never", 0, 1);
  CQlLogFile log(path, "", true, false, false, false, false, false);
  const HANDLE child = StartChild("hold");
  ASSERT_EQ(ready.Wait(30000), 0) << "the child took the log semaphore and began its line";
  // Termination runs no destructors in the child, so the log semaphore is not given back by the
  // child's own code. WriteLine below must obtain it all the same.
  ASSERT_TRUE(TerminateProcess(child, 9));
  Snx::ProcessWait(child, 30000);
  CloseHandle(child);
  EXPECT_TRUE(log.WriteLine("after the holder died"));
  const std::string content = Content(path);
  // The half line has no line feed, so the next line follows directly on it.
  EXPECT_EQ(content, "half a lineafter the holder died\n") << "the dead holder's half line stays as it was";
}

// The other side of the tests above; does nothing unless started by them.
TEST(LogFileChild, Run) {
  const std::string mode = EnvOr("SRT_LOG_CHILD", "");
  if (mode.empty()) GTEST_SKIP() << "runs only as a child of the log-file tests";
  const std::string path = EnvOr("SRT_LOG_PATH", "");
  if (mode == "append") {
    const std::string tag = EnvOr("SRT_LOG_TAG", "child");
    CQlLogFile log(path, "", true, false, false, false, false, false);
    for (int i = 0; i < kLinesPerWriter; ++i) ASSERT_TRUE(log.WriteLine(Payload(tag, i)));
    return;
  }
  ASSERT_EQ(mode, "hold");
  SRT_BASE::CQlSemaphore semaphore(CQlLogFile::kSemaphoreName, 1, 1);
  ASSERT_EQ(semaphore.Wait(30000), 0);
  {
    // Writes past CQlLogFile, because WriteLine would write a whole line and give the semaphore
    // back.
    std::ofstream out(Native(path), std::ios::binary | std::ios::app);
    out << "half a line" << std::flush;
  }
  SRT_BASE::CQlSemaphore ready(EnvOr("SRT_LOG_READY", ""), 0, 1);
  // Comes after the half line is flushed and its file closed, so the parent does not kill the
  // child before the bytes are in the file.
  ready.Release(1);
  // Holds the semaphore until the parent ends this process.
  SRT_BASE::CQlSemaphore never(EnvOr("SRT_LOG_NEVER", ""), 0, 1);
  // Nothing releases this semaphore, so the wait lasts until the parent terminates the process.
  never.Wait(INFINITE);
}

}  // namespace
