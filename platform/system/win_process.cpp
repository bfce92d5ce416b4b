/*
 * Starts, finds, waits for and ends processes behind Windows-style handles. CreateProcessA splits
 * the command line, finds the program, spawns it and starts a detached thread running Reap, which
 * collects the child and publishes its exit code. The ChildState of a child is shared by that
 * thread and its handles, and its mutex and condition variable carry the news of the end.
 * OpenProcess first looks for a live child in the table of children and otherwise opens a process
 * file descriptor.
 */
#include "platform/system/win_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/system/api_guard.h"
#include "platform/system/kernel_object.h"
#include "platform/system/win_error.h"
#include "platform/system/win_path.h"

extern char** environ;

namespace platform {
namespace {

constexpr std::size_t kMaxCommandLine = 32767;

// What is known of a started process; shared by its handles and its reaper.
struct ChildState {
  // Set once, before the state enters the table or reaches another thread, and therefore read
  // without the mutex. The fields from `done` on are guarded by it.
  pid_t pid = 0;
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  DWORD exit_code = STILL_ACTIVE;
  bool terminated = false;
  // The code that GetExitCodeProcess reports after a termination, since the wait status would only
  // tell of SIGKILL.
  DWORD terminate_code = 0;
};

class ProcessObject : public KernelObject {
 public:
  virtual pid_t pid() const = 0;
  virtual DWORD ExitCode() = 0;
  virtual bool Terminate(UINT code) = 0;
};

// A process this one started.
class ChildProcess final : public ProcessObject {
 public:
  explicit ChildProcess(std::shared_ptr<ChildState> state) : state_(std::move(state)) {}

  DWORD Wait(DWORD milliseconds) override {
    std::unique_lock lock(state_->mutex);
    // Testing `done` under the mutex covers both an end that came before the wait and a spurious
    // wake-up.
    auto done = [this] { return state_->done; };
    if (milliseconds == INFINITE) {
      state_->ended.wait(lock, done);
    } else if (!state_->ended.wait_for(lock, std::chrono::milliseconds(milliseconds), done)) {
      return WAIT_TIMEOUT;
    }
    return WAIT_OBJECT_0;
  }

  pid_t pid() const override { return state_->pid; }

  DWORD ExitCode() override {
    std::lock_guard lock(state_->mutex);
    return state_->exit_code;
  }

  bool Terminate(UINT code) override {
    std::lock_guard lock(state_->mutex);
    // The mutex is held from this test to the signal. Reap collects the child under the same
    // mutex, so the number cannot pass to another process in between.
    if (state_->done) return true;
    // The first caller's code stays; a second termination sends the signal again but does not
    // change the code.
    if (!state_->terminated) {
      state_->terminated = true;
      state_->terminate_code = code;
    }
    // The reaper has not collected it yet, so the number is still this child's.
    ::kill(state_->pid, SIGKILL);
    return true;
  }

 private:
  std::shared_ptr<ChildState> state_;
};

// A process found by its id; waited on through a process file descriptor.
class ForeignProcess final : public ProcessObject {
 public:
  // Takes ownership of `pidfd`, which the destructor closes.
  ForeignProcess(pid_t pid, int pidfd) : pid_(pid), pidfd_(pidfd) {}
  ~ForeignProcess() override { ::close(pidfd_); }

  DWORD Wait(DWORD milliseconds) override {
    pollfd p{pidfd_, POLLIN, 0};
    // poll takes a signed int and waits forever on a negative one, so a long finite wait is capped
    // instead of turning into an endless one.
    const int timeout =
        milliseconds == INFINITE ? -1 : static_cast<int>(std::min<DWORD>(milliseconds, 0x7FFFFFFF));
    int r = 0;
    while ((r = ::poll(&p, 1, timeout)) < 0 && errno == EINTR) {
    }
    if (r < 0) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    return r == 0 ? WAIT_TIMEOUT : WAIT_OBJECT_0;
  }

  pid_t pid() const override { return pid_; }
  // The descriptor tells that the process has ended but not how, so an ended one reads as 0.
  DWORD ExitCode() override { return Wait(0) == WAIT_TIMEOUT ? STILL_ACTIVE : 0; }
  bool Terminate(UINT) override {
    if (Wait(0) == WAIT_OBJECT_0) return true;
    // The signal goes to the process the descriptor was opened for, even if its number has since
    // been given to another. The caller's exit code has no use here.
    return ::syscall(SYS_pidfd_send_signal, pidfd_, SIGKILL, nullptr, 0) == 0;
  }

 private:
  pid_t pid_;
  int pidfd_;
};

// The main thread of a started process: its handle waits for the process.
class ProcessThread final : public KernelObject {
 public:
  // Shares the process object, so this handle can still be waited on after the process handle is
  // closed.
  explicit ProcessThread(std::shared_ptr<ChildProcess> process) : process_(std::move(process)) {}
  DWORD Wait(DWORD milliseconds) override { return process_->Wait(milliseconds); }

 private:
  std::shared_ptr<ChildProcess> process_;
};

// Children by id, for OpenProcess.
struct Children {
  std::mutex mutex;
  // Weak, so the table keeps no state alive. The reaper's own reference lasts longer than the
  // entry, which it erases itself.
  std::map<pid_t, std::weak_ptr<ChildState>> states;
};

Children& ChildTable() {
  // Never deleted, because detached reaper threads may still use it while the program exits.
  static Children* children = new Children;
  return *children;
}

void Reap(std::shared_ptr<ChildState> state) {
  // Wait for the end without collecting it, so that the number stays this
  // child's while TerminateProcess may still signal it.
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(state->pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  {
    // The entry goes before the child is collected: afterwards the system may reuse the number,
    // and OpenProcess must not find the old state under it. The table lock is released before the
    // state's mutex is taken.
    std::lock_guard lock(ChildTable().mutex);
    ChildTable().states.erase(state->pid);
  }
  std::lock_guard lock(state->mutex);
  int status = 0;
  // The child has already ended, so this returns at once and holds up no one waiting for the
  // mutex.
  while (::waitpid(state->pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (state->terminated) {
    state->exit_code = state->terminate_code;
  } else if (WIFEXITED(status)) {
    state->exit_code = static_cast<DWORD>(WEXITSTATUS(status));
  } else if (WIFSIGNALED(status)) {
    // The convention of Unix shells: a child killed by signal 9 from elsewhere reports 137.
    state->exit_code = 128 + static_cast<DWORD>(WTERMSIG(status));
  } else {
    state->exit_code = 1;
  }
  state->done = true;
  state->ended.notify_all();
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool IsExecutableFile(const std::string& path) {
  // Asks only for a regular file. A missing execute permission shows later, when the spawn fails
  // with EACCES and becomes ERROR_ACCESS_DENIED.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool EndsWithExe(const std::string& path) {
  // The length must exceed 4 so that a file named just ".exe" is not cut down to an empty name.
  return path.size() > 4 && ::strcasecmp(path.c_str() + path.size() - 4, ".exe") == 0;
}

// The file for `path` itself, or without its ".exe"; empty when neither exists.
std::string ExistingProgram(const std::string& path) {
  if (IsExecutableFile(path)) return path;
  // Lets a command line written for Windows start a native program: "/srv/c/bin/tool.exe" falls
  // back to "/srv/c/bin/tool".
  if (EndsWithExe(path)) {
    const std::string bare = path.substr(0, path.size() - 4);
    if (IsExecutableFile(bare)) return bare;
  }
  return {};
}

std::string ExecutableFolder() {
  char buffer[4096];
  // readlink writes no terminating null, so the string is built from the returned length.
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (n <= 0) return {};
  std::string path(buffer, static_cast<std::size_t>(n));
  return path.substr(0, path.find_last_of('/'));
}

// The program's native path; empty (with `*error`) when there is none.
std::string FindProgram(const std::string& program, DWORD* error) {
  std::string native;
  if ((*error = ToNativePath(program.c_str(), &native)) != ERROR_SUCCESS) return {};
  // A name with a folder in it is taken as it stands and never searched for in other folders.
  if (native.find('/') != std::string::npos) {
    std::string found = ExistingProgram(native);
    if (found.empty()) {
      const auto slash = native.find_last_of('/');
      struct stat st {};
      // For "/tool" the last slash is the first character, and cutting there would leave an empty
      // folder name.
      const std::string folder = slash == 0 ? "/" : native.substr(0, slash);
      *error = ::stat(folder.c_str(), &st) == 0 ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
      return {};
    }
    // Relative to this process's current folder, not the child's.
    if (found[0] != '/') {
      char* real = ::realpath(found.c_str(), nullptr);
      if (real) {
        found = real;
        std::free(real);
      }
    }
    return found;
  }
  // The folder of the running executable comes first, then the folders of PATH in order. Relative
  // and empty PATH entries are passed over, so the current folder is not searched through them.
  std::vector<std::string> folders{ExecutableFolder()};
  if (const char* path = std::getenv("PATH")) {
    std::string_view rest(path);
    while (!rest.empty()) {
      const auto colon = rest.find(':');
      const std::string folder(rest.substr(0, colon));
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
      if (!folder.empty() && folder[0] == '/') folders.push_back(folder);
    }
  }
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    std::string found = ExistingProgram(folder + "/" + native);
    if (!found.empty()) return found;
  }
  *error = ERROR_FILE_NOT_FOUND;
  return {};
}

DWORD SpawnError(int error_number) {
  switch (error_number) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
      return ERROR_ACCESS_DENIED;
    case ENOEXEC:
      return ERROR_BAD_EXE_FORMAT;
    case ENOMEM:
    case EAGAIN:
      return ERROR_NOT_ENOUGH_MEMORY;
    case E2BIG:
      return ERROR_FILENAME_EXCED_RANGE;
    default:
      return ERROR_GEN_FAILURE;
  }
}

// "A=1\0B=2\0\0" into entries; a block without its final terminator is cut
// at 64 KiB of entries.
std::vector<std::string> EnvironmentBlock(const char* block) {
  std::vector<std::string> entries;
  constexpr std::size_t kLimit = 1 << 16;
  std::size_t total = 0;
  // "A=1" and "B=2" count 4 bytes each with their terminators, and the empty string behind them
  // ends the loop. The limit is tested between entries, so the last one is copied whole even if it
  // crosses it.
  while (*block && total < kLimit) {
    const std::size_t n = std::strlen(block);
    entries.emplace_back(block, n);
    block += n + 1;
    total += n + 1;
  }
  return entries;
}

// Fails the call with `error`.
BOOL Refuse(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
  // The result has at least one element: the program name is pushed even when the line is empty,
  // and CreateProcessA reads args[0] on the strength of that.
  std::vector<std::string> args;
  std::size_t i = 0;
  // The program name: quotes group, backslashes are plain.
  std::string program;
  if (i < line.size() && line[i] == '"') {
    ++i;
    while (i < line.size() && line[i] != '"') program.push_back(line[i++]);
    if (i < line.size()) ++i;
  } else {
    while (i < line.size() && !IsBlank(line[i])) program.push_back(line[i++]);
  }
  args.push_back(program);

  for (;;) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size()) break;
    std::string arg;
    bool quoted = false;
    // A blank ends the argument only outside quotes, so a"b c"d is the single argument ab cd.
    while (i < line.size() && (quoted || !IsBlank(line[i]))) {
      std::size_t backslashes = 0;
      while (i < line.size() && line[i] == '\\') {
        ++backslashes;
        ++i;
      }
      if (i < line.size() && line[i] == '"') {
        // Before a quote, backslashes count in pairs: two give one backslash and leave the quote
        // to open or close a group, three give one backslash and a literal quote.
        arg.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1) {
          arg.push_back('"');
        } else if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
          arg.push_back('"');  // "" inside quotes is one quote
          ++i;
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        // Backslashes with no quote behind them are plain, so C:\dir\file keeps them. The test
        // below stops an unquoted blank after them from joining the argument.
        arg.append(backslashes, '\\');
        if (i < line.size() && (quoted || !IsBlank(line[i]))) arg.push_back(line[i++]);
      }
    }
    // Pushed even when empty, so that "" on the command line passes an empty argument.
    args.push_back(arg);
  }
  return args;
}

}  // namespace platform

using platform::ChildProcess;
using platform::ProcessObject;

extern "C" {

DWORD GetCurrentProcessId() {
  return static_cast<DWORD>(::getpid());
}

BOOL CreateProcessA(LPCSTR application_name, LPSTR command_line, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                    BOOL, DWORD, LPVOID environment, LPCSTR current_directory, LPSTARTUPINFOA,
                    LPPROCESS_INFORMATION information) {
  return platform::GuardedCall<BOOL>(FALSE, [&]() -> BOOL {
    if (!information || (!application_name && !command_line))
      return platform::Refuse(ERROR_INVALID_PARAMETER);
    // Cleared before anything else can fail, so that after a later refusal the caller finds no
    // stale handles in it.
    std::memset(information, 0, sizeof(*information));
    const std::string line = command_line ? command_line : "";
    if (line.size() > platform::kMaxCommandLine) return platform::Refuse(ERROR_FILENAME_EXCED_RANGE);
    std::vector<std::string> args = platform::SplitCommandLine(line);
    // An application name decides which file runs, while the child still sees the first word of
    // the command line as its argv[0]. Only when that word is empty does the program name stand in
    // for it.
    const std::string program_name = application_name ? application_name : args[0];
    if (program_name.empty()) return platform::Refuse(ERROR_PATH_NOT_FOUND);
    if (args[0].empty()) args[0] = program_name;

    DWORD error = 0;
    const std::string program = platform::FindProgram(program_name, &error);
    if (program.empty()) return platform::Refuse(error);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only the three standard streams go to the child.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (current_directory) {
      std::string folder;
      struct stat st {};
      if (platform::ToNativePath(current_directory, &folder) != ERROR_SUCCESS ||
          ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        posix_spawn_file_actions_destroy(&actions);
        return platform::Refuse(ERROR_DIRECTORY);
      }
      // The child changes folder before the program is executed, which is why FindProgram makes a
      // relative path absolute beforehand.
      posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The child starts with default signal handling, whatever this process set.
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes, &all);
    // A signal mask survives exec, so without an empty one the child would inherit the signals
    // blocked in the calling thread.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> argv;
    // The pointers lead into the strings of `args`, which must not change or move until the spawn
    // is done. The same holds for `env_entries` and `envp`.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_entries;
    std::vector<char*> envp;
    if (environment) {
      env_entries = platform::EnvironmentBlock(static_cast<const char*>(environment));
      for (std::string& e : env_entries) envp.push_back(e.data());
      envp.push_back(nullptr);
    }

    auto state = std::make_shared<platform::ChildState>();
    pid_t pid = 0;
    int spawn_error = 0;
    {
      // The table is locked so that the reaper cannot forget the child before
      // it is entered.
      std::lock_guard lock(platform::ChildTable().mutex);
      spawn_error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(),
                                environment ? envp.data() : environ);
      if (spawn_error == 0) {
        state->pid = pid;
        platform::ChildTable().states[pid] = state;
      }
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawn_error != 0) return platform::Refuse(platform::SpawnError(spawn_error));

    // The thread holds its own reference to the state, so the child is collected even if the
    // caller closes both handles at once.
    std::thread(&platform::Reap, state).detach();
    auto process = std::make_shared<ChildProcess>(state);
    information->hProcess = platform::RegisterHandle(process);
    information->hThread = platform::RegisterHandle(std::make_shared<platform::ProcessThread>(process));
    information->dwProcessId = static_cast<DWORD>(pid);
    // On Linux the main thread of a process has the same number as the process.
    information->dwThreadId = static_cast<DWORD>(pid);
    return TRUE;
  });
}

HANDLE OpenProcess(DWORD, BOOL, DWORD process_id) {
  return platform::GuardedCall<HANDLE>(nullptr, [&]() -> HANDLE {
    const auto pid = static_cast<pid_t>(process_id);
    // kill would take 0 or a negative number as a process group.
    if (pid <= 0) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
    {
      // Children are looked up first because their state delivers the real exit code, which a
      // foreign process cannot.
      std::lock_guard lock(platform::ChildTable().mutex);
      auto it = platform::ChildTable().states.find(pid);
      if (it != platform::ChildTable().states.end()) {
        if (auto state = it->second.lock())
          return platform::RegisterHandle(std::make_shared<ChildProcess>(state));
      }
    }
    // Signal 0 sends nothing and only checks that the process exists and may be signalled.
    if (::kill(pid, 0) != 0) {
      SetLastError(errno == EPERM ? ERROR_ACCESS_DENIED : ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    const long pidfd = ::syscall(SYS_pidfd_open, pid, 0);
    if (pidfd < 0) {
      SetLastError(errno == EPERM ? ERROR_ACCESS_DENIED : ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    ::fcntl(static_cast<int>(pidfd), F_SETFD, FD_CLOEXEC);
    // The new object owns the descriptor from here on and closes it when it is destroyed.
    return platform::RegisterHandle(std::make_shared<platform::ForeignProcess>(pid, static_cast<int>(pidfd)));
  });
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exit_code) {
  auto object = platform::LookupHandle<ProcessObject>(process);
  if (!object) return FALSE;
  if (!exit_code) return platform::Refuse(ERROR_INVALID_PARAMETER);
  *exit_code = object->ExitCode();
  return TRUE;
}

BOOL TerminateProcess(HANDLE process, UINT exit_code) {
  auto object = platform::LookupHandle<ProcessObject>(process);
  if (!object) return FALSE;
  return object->Terminate(exit_code) ? TRUE : platform::Refuse(ERROR_ACCESS_DENIED);
}

DWORD WaitForInputIdle(HANDLE process, DWORD) {
  // Only the handle is checked; the call returns at once, whatever timeout is given and whether or
  // not the process is ready.
  if (!platform::LookupHandle<ProcessObject>(process)) return WAIT_FAILED;
  return 0;
}

void ExitProcess(UINT exit_code) {
  // Runs exit handlers and destroys static objects. A parent on Linux sees only the low 8 bits of
  // the code through wait, so 256 arrives as 0.
  std::exit(static_cast<int>(exit_code));
}
}
