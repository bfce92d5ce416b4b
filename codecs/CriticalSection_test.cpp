#include "codecs/CriticalSection.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// True when another thread can enter the section now.
bool FreeForOthers(LPCRITICAL_SECTION section) {
  bool entered = false;
  std::thread other([&] {
    entered = TryEnterCriticalSection(section) != FALSE;
    if (entered) LeaveCriticalSection(section);
  });
  other.join();
  return entered;
}

TEST(CriticalSection, HeldForItsScopeOnly) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  {
    CriticalSection lock(&section);
    EXPECT_FALSE(FreeForOthers(&section));
  }
  EXPECT_TRUE(FreeForOthers(&section));
  {
    CriticalSection nothing(nullptr);  // no section: nothing to enter or leave
    EXPECT_TRUE(FreeForOthers(&section));
  }
  DeleteCriticalSection(&section);
}

}  // namespace
