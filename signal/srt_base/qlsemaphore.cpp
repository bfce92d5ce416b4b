#include "signal/srt_base/qlsemaphore.h"

#include "signal/runtime/snxerror.h"
#include "signal/runtime/snxsync.h"
#include "signal/srt_base/qldiagnostics.h"
#include "signal/srt_base/qlexception.h"

namespace SRT_BASE {
namespace {

constexpr std::uint64_t kTopic = 1ull << 10;

// Reports of the semaphore; at these levels they are discarded.
std::ostream& Trace(int level) {
  return Report("Kernel", kTopic, level);
}

}  // namespace

std::string CQlWaitObjectBase::GetClassName() const {
  return "CQlStringWaitObjectBase";
}

bool CQlWaitObjectBase::IsEqual(const CQlWaitObjectBase& other) const {
  return name_ == other.name_;
}

bool CQlWaitObjectBase::IsNotEqual(const CQlWaitObjectBase& other) const {
  return !IsEqual(other);
}

bool CQlWaitObjectBase::IsValid() const {
  return true;
}

CQlSemaphore::CQlSemaphore(const std::string& name, LONG initial_count, LONG maximum_count) {
  Open(name, false, initial_count, maximum_count);
}

CQlSemaphore::CQlSemaphore(const std::string& name, const int& open, LONG initial_count, LONG maximum_count) {
  Open(name, open != 0, initial_count, maximum_count);
}

CQlSemaphore::CQlSemaphore(const CQlSemaphore& other) : CQlWaitObjectBase() {
  Assign(other);
}

CQlSemaphore& CQlSemaphore::operator=(const CQlSemaphore& other) {
  Assign(other);
  return *this;
}

CQlSemaphore::~CQlSemaphore() {
  Close();
}

void CQlSemaphore::Open(const std::string& name, bool open_only, LONG initial_count, LONG maximum_count) {
  SetName(name);
  try {
    if (open_only) {
      Snx::SemaphoreOpen(handle_, name);
    } else {
      Snx::SemaphoreCreate(handle_, name, initial_count, maximum_count);
    }
  } catch (const Snx::Error& error) {
    handle_ = nullptr;
    throw CQlSeriousException(3, "CQlSemaphore", "CQlSemaphore", name, Snx::ToString(error));
  }
}

void CQlSemaphore::Assign(const CQlSemaphore& other) {
  if (&other == this || other.GetName() == GetName()) return;
  SetName(other.GetName());
  Close();
  try {
    Snx::SemaphoreOpen(handle_, GetName());
  } catch (const Snx::Error& error) {
    handle_ = nullptr;
    throw CQlSeriousException(3, "operator=", "CQlSemaphore", GetName(), Snx::ToString(error));
  }
}

int CQlSemaphore::Wait(DWORD timeout_ms) {
  if (handle_ == nullptr) throw CQlSeriousException(98, "Wait", GetClassName(), GetName(), "");
  try {
    Snx::SemaphoreWait(handle_, timeout_ms);
    Trace(3) << "obtained " << GetName() << '\n';
    return 0;
  } catch (const Snx::Error& error) {
    if (error.Code() == Snx::TIMEOUT) {
      Trace(1) << "time-out on " << GetName() << '\n';
      return 1;
    }
    if (error.Code() == Snx::ABANDONED) {
      Trace(1) << "abandoned " << GetName() << '\n';
      return 2;
    }
    Trace(0) << error << '\n';
    throw CQlSeriousException(99, "Wait", GetClassName(), GetName(), Snx::ToString(error));
  }
}

bool CQlSemaphore::Release(LONG count) {
  if (handle_ == nullptr) throw CQlSeriousException(4, "Release", "CQlSemaphore", "", "");
  try {
    Snx::SemaphoreRelease(handle_, count);
    Trace(3) << "released " << GetName() << '\n';
    return true;
  } catch (const Snx::Error& error) {
    Trace(1) << error << '\n';
    return false;
  }
}

void CQlSemaphore::Close() {
  if (handle_ == nullptr) return;
  try {
    Snx::SemaphoreClose(handle_);
    Snx::SemaphoreDestroy(GetName());
  } catch (const Snx::Error&) {
    // A handle that cannot be closed is gone for this object all the same.
  }
  handle_ = nullptr;
}

CQlSemaphoreBlockExcluder::CQlSemaphoreBlockExcluder(CQlSemaphore& semaphore, DWORD timeout_ms, int mode)
    : semaphore_(semaphore) {
  not_obtained_ = semaphore_.Wait(timeout_ms) != 0;
  if (not_obtained_ && mode == 1) {
    throw CQlWarningException(5, "CQlSemaphoreBlockExcluder", "CQlSemaphoreBlockExcluder",
                              std::to_string(timeout_ms), "");
  }
}

CQlSemaphoreBlockExcluder::~CQlSemaphoreBlockExcluder() {
  if (!not_obtained_) semaphore_.Release(1);
}

}  // namespace SRT_BASE
