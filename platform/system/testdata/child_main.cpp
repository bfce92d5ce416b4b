// A program that the process and semaphore tests start.
//
//   ql_system_child argv <file> ...       writes its arguments to <file>, one a line; exits 7
//   ql_system_child exit <code>           exits with <code>
//   ql_system_child sleep                 sleeps until it is ended
//   ql_system_child hold <lock> <ready>   takes semaphore <lock>, releases <ready>, sleeps until ended
//   ql_system_child pass <lock> <ready> <go>
//                                         takes <lock>, releases <ready>, waits for <go>,
//                                         releases <lock> and exits 0
//   ql_system_child cwd <file>            writes its current folder to <file>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/system/kernel_object.h"
#include "platform/system/win_sync.h"
#include "platform/system/win_time.h"

namespace {

constexpr DWORD kPatience = 20000;

HANDLE OpenOrDie(const char* name) {
  HANDLE h = OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, name);
  if (!h) std::exit(90);
  return h;
}

void TakeOrDie(HANDLE h) {
  if (WaitForSingleObject(h, kPatience) != WAIT_OBJECT_0) std::exit(91);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string mode = argv[1];
  if (mode == "argv" && argc >= 3) {
    std::ofstream out(argv[2], std::ios::binary);
    for (int i = 0; i < argc; ++i) out << argv[i] << '\n';
    return 7;
  }
  if (mode == "exit" && argc == 3) return std::atoi(argv[2]);
  if (mode == "cwd" && argc == 3) {
    std::ofstream(argv[2]) << std::filesystem::current_path().string();
    return 0;
  }
  if (mode == "sleep") {
    for (;;) platform::MachineSleep(1000);
  }
  if (mode == "hold" && argc == 4) {
    HANDLE lock = OpenOrDie(argv[2]);
    HANDLE ready = OpenOrDie(argv[3]);
    TakeOrDie(lock);
    ReleaseSemaphore(ready, 1, nullptr);
    for (;;) platform::MachineSleep(1000);
  }
  if (mode == "pass" && argc == 5) {
    HANDLE lock = OpenOrDie(argv[2]);
    HANDLE ready = OpenOrDie(argv[3]);
    HANDLE go = OpenOrDie(argv[4]);
    TakeOrDie(lock);
    ReleaseSemaphore(ready, 1, nullptr);
    TakeOrDie(go);
    return ReleaseSemaphore(lock, 1, nullptr) ? 0 : 92;
  }
  return 2;
}
