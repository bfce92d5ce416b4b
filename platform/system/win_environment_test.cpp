/*
 * Takes one variable through setting, size query, reading and removal, then tries names that both
 * calls must refuse.
 */
#include "platform/system/win_environment.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/system/kernel_object.h"
#include "platform/system/win_error.h"

namespace {

TEST(WinEnvironmentTest, SetReadAndRemove) {
  const char* name = "QL_ENV_TEST_VARIABLE";
  ASSERT_TRUE(SetEnvironmentVariableA(name, "a;b"));
  char buffer[16] = {};
  // "a;b" has 3 characters: a size query counts the terminator and answers 4, a successful read
  // answers 3.
  EXPECT_EQ(GetEnvironmentVariableA(name, nullptr, 0), 4u);
  EXPECT_EQ(GetEnvironmentVariableA(name, buffer, 3), 4u);  // too small: the size needed
  // The buffer started zeroed, so a zero here shows that the failed call copied nothing.
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(GetEnvironmentVariableA(name, buffer, sizeof buffer), 3u);
  EXPECT_STREQ(buffer, "a;b");
  ASSERT_TRUE(SetEnvironmentVariableA(name, nullptr));
  EXPECT_EQ(GetEnvironmentVariableA(name, buffer, sizeof buffer), 0u);
  EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);
}

TEST(WinEnvironmentTest, BadNamesAreRefused) {
  // The cast gives all three elements the type const char*; a bare nullptr would leave the list
  // without a common type.
  for (const char* name : {static_cast<const char*>(nullptr), "", "A=B"}) {
    EXPECT_FALSE(SetEnvironmentVariableA(name, "x"));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    char buffer[4];
    EXPECT_EQ(GetEnvironmentVariableA(name, buffer, sizeof buffer), 0u);
  }
}

}  // namespace
