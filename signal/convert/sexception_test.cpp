/*
 * Pins the numeric codes, the message texts and the text limits of SException, then checks real
 * throw sites. ExpectThrowSite runs a call that must throw and compares each field of the caught
 * exception, taking the expected message from SExceptionMessage. The table test therefore has to
 * hold for the messages at the throw sites to mean anything.
 */
#include "signal/convert/sexception.h"

#include <gtest/gtest.h>

#include <string>

#include "signal/convert/sr_jbuffer.h"
#include "signal/convert/sr_natural_number_utils.h"

namespace {

TEST(SExceptionTest, MessageTable) {
  // The codes are written as numbers, not as enumerators, so a changed enumerator value fails
  // here.
  const std::pair<std::uint16_t, const char*> table[] = {
      {101, "Invalid wave format!"},
      {102, "Not supported wave format!"},
      {103, "Converter or parameter mismatch!"},
      {104, "Not supported parameters!"},
      {202, "No designed filter available"},
      {301, "SRJBuffer object is already used!"},
      {302, "Invalid outer buffer!"},
      {303, "Wrong buffer size!"},
      {304, "Invalid buffer usage!"},
      {305, "Buffer can not copied!"},
      {401, "Natural number not found"},
      {402, "0 input"},
  };
  for (const auto& [code, message] : table) EXPECT_STREQ(SExceptionMessage(code), message) << code;
  // 100 lies just below the first code and stands for the codes without a message.
  EXPECT_STREQ(SExceptionMessage(100), "");
}

TEST(SExceptionTest, TextsFromCStringsKeepAHundredCharacters) {
  const std::string long_text(150, 'x');
  // A null additional text must become an empty string.
  const SException from_c(1, long_text.c_str(), "C", nullptr, long_text.c_str());
  EXPECT_EQ(from_c.GetFunction(), std::string(100, 'x'));
  EXPECT_EQ(from_c.GetMessage(), std::string(100, 'x'));
  EXPECT_EQ(from_c.GetAdditional(), "");
  // The std::string arguments select the other constructor, which keeps all 150 characters.
  const SException from_text(1, long_text, "C", "", long_text);
  EXPECT_EQ(from_text.GetFunction().size(), 150u);
  const SException copy = from_c;
  EXPECT_EQ(copy.GetCode(), 1);
  EXPECT_EQ(copy.GetClass(), "C");
}

// The texts of throw sites, field by field.
template <typename Call>
void ExpectThrowSite(Call call, std::uint16_t code, const char* class_name, const char* function) {
  try {
    call();
    // Reached when the call returns normally; without it a throw site that stopped throwing would
    // pass unnoticed.
    ADD_FAILURE() << "no exception for " << code;
  } catch (const SException& error) {
    EXPECT_EQ(error.GetCode(), code);
    EXPECT_EQ(error.GetClass(), class_name);
    EXPECT_EQ(error.GetFunction(), function);
    EXPECT_EQ(error.GetAdditional(), "");
    EXPECT_EQ(error.GetMessage(), SExceptionMessage(code));
  }
}

TEST(SExceptionTest, ThrowSitesNameClassAndFunction) {
  ExpectThrowSite(
      [] {
        // The buffer already has its own 4 bytes, so wrapping an outer one is refused.
        SRJBuffer owned(4);
        std::uint8_t data[4];
        owned.SetBuffer(data, 4);
      },
      301, "SRJBuffer", "SetBuffer");
  ExpectThrowSite(
      [] {
        SRJBuffer empty;
        empty.GetBufferPtr();
      },
      304, "SRJBuffer", "GetBufferPtr");
  ExpectThrowSite([] { SRNaturalNumberUtils().IsItPrim(0); }, 402, "SRNaturalNumberUtils", "IsItPrim");
  ExpectThrowSite([] { SRNaturalNumberUtils().FindLeastNatNumRepeated(2.4); }, 401, "SRNaturalNumberUtils",
                  "FindLeastNatNumRepeated");
}

}  // namespace
