#include "platform/system/named_semaphore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/system/kernel_object.h"
#include "platform/system/win_error.h"

namespace platform {
namespace {

constexpr std::uint32_t kMagic = 0x514C534D;  // "QLSM"
constexpr int kMaxHolders = 64;

struct Holder {
  std::int32_t pid;
  std::uint32_t count;
  std::uint64_t start_time;
};

// The stored state, at the start of the semaphore's file.
struct State {
  std::uint32_t magic;
  std::int32_t maximum;
  std::int32_t count;
  std::uint32_t reserved;
  Holder holders[kMaxHolders];
};
static_assert(sizeof(Holder) == 16);
static_assert(sizeof(State) == 16 + 16 * kMaxHolders);

// Byte-range lock places, far beyond the state.
constexpr off_t kUpdateByte = off_t{1} << 30;   // held while the state changes
constexpr off_t kOpenerByte = kUpdateByte + 1;  // read-locked by every handle

// Serialises this process's changes: locks of one open file do not exclude
// the threads that share it.
std::mutex& ProcessMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

bool SetLock(int fd, short type, off_t start, bool wait) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = 1;
  while (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// Whether another open file holds a lock that conflicts with `type`.
bool LockedElsewhere(int fd, short type, off_t start) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = 1;
  if (::fcntl(fd, F_OFD_GETLK, &lock) != 0) return false;
  return lock.l_type != F_UNLCK;
}

class UpdateLock {
 public:
  explicit UpdateLock(int fd) : process_lock_(ProcessMutex()), fd_(fd) {
    SetLock(fd_, F_WRLCK, kUpdateByte, true);
  }
  ~UpdateLock() { SetLock(fd_, F_UNLCK, kUpdateByte, false); }
  UpdateLock(const UpdateLock&) = delete;
  UpdateLock& operator=(const UpdateLock&) = delete;

 private:
  std::lock_guard<std::mutex> process_lock_;
  int fd_;
};

bool ReadState(int fd, State* state) {
  std::memset(state, 0, sizeof(*state));
  const ssize_t n = ::pread(fd, state, sizeof(*state), 0);
  return n == static_cast<ssize_t>(sizeof(*state)) && state->magic == kMagic && state->maximum > 0 &&
         state->count >= 0 && state->count <= state->maximum;
}

bool WriteState(int fd, const State& state) {
  return ::pwrite(fd, &state, sizeof(state), 0) == static_cast<ssize_t>(sizeof(state));
}

// The folder must be ours alone: another user who could write it could
// plant or read our objects.
bool IsPrivateFolder(const std::string& folder) {
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

DWORD ObjectFolder(std::string* folder) {
  if (const char* set = std::getenv(kObjectFolderVariable); set && *set) {
    *folder = set;
  } else if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
    *folder = std::string(runtime) + "/ql-objects";
  } else {
    *folder = "/tmp/ql-objects-" + std::to_string(::geteuid());
  }
  if (::mkdir(folder->c_str(), 0700) != 0 && errno != EEXIST) return ERROR_PATH_NOT_FOUND;
  return IsPrivateFolder(*folder) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// A file name for any object name: letters, digits, '.', '_' and '-' stay,
// every other byte becomes %XX; long names are shortened with a hash.
std::string FileName(const std::string& prefix, const std::string& name) {
  std::string out = prefix;
  for (unsigned char c : name) {
    if (std::isalnum(c) || c == '.' || c == '_' || c == '-') {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[4];
      std::snprintf(hex, sizeof(hex), "%%%02X", c);
      out += hex;
    }
  }
  if (out.size() <= 200) return out;
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
  char tail[24];
  std::snprintf(tail, sizeof(tail), "#%016llx", static_cast<unsigned long long>(hash));
  return out.substr(0, 180) + tail;
}

// When the process `pid` started, in clock ticks since boot; 0 when unknown.
std::uint64_t StartTime(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return 0;
  const auto close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  // Field 22 of the whole line is the 20th after the command name.
  for (int i = 0; i < 20 && fields >> field; ++i) {
  }
  return std::strtoull(field.c_str(), nullptr, 10);
}

bool SameFile(int fd, const std::string& path) {
  struct stat a {};
  struct stat b {};
  return ::fstat(fd, &a) == 0 && ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

// This process's lock in the "alive" file of each object folder it uses,
// taken once per process (again after a fork).
class Liveness {
 public:
  static Liveness& Instance() {
    static Liveness* instance = new Liveness;
    return *instance;
  }

  // Marks this process as alive in `folder`; false when the file cannot be used.
  bool Ensure(const std::string& folder) {
    std::lock_guard lock(mutex_);
    const int pid = ::getpid();
    if (pid != pid_) {
      // After a fork the locks belong to the parent's open files.
      for (auto& [unused, fd] : files_) ::close(fd);
      files_.clear();
      pid_ = pid;
      start_time_ = StartTime(pid);
    }
    auto it = files_.find(folder);
    if (it != files_.end()) {
      // The folder may have been removed and made again since.
      if (SameFile(it->second, folder + "/alive")) return true;
      ::close(it->second);
      files_.erase(it);
    }
    const int fd = ::open((folder + "/alive").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    if (!SetLock(fd, F_WRLCK, pid, false)) {
      ::close(fd);
      return false;
    }
    files_[folder] = fd;
    return true;
  }

  std::uint64_t start_time() {
    std::lock_guard lock(mutex_);
    return start_time_;
  }

  bool IsAlive(const std::string& folder, const Holder& holder) {
    std::lock_guard lock(mutex_);
    if (holder.pid == pid_) return true;
    auto it = files_.find(folder);
    if (it == files_.end() || holder.pid <= 0) return true;  // cannot tell: keep the count
    if (!LockedElsewhere(it->second, F_WRLCK, holder.pid)) return false;
    // The lock may be a newer process's that got the same number.
    const std::uint64_t start = StartTime(holder.pid);
    return start == 0 || holder.start_time == 0 || start == holder.start_time;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, int> files_;
  int pid_ = 0;
  std::uint64_t start_time_ = 0;
};

void AddHolder(State* state, int pid, std::uint64_t start_time) {
  Holder* free_slot = nullptr;
  for (Holder& h : state->holders) {
    if (h.count > 0 && h.pid == pid && h.start_time == start_time) {
      ++h.count;
      return;
    }
    if (h.count == 0 && !free_slot) free_slot = &h;
  }
  // A full table leaves the count untracked: it is taken all the same.
  if (free_slot) *free_slot = {pid, 1, start_time};
}

void DropHolder(State* state, int pid, std::uint64_t start_time, LONG count) {
  for (Holder& h : state->holders) {
    if (h.count > 0 && h.pid == pid && h.start_time == start_time) {
      h.count -= std::min<std::uint32_t>(h.count, static_cast<std::uint32_t>(count));
      return;
    }
  }
}

// Gives back the counts of holders that have ended; true when any came back.
bool ReclaimDeadHolders(const std::string& folder, State* state) {
  bool reclaimed = false;
  for (Holder& h : state->holders) {
    if (h.count == 0 || Liveness::Instance().IsAlive(folder, h)) continue;
    state->count = std::min<std::int32_t>(state->maximum, state->count + static_cast<std::int32_t>(h.count));
    h = {};
    reclaimed = true;
  }
  return reclaimed;
}

}  // namespace

std::shared_ptr<NamedSemaphore> NamedSemaphore::Open(const std::string& name, bool create, LONG initial,
                                                     LONG maximum, bool* existed, DWORD* error) {
  *existed = false;
  std::string folder;
  if ((*error = ObjectFolder(&folder)) != ERROR_SUCCESS) return nullptr;
  if (!Liveness::Instance().Ensure(folder)) {
    *error = ERROR_ACCESS_DENIED;
    return nullptr;
  }
  const std::string path = folder + "/" + FileName("sem-", name);
  // The last handle's closer removes the file; an opener that got the file
  // just before that finds it gone and opens again.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
    if (fd < 0) {
      *error = errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
      return nullptr;
    }
    std::shared_ptr<NamedSemaphore> semaphore(new NamedSemaphore(fd, folder, path));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
      *error = ERROR_ACCESS_DENIED;
      return nullptr;
    }
    if (semaphore->Attach(create, initial, maximum, existed, error)) return semaphore;
    if (*error != ERROR_RETRY) return nullptr;
  }
  *error = ERROR_ACCESS_DENIED;
  return nullptr;
}

bool NamedSemaphore::Attach(bool create, LONG initial, LONG maximum, bool* existed, DWORD* error) {
  UpdateLock update(fd_);
  if (!SameFile(fd_, path_)) {
    *error = ERROR_RETRY;
    return false;
  }
  State state{};
  *existed = LockedElsewhere(fd_, F_WRLCK, kOpenerByte);
  if (*existed && !ReadState(fd_, &state)) {
    *error = ERROR_INVALID_HANDLE;  // the name holds something that is no semaphore
    return false;
  }
  if (!*existed) {
    if (!create) {
      *error = ERROR_FILE_NOT_FOUND;
      return false;
    }
    state = {};
    state.magic = kMagic;
    state.maximum = maximum;
    state.count = initial;
    if (!WriteState(fd_, state)) {
      *error = ERROR_DISK_FULL;
      return false;
    }
  }
  if (!SetLock(fd_, F_RDLCK, kOpenerByte, false)) {
    *error = ERROR_ACCESS_DENIED;
    return false;
  }
  attached_ = true;
  *error = ERROR_SUCCESS;
  return true;
}

NamedSemaphore::~NamedSemaphore() {
  if (attached_) {
    UpdateLock update(fd_);
    SetLock(fd_, F_UNLCK, kOpenerByte, false);
    if (!LockedElsewhere(fd_, F_WRLCK, kOpenerByte) && SameFile(fd_, path_)) ::unlink(path_.c_str());
  }
  ::close(fd_);
}

NamedSemaphore::Take NamedSemaphore::TakeOnce() {
  UpdateLock update(fd_);
  State state{};
  if (!ReadState(fd_, &state)) return Take::kBroken;
  if (state.count == 0 && !ReclaimDeadHolders(folder_, &state)) return Take::kNone;
  const bool free_count = state.count > 0;
  if (free_count) {
    --state.count;
    AddHolder(&state, ::getpid(), Liveness::Instance().start_time());
  }
  // Written also when nothing was free: a reclaimed count is kept.
  if (!WriteState(fd_, state)) return Take::kBroken;
  return free_count ? Take::kTaken : Take::kNone;
}

bool NamedSemaphore::TryTake() {
  return TakeOnce() == Take::kTaken;
}

DWORD NamedSemaphore::Wait(DWORD milliseconds) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  auto pause = std::chrono::microseconds(200);
  for (;;) {
    switch (TakeOnce()) {
      case Take::kTaken:
        return WAIT_OBJECT_0;
      case Take::kBroken:
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
      case Take::kNone:
        break;
    }
    if (milliseconds != INFINITE && Clock::now() >= deadline) return WAIT_TIMEOUT;
    std::this_thread::sleep_for(pause);
    pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(5));
  }
}

bool NamedSemaphore::Release(LONG count, LONG* previous) {
  UpdateLock update(fd_);
  State state{};
  if (!ReadState(fd_, &state)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  if (count > state.maximum - state.count) {
    SetLastError(ERROR_TOO_MANY_POSTS);
    return false;
  }
  if (previous) *previous = state.count;
  state.count += count;
  DropHolder(&state, ::getpid(), Liveness::Instance().start_time(), count);
  if (!WriteState(fd_, state)) {
    SetLastError(ERROR_DISK_FULL);
    return false;
  }
  return true;
}

}  // namespace platform
