#include "Tessel/brx_base/ql_critical_section.h"

#include <new>

#include "Tessel/brx_base/qlkrnl/ql_exception.h"

CQlCriticalSection::CQlCriticalSection() : section_(new (std::nothrow) CRITICAL_SECTION) {
  if (!section_) throw CQlSeriousException(2, "CQlCriticalSection", "CQlCriticalSection", "", "");
  InitializeCriticalSection(section_.get());
}

CQlCriticalSection::~CQlCriticalSection() {
  if (!section_) return;
  DeleteCriticalSection(section_.get());
  // reset() leaves the pointer null, so a use after this reports 126.
  section_.reset();
}

void CQlCriticalSection::Enter() {
  if (!section_) throw CQlSeriousException(126, "Enter", "CQlCriticalSection", "", "");
  EnterCriticalSection(section_.get());
}

void CQlCriticalSection::Leave() {
  if (!section_) throw CQlSeriousException(126, "Leave", "CQlCriticalSection", "", "");
  LeaveCriticalSection(section_.get());
}
