/*
 * Exercises ParseCommandLine against one small option table: where options may stand, how values
 * are attached, and how each kind of error is reported. Parse hands a word list to the parser and
 * Given flattens the resulting options to text, so that one comparison covers order, identity and
 * value. The error cases are table rows run through a parameterised test.
 */
#include "platform/system/command_options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

using ::testing::ElementsAre;
using Error = ParsedCommandLine::Error;

// The names from and format share their first letter on purpose: "--f" is ambiguous, while "--fr"
// settles on from.
constexpr CommandOption kOptions[] = {
    {"quiet", 'q', false}, {"yes", 'y', false}, {"seconds", 's', true},
    {"from", 0, true},     {"format", 0, true}, {"realtime", 0, false},
};

ParsedCommandLine Parse(std::vector<std::string> args) {
  return ParseCommandLine(args, kOptions);
}

// "name=value" for each option, in order.
std::vector<std::string> Given(const ParsedCommandLine& parsed) {
  // Each index refers to kOptions because Parse passes that same table; an option without a value
  // leaves a bare "=", as in "quiet=".
  std::vector<std::string> out;
  for (const ParsedOption& o : parsed.options)
    out.push_back(std::string(kOptions[o.option].name) + "=" + o.value);
  return out;
}

TEST(CommandOptions, OptionsStandAnywhereAmongOperands) {
  const ParsedCommandLine p = Parse({"-q", "dictate", "out.wav", "--seconds", "3", "-y", "--realtime"});
  EXPECT_EQ(p.error, Error::kNone);
  EXPECT_THAT(p.operands, ElementsAre("dictate", "out.wav"));
  EXPECT_THAT(Given(p), ElementsAre("quiet=", "seconds=3", "yes=", "realtime="));
}

TEST(CommandOptions, DoubleDashEndsTheOptions) {
  const ParsedCommandLine p = Parse({"info", "--", "-y", "--seconds", "-"});
  EXPECT_EQ(p.error, Error::kNone);
  EXPECT_THAT(p.operands, ElementsAre("info", "-y", "--seconds", "-"));
  EXPECT_TRUE(p.options.empty());
}

TEST(CommandOptions, ValuesAbbreviationsAndClusters) {
  // In "-qys" the last letter takes the next word, "7", as its value, while "-s1" carries its own.
  // The "-" after "--from" is a value here, not an operand.
  const ParsedCommandLine p =
      Parse({"--seconds=2.5", "--rea", "-qys", "7", "--from", "-", "-s1", "--fr=x.wav"});
  EXPECT_EQ(p.error, Error::kNone) << p.offending;
  EXPECT_THAT(Given(p), ElementsAre("seconds=2.5", "realtime=", "quiet=", "yes=", "seconds=7", "from=-",
                                    "seconds=1", "from=x.wav"));
  EXPECT_TRUE(p.operands.empty());
}

TEST(CommandOptions, LoneDashIsAnOperand) {
  EXPECT_THAT(Parse({"info", "-"}).operands, ElementsAre("info", "-"));
}

struct ErrorCase {
  const char* title;
  std::vector<std::string> args;
  Error error;
  std::string offending;
};

class CommandOptionErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(CommandOptionErrors, NameTheWordAndTheKind) {
  const ParsedCommandLine p = Parse(GetParam().args);
  EXPECT_EQ(p.error, GetParam().error);
  // The word is reduced to the option at fault: "--bogus=1" is reported as "--bogus", and "-qxy"
  // as "-x", since q was accepted before it.
  EXPECT_EQ(p.offending, GetParam().offending);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommandOptionErrors,
    ::testing::Values(
        ErrorCase{"UnknownLong", {"a", "--bogus", "b"}, Error::kUnknownOption, "--bogus"},
        ErrorCase{"UnknownLongWithValue", {"--bogus=1"}, Error::kUnknownOption, "--bogus"},
        ErrorCase{"UnknownShort", {"-x"}, Error::kUnknownOption, "-x"},
        ErrorCase{"UnknownShortInCluster", {"-qxy"}, Error::kUnknownOption, "-x"},
        ErrorCase{"Ambiguous", {"--f", "x"}, Error::kUnknownOption, "--f"},
        ErrorCase{"MissingLongValue", {"out.wav", "--seconds"}, Error::kMissingValue, "--seconds"},
        ErrorCase{"MissingShortValue", {"-s"}, Error::kMissingValue, "-s"},
        ErrorCase{"UnexpectedValue", {"--realtime=yes"}, Error::kUnexpectedValue, "--realtime"}),
    [](const ::testing::TestParamInfo<ErrorCase>& row) { return std::string(row.param.title); });

TEST(CommandOptions, EachCallStartsAfresh) {
  // This parse stops early at its error, so state left in getopt_long's globals would spoil the
  // next call if it were not reset.
  EXPECT_EQ(Parse({"-x"}).error, Error::kUnknownOption);
  const ParsedCommandLine p = Parse({"-q", "a"});
  EXPECT_EQ(p.error, Error::kNone);
  EXPECT_THAT(p.operands, ElementsAre("a"));
  EXPECT_THAT(Given(p), ElementsAre("quiet="));
}

}  // namespace
}  // namespace platform
