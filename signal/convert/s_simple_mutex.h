// The converters' lock and its scoped holder.
#pragma once

#include <cstdint>

#include "signal/runtime/snxsync.h"

class SMutexBase {
 public:
  virtual bool Lock(std::uint32_t timeout_ms) = 0;
  virtual bool Unlock() = 0;
  virtual ~SMutexBase();
};

// A critical section; the time-out of Lock is not used (it waits for ever).
class SSimpleMutex : public SMutexBase {
 public:
  SSimpleMutex();
  SSimpleMutex(const SSimpleMutex&) = delete;
  SSimpleMutex& operator=(const SSimpleMutex&) = delete;
  ~SSimpleMutex() override;
  bool Lock(std::uint32_t timeout_ms) override;
  bool Unlock() override;

 private:
  Snx::CriticalSection section_;
};

// Holds `mutex` from construction until Unlock or destruction.
class SRMutexLock {
 public:
  explicit SRMutexLock(SMutexBase& mutex);
  SRMutexLock(const SRMutexLock&) = delete;
  SRMutexLock& operator=(const SRMutexLock&) = delete;
  ~SRMutexLock();
  void Unlock();

 private:
  SMutexBase& mutex_;
  bool released_ = false;
};
