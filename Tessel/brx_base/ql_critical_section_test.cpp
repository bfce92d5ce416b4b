#include "Tessel/brx_base/ql_critical_section.h"

#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <thread>

#include "Tessel/brx_base/ql_named_object.h"
#include "Tessel/brx_base/qlkrnl/ql_exception.h"

namespace {

uint32_t CodeOf(void (*body)(CQlCriticalSection&), CQlCriticalSection& section, std::string* function) {
  try {
    body(section);
  } catch (const CQlException& e) {
    *function = e.GetFunction().GetBuffer();
    return e.GetCode();
  }
  return 0;
}

TEST(CriticalSectionTest, RecursiveForItsOwner) {
  CQlCriticalSection section;
  section.Enter();
  section.Enter();
  section.Leave();
  section.Leave();
}

TEST(CriticalSectionTest, ExcludesOtherThreads) {
  CQlCriticalSection section;
  long counter = 0;
  auto work = [&] {
    for (int i = 0; i < 20000; ++i) {
      CQlBlockExcluder hold(section);
      long seen = counter;
      counter = seen + 1;
    }
  };
  std::thread a(work);
  std::thread b(work);
  a.join();
  b.join();
  EXPECT_EQ(counter, 40000);
}

TEST(CriticalSectionTest, UseAfterDestructionRaises126) {
  // The memory outlives the object, as a static's does after the module let it go.
  alignas(CQlCriticalSection) unsigned char storage[sizeof(CQlCriticalSection)];
  auto* section = new (storage) CQlCriticalSection;
  section->~CQlCriticalSection();
  std::string function;
  EXPECT_EQ(CodeOf([](CQlCriticalSection& s) { s.Enter(); }, *section, &function), 126u);
  EXPECT_EQ(function, "Enter");
  EXPECT_EQ(CodeOf([](CQlCriticalSection& s) { s.Leave(); }, *section, &function), 126u);
  EXPECT_EQ(function, "Leave");
}

TEST(NamedObjectTest, EqualityFollowsTheStringComparison) {
  CQlNamedObject a(CQlString("abc"));
  CQlNamedObject b(CQlString("abc"));
  CQlNamedObject upper(CQlString("ABC"));
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a != upper);
  CQlString::SetCaseSensitive(false);
  EXPECT_TRUE(a == upper);
  CQlString::SetCaseSensitive(true);
}

TEST(NamedObjectTest, RoundTrip) {
  CQlNamedObject a(CQlString("channel"));
  std::stringstream ss;
  ss << a;
  EXPECT_EQ(ss.str(), std::string("\x07\0\0\0channel", 11));
  CQlNamedObject back;
  ss >> back;
  EXPECT_TRUE(back == a);
  back.SetName(CQlString("x"));
  EXPECT_STREQ(back.GetName().GetBuffer(), "x");
}

}  // namespace
