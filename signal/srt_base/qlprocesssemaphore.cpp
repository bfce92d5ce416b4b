#include "platform/system/win_process.h"
#include "signal/runtime/number_text.h"
#include "signal/srt_base/qlsemaphore.h"

namespace SRT_BASE {

std::string CQlProcessSemaphore::ProcessName(const std::string& name) {
  return "_TLPS_PID_" + UIntToString(GetCurrentProcessId()) + "_" + name;
}

CQlProcessSemaphore::CQlProcessSemaphore(const std::string& name, LONG initial_count, LONG maximum_count)
    : CQlSemaphore(ProcessName(name), initial_count, maximum_count) {}

CQlProcessSemaphore::CQlProcessSemaphore(const std::string& name, const int& open, LONG initial_count,
                                         LONG maximum_count)
    : CQlSemaphore(ProcessName(name), open, initial_count, maximum_count) {}

}  // namespace SRT_BASE
