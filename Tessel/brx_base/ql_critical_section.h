// A Windows critical section on the heap: recursive for its owning thread.
#pragma once

#include <memory>

#include "platform/system/win_sync.h"

class CQlCriticalSection {
 public:
  // Raises CQlSeriousException code 2 when no memory is left for the section.
  CQlCriticalSection();
  ~CQlCriticalSection();
  CQlCriticalSection(const CQlCriticalSection&) = delete;
  CQlCriticalSection& operator=(const CQlCriticalSection&) = delete;

  // Both raise CQlSeriousException code 126 when no section exists (it was
  // deleted: a static one used after the module let it go).
  void Enter();
  void Leave();

 private:
  std::unique_ptr<CRITICAL_SECTION> section_;
};

// Holds a critical section for the life of a scope.
class CQlBlockExcluder {
 public:
  explicit CQlBlockExcluder(CQlCriticalSection& section) : section_(section) { section_.Enter(); }
  ~CQlBlockExcluder() { section_.Leave(); }
  CQlBlockExcluder(const CQlBlockExcluder&) = delete;
  CQlBlockExcluder& operator=(const CQlBlockExcluder&) = delete;

 private:
  CQlCriticalSection& section_;
};
