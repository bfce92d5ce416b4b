/*
 * Checks the default answers with their stderr line, and then the replacement of the responder by
 * a test. The responder is state of the whole process, so the second test ends by restoring the
 * default.
 */
#include "platform/system/win_msgbox.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/system/kernel_object.h"
#include "platform/system/win_error.h"

namespace {

TEST(MessageBoxTest, TheAbsentUserChangesNothing) {
  struct Case {
    UINT type;
    int answer;
  };
  // The MB_YESNO case carries icon and modality flags to show that only the low four bits choose
  // the answer.
  const Case cases[] = {{MB_OK, IDOK},
                        {MB_OKCANCEL, IDCANCEL},
                        {MB_ABORTRETRYIGNORE, IDIGNORE},
                        {MB_YESNOCANCEL, IDCANCEL},
                        {MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL, IDNO},
                        {MB_RETRYCANCEL, IDCANCEL}};
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "Do you want to abort ?", "Serious Error", c.type), c.answer) << c.type;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Serious Error: Do you want to abort ?\n");
  }
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, MB_OK), IDOK);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: \n");
  // 7 fits in the mask but lies past the six known button sets.
  EXPECT_EQ(MessageBoxA(nullptr, "x", "y", 0x7), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(MessageBoxTest, ATestCanAnswerInstead) {
  std::string seen;
  // The lambda refers to the local `seen`, so it must leave the slot before this test returns.
  platform::SetMessageBoxResponder([&](HWND, const char* text, const char* caption, UINT type) {
    seen = std::string(caption) + "|" + text + "|" + std::to_string(type);
    return IDYES;
  });
  EXPECT_EQ(MessageBoxA(nullptr, "Abort?", "Fatal Error", MB_YESNO), IDYES);
  EXPECT_EQ(seen, "Fatal Error|Abort?|4");
  platform::SetMessageBoxResponder([](HWND, const char*, const char*, UINT) -> int { throw 1; });
  EXPECT_EQ(MessageBoxA(nullptr, "x", "y", MB_OK), 0);
  EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
  // Hands back the throwing responder, hence true, and leaves the slot empty.
  EXPECT_TRUE(platform::SetMessageBoxResponder(nullptr));
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxA(nullptr, "x", "y", MB_YESNO), IDNO);
  // Ends the capture; the text itself is not checked here.
  testing::internal::GetCapturedStderr();
}

}  // namespace
