// Readable names for the cases of parameterised tests: a name generator for
// INSTANTIATE_TEST_SUITE_P, so that a case is named by what it is, not by its
// number or its bytes.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace platform::testing {

// Letters and digits are kept; every other run of characters starts a word
// with a capital ("fmt shorter than 16" gives "FmtShorterThan16").
inline std::string CaseName(std::string_view description) {
  std::string name;
  bool word_start = true;
  for (const char ch : description) {
    const auto c = static_cast<unsigned char>(ch);
    if (!std::isalnum(c)) {
      word_start = true;
      continue;
    }
    name += word_start ? static_cast<char>(std::toupper(c)) : ch;
    word_start = false;
  }
  return name.empty() ? std::string("Unnamed") : name;
}

// The generator for cases described by their member `Description`:
//   INSTANTIATE_TEST_SUITE_P(Cases, Suite, Values(...), NamedBy<&Case::what>());
template <auto Description>
struct NamedBy {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return CaseName(info.param.*Description);
  }
};

}  // namespace platform::testing
