/*
 * Implements the blocking lock over a Snx critical section and the holder that takes it on
 * construction.
 */
#include "signal/convert/s_simple_mutex.h"

SMutexBase::~SMutexBase() = default;

SSimpleMutex::SSimpleMutex() {
  Snx::CriticalSectionInit(section_);
}

SSimpleMutex::~SSimpleMutex() {
  Snx::CriticalSectionDelete(section_);
}

bool SSimpleMutex::Lock(std::uint32_t) {
  Snx::CriticalSectionEnter(section_);
  return true;
}

bool SSimpleMutex::Unlock() {
  Snx::CriticalSectionLeave(section_);
  return true;
}

SRMutexLock::SRMutexLock(SMutexBase& mutex) : mutex_(mutex) {
  mutex_.Lock(0xFFFFFFFFu);
}

SRMutexLock::~SRMutexLock() {
  Unlock();
}

void SRMutexLock::Unlock() {
  // Destruction after an early Unlock comes here again, and the flag keeps the mutex from being
  // left twice.
  if (released_) return;
  released_ = true;
  mutex_.Unlock();
}
