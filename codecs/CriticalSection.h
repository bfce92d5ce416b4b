// A scoped lock over a Win32 critical section: entered on construction (when
// the address is not null), left on destruction, on every return path.
#pragma once

#include "platform/system/win_sync.h"

class CriticalSection {
 public:
  explicit CriticalSection(LPCRITICAL_SECTION section);
  virtual ~CriticalSection();
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

 private:
  LPCRITICAL_SECTION section_;
};
