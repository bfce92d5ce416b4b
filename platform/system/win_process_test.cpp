/*
 * Tests the splitting of command lines, then starts a real child program through CreateProcessA
 * and checks what it received and how it ended. The child reports in two ways: by its exit code,
 * which the fixture's Run collects, and by text files in a scratch folder, which Lines reads back.
 * The tests also end a child by force, look for zombies with direct POSIX calls, and check the
 * last error of calls that must fail.
 */
#include "platform/system/win_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/system/kernel_object.h"
#include "platform/system/testdata/child_process.h"
#include "platform/system/win_error.h"
#include "platform/system/win_time.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::ChildProgram;
using platform::testing::StartChild;

// One command line and the arguments it must split into; the first argument is the program.
struct SplitCase {
  const char* line;
  std::vector<std::string> args;
};

class SplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, FollowsTheWindowsRuntimeRules) {
  EXPECT_EQ(platform::SplitCommandLine(GetParam().line), GetParam().args) << GetParam().line;
}

// Worked example: the C++ text "x a\\\\\"b c\"" is the line x a\\"b c". The two backslashes before
// the quote become one, and the quote opens a group, so the blank inside it does not split: x,
// then a\b c. The empty line still gives one argument, an empty one.
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitTest,
    testing::Values(SplitCase{"x.exe a b", {"x.exe", "a", "b"}},
                    SplitCase{"\"C:\\Program Files\\x.exe\" a", {"C:\\Program Files\\x.exe", "a"}},
                    SplitCase{"C:\\tools\\x.exe \"a b\"  c\t d", {"C:\\tools\\x.exe", "a b", "c", "d"}},
                    SplitCase{"x a\\\"b", {"x", "a\"b"}},          // \" is a quote
                    SplitCase{"x a\\\\\"b c\"", {"x", "a\\b c"}},  // \\" is a backslash, then a quote
                    SplitCase{"x a\\\\b", {"x", "a\\\\b"}},        // backslashes before no quote stay
                    SplitCase{"x \"a\"\"b\"", {"x", "a\"b"}},      // "" inside quotes is a quote
                    SplitCase{"x \"\"", {"x", ""}},                // an empty argument
                    SplitCase{"x \"unterminated arg", {"x", "unterminated arg"}}, SplitCase{"x", {"x"}},
                    SplitCase{"", {""}}));

class ProcessTest : public testing::Test {
 protected:
  // Runs the child to its end; its exit code.
  DWORD Run(const std::string& arguments, const char* current_folder = nullptr) {
    PROCESS_INFORMATION info{};
    EXPECT_TRUE(StartChild(arguments, &info, current_folder)) << GetLastError();
    // The wait is limited to 10 seconds, so a hung child fails the test instead of blocking the
    // whole run.
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
    return code;
  }

  std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  platform::testing::ScratchFolder scratch_;
  // Initialised from scratch_, so it must stay declared after it: members are built in the order
  // of their declaration.
  const fs::path folder_{scratch_.path()};
};

TEST_F(ProcessTest, QuotesAndSemicolonsReachTheChildWithoutAShell) {
  const fs::path out = folder_ / "argv.txt";
  // A shell would expand $HOME, run id, split at the semicolon and replace the star by file names.
  // Each must arrive as plain text, and single quotes do not group. The exit code 7 shows that the
  // child took its argv branch.
  EXPECT_EQ(Run("argv \"" + out.string() + "\" \"a\\\"b;c\" $HOME;echo 'x' `id` *"), 7u);
  const std::vector<std::string> expected = {ChildProgram(), "argv", out.string(), "a\"b;c",
                                             "$HOME;echo",   "'x'",  "`id`",       "*"};
  EXPECT_EQ(Lines(out), expected);
}

TEST_F(ProcessTest, ExitCodesAndTheCurrentFolder) {
  EXPECT_EQ(Run("exit 0"), 0u);
  EXPECT_EQ(Run("exit 42"), 42u);
  const fs::path out = folder_ / "cwd.txt";
  EXPECT_EQ(Run("cwd \"" + out.string() + "\"", folder_.c_str()), 0u);
  // The expected text is the folder with symbolic links resolved, which can differ from folder_
  // when the scratch path goes through a link.
  EXPECT_EQ(Lines(out), std::vector<std::string>{fs::canonical(folder_).string()});
}

TEST_F(ProcessTest, TerminateGivesItsCodeAndLeavesNoZombie) {
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(StartChild("sleep", &info));
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  // A wait of 0 ms asks without blocking: the thread handle is not signalled while the process
  // runs.
  EXPECT_EQ(WaitForSingleObject(info.hThread, 0), WAIT_TIMEOUT);
  // A second handle, opened by id, ends the process; the exit code must then show through the
  // first handle too.
  HANDLE by_id = OpenProcess(PROCESS_TERMINATE, FALSE, info.dwProcessId);
  ASSERT_NE(by_id, nullptr);
  EXPECT_TRUE(TerminateProcess(by_id, 9));
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(info.hThread, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, 9u);
  // Ending it again succeeds. waitpid then gives -1 because the process is no longer a child
  // waiting to be collected; a zombie would give its id.
  EXPECT_TRUE(TerminateProcess(info.hProcess, 1));  // ended already
  // The child has been collected: it is not left as a zombie.
  EXPECT_EQ(::waitpid(static_cast<pid_t>(info.dwProcessId), nullptr, WNOHANG), -1);
  for (HANDLE h : {info.hProcess, info.hThread, by_id}) CloseHandle(h);
}

TEST_F(ProcessTest, AClosedHandleStillLeavesNoZombie) {
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(StartChild("exit 3", &info));
  // The id is copied out because it is the sole way to ask about the child once both handles are
  // closed. Signal 0 sends nothing and just tests whether the process exists, and a zombie still
  // counts as existing. The loop below allows 2000 steps of 5 ms, about 10 seconds.
  const auto pid = static_cast<pid_t>(info.dwProcessId);
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);
  // Without a handle nobody waits; the reaper collects the child anyway.
  for (int i = 0; i < 2000 && ::kill(pid, 0) == 0; ++i) platform::MachineSleep(5);
  EXPECT_NE(::kill(pid, 0), 0);
}

TEST_F(ProcessTest, MissingProgramsAndBadArgumentsFail) {
  // An empty application stands for a null application name, so the program comes from the command
  // line.
  struct Case {
    std::string application;
    std::string line;
    const char* folder;
    DWORD error;
  };
  // This folder is not created, so it serves both as a bad current folder and as a path whose
  // parent is missing, which must give ERROR_PATH_NOT_FOUND and not ERROR_FILE_NOT_FOUND.
  const std::string missing_folder = (folder_ / "nowhere").string();
  const Case cases[] = {
      {"", "no-such-program-anywhere a b", nullptr, ERROR_FILE_NOT_FOUND},
      {"", (folder_ / "missing.exe").string(), nullptr, ERROR_FILE_NOT_FOUND},
      {"", missing_folder + "/x/missing.exe", nullptr, ERROR_PATH_NOT_FOUND},
      {"", "\"" + ChildProgram() + "\" exit 0", missing_folder.c_str(), ERROR_DIRECTORY},
      {"", "\"" + ChildProgram() + "\" " + std::string(40000, 'a'), nullptr, ERROR_FILENAME_EXCED_RANGE},
  };
  for (const Case& c : cases) {
    // Cut to 80 characters because one of the lines is over 40000 characters long.
    SCOPED_TRACE(c.line.substr(0, 80));
    // CreateProcessA takes a writable command line, so each case passes its own copy.
    std::string line = c.line;
    PROCESS_INFORMATION info{};
    // Cleared so that an error left by the case before cannot pass for this one.
    SetLastError(0);
    EXPECT_FALSE(CreateProcessA(c.application.empty() ? nullptr : c.application.c_str(), line.data(), nullptr,
                                nullptr, FALSE, 0, nullptr, c.folder, nullptr, &info));
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(info.hProcess, nullptr);
  }
  PROCESS_INFORMATION info{};
  EXPECT_FALSE(
      CreateProcessA(nullptr, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // A file that is no program.
  const fs::path text = folder_ / "text.exe";
  // The stream is a temporary, so the file is written and closed at the end of this statement,
  // before the start is tried.
  std::ofstream(text) << "hello";
  // With the execute permission set, the start must fail on the content, not with
  // ERROR_ACCESS_DENIED.
  fs::permissions(text, fs::perms::owner_all);
  std::string line = text.string();
  EXPECT_FALSE(
      CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
  EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);

  DWORD code = 0;
  EXPECT_FALSE(GetExitCodeProcess(reinterpret_cast<HANDLE>(0x4444), &code));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(TerminateProcess(nullptr, 0));
  EXPECT_EQ(OpenProcess(PROCESS_TERMINATE, FALSE, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(ProcessTest, AnExeNameFindsTheProgramWithoutTheExtension) {
  const std::string application = ChildProgram() + ".exe";
  // The application name picks the program; the first word here just fills the child's argument
  // zero, so its command is still "exit 4".
  std::string line = "child exit 4";
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(CreateProcessA(application.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             nullptr, &info))
      << GetLastError();
  ASSERT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(info.hProcess, &code);
  EXPECT_EQ(code, 4u);
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);
  EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(::getpid()));
}

}  // namespace
