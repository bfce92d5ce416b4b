#include "codecs/CriticalSection.h"

CriticalSection::CriticalSection(LPCRITICAL_SECTION section) : section_(section) {
  if (section_ != nullptr) EnterCriticalSection(section_);
}

CriticalSection::~CriticalSection() {
  if (section_ != nullptr) LeaveCriticalSection(section_);
  section_ = nullptr;
}
