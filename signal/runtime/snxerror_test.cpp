#include "signal/runtime/snxerror.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(SnxErrorTest, PrintsFileStemLineFunctionAndCode) {
  const Snx::Error error("a/b\\c.cpp", 42, "X", Snx::NOT_FOUND);
  EXPECT_EQ(Snx::ToString(error), "c.cpp(42) : X : NOT_FOUND");
}

TEST(SnxErrorTest, AppendedMessageFollowsTheCode) {
  Snx::Error error("a/b\\c.cpp", 42, "X", Snx::NOT_FOUND);
  error << "abc";
  EXPECT_EQ(Snx::ToString(error), "c.cpp(42) : X : NOT_FOUND : abc");
}

TEST(SnxErrorTest, AppendsChainAndFormatLikeAStream) {
  Snx::Error error("f.cpp", 1, "GetProperty", Snx::NOT_FOUND);
  error << "x.ini" << '|' << std::string("Section") << '|' << 7u << '|' << -3;
  EXPECT_EQ(error.Message(), "x.ini|Section|7|-3");
}

TEST(SnxErrorTest, ThrownWithAppendsIsAnErrorCaughtByEitherClass) {
  try {
    throw Snx::Error("snxsync.cpp", 7, "SemaphoreCreate", Snx::FAIL) << "name";
  } catch (const Snx::ErrorBase& error) {
    EXPECT_NE(dynamic_cast<const Snx::Error*>(&error), nullptr);
    EXPECT_EQ(Snx::ToString(error), "snxsync.cpp(7) : SemaphoreCreate : FAIL : name");
  }
}

TEST(SnxErrorTest, FileWithoutFolderIsPrintedWhole) {
  std::ostringstream out;
  out << Snx::Error("plain.cpp", 3, "F", Snx::TIMEOUT);
  EXPECT_EQ(out.str(), "plain.cpp(3) : F : TIMEOUT");
}

TEST(SnxErrorTest, CodeOutsideTheTableHasEmptyText) {
  EXPECT_EQ(Snx::ToString(Snx::Error("c.cpp", 1, "X", 0x10000)), "c.cpp(1) : X : ");
  EXPECT_EQ(Snx::ToString(Snx::Error("c.cpp", 1, "X", 0x1000c)), "c.cpp(1) : X : ");
}

TEST(SnxErrorTest, GetCodeNameOfAnotherCode) {
  const Snx::Error error("c.cpp", 1, "X", Snx::FAIL);
  EXPECT_EQ(error.GetCodeName(0x10006), "TIMEOUT");
  EXPECT_EQ(error.GetCodeName(), "FAIL");
}

TEST(SnxErrorTest, CodeTable) {
  const std::pair<std::int32_t, const char*> table[] = {
      {0x10001, "FAIL"},         {0x10002, "NOT_IMPLEMENTED"}, {0x10003, "INTERNAL_ERROR"},
      {0x10004, "NOT_FOUND"},    {0x10005, "IS_EXISTING"},     {0x10006, "TIMEOUT"},
      {0x10007, "ABANDONED"},    {0x10008, "TOO_LONG"},        {0x10009, "NO_ACCESS"},
      {0x1000a, "STREAM_ERROR"}, {0x1000b, "BAD_PARAMETER"},
  };
  for (const auto& [code, text] : table) EXPECT_STREQ(Snx::ErrorCodeName(code), text) << code;
}

TEST(SnxErrorTest, CopyKeepsAllFields) {
  Snx::Error error("d/e.cpp", 9, "F", Snx::ABANDONED);
  error << "m";
  const Snx::Error copy = error;
  EXPECT_EQ(copy.File(), "d/e.cpp");
  EXPECT_EQ(copy.Line(), 9u);
  EXPECT_EQ(copy.Function(), "F");
  EXPECT_EQ(copy.Code(), Snx::ABANDONED);
  EXPECT_EQ(copy.Message(), "m");
}

}  // namespace
