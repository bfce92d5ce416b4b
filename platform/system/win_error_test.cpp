#include "platform/system/win_error.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace platform {
namespace {

// A number listed twice would give one of its names the other's text.
TEST(Win32ErrorTable, EachNumberOnceWithANameAndAText) {
  std::set<DWORD> numbers;
#define QL_CHECK_ROW(name, number, text)               \
  EXPECT_TRUE(numbers.insert(number).second) << #name; \
  EXPECT_STREQ(Win32ErrorName(number), #name);         \
  EXPECT_FALSE(std::string(Win32ErrorText(number)).empty()) << #name;
  QL_WIN32_ERROR_TABLE(QL_CHECK_ROW)
#undef QL_CHECK_ROW
}

TEST(Win32ErrorTable, NumbersOutsideTheTableHaveNoText) {
  EXPECT_EQ(Win32ErrorName(7), nullptr);
  EXPECT_EQ(Win32ErrorText(0xFFFFFFFF), nullptr);
  EXPECT_STREQ(Win32ErrorText(ERROR_ACCESS_DENIED), "Permission denied");
}

}  // namespace
}  // namespace platform
