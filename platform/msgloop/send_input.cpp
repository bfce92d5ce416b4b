/*
 * Implements SendInput by appending the records, stamped with the current clock time, to one log
 * that a mutex guards for the whole process; tests copy it out or empty it.
 */
#include "platform/msgloop/send_input.h"

#include <mutex>

#include "platform/msgloop/clock.h"
#include "platform/system/kernel_object.h"
#include "platform/system/win_error.h"

namespace platform {
namespace {

struct InputLog {
  std::mutex mutex;
  std::vector<SentInput> inputs;
};

InputLog& Log() {
  static InputLog* log = new InputLog;  // outlives every static destructor
  return *log;
}

}  // namespace

std::vector<SentInput> SentInputs() {
  std::lock_guard lock(Log().mutex);
  return Log().inputs;
}

void ClearSentInputs() {
  std::lock_guard lock(Log().mutex);
  Log().inputs.clear();
}

}  // namespace platform

extern "C" UINT SendInput(UINT count, LPINPUT inputs, int size) {
  if ((count != 0 && !inputs) || size != static_cast<int>(sizeof(INPUT))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto& log = platform::Log();
  std::lock_guard lock(log.mutex);
  // Read once per call, so all records of one batch carry the same time.
  std::uint64_t now = platform::CurrentClock().NowMicros();
  for (UINT i = 0; i < count; ++i) log.inputs.push_back(platform::SentInput{inputs[i], now});
  return count;
}
