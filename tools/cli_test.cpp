/*
 * Checks the command line conventions by calling Run in-process with string streams and comparing
 * the exit status and both outputs. Several tests walk Commands() and GlobalOptionTable() instead
 * of a fixed list, so a new command or option is held to the same rules, including its place in
 * the man page. The last tests build a Context directly to check messages, overwriting and the
 * progress bar.
 */
#include "tools/cli.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string_view>

namespace qlx {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// The terminal flag is off unless asked for, which keeps the progress bar out of err and lets
// tests compare it exactly.
Outcome RunTool(std::vector<std::string> args, bool terminal = false) {
  std::ostringstream out, err;
  const int status = Run(args, out, err, terminal);
  return {status, out.str(), err.str()};
}

TEST(QlxCli, HelpListsEveryCommandAndExitsZero) {
  const Outcome r = RunTool({"--help"});
  EXPECT_EQ(r.status, kExitOk);
  EXPECT_THAT(r.out, StartsWith("Usage: qlx"));
  for (const Command& c : Commands()) EXPECT_THAT(r.out, HasSubstr(std::string(c.name)));
  EXPECT_TRUE(r.err.empty());
}

TEST(QlxCli, VersionPrintsTheProjectVersion) {
  const Outcome r = RunTool({"--version"});
  EXPECT_EQ(r.status, kExitOk);
  EXPECT_EQ(r.out, std::string("qlx ") + QLX_VERSION + "\n");
}

TEST(QlxCli, EachCommandHasItsOwnHelpWhereverTheOptionStands) {
  for (const Command& c : Commands()) {
    // The three forms put the option after the command, before it, and behind three operands.
    // Three is more than any row of the table accepts, so the last form shows that help comes
    // before the operand count.
    for (const std::vector<std::string>& args : {std::vector<std::string>{std::string(c.name), "--help"},
                                                 {"-h", std::string(c.name)},
                                                 {std::string(c.name), "x", "y", "z", "-h"}}) {
      const Outcome r = RunTool(args);
      EXPECT_EQ(r.status, kExitOk) << c.name;
      EXPECT_THAT(r.out, StartsWith("Usage: qlx " + std::string(c.name)));
      for (const Option& o : c.options) EXPECT_THAT(r.out, HasSubstr("--" + std::string(o.name))) << c.name;
      EXPECT_THAT(r.out, HasSubstr("--quiet"));
      EXPECT_TRUE(r.err.empty()) << r.err;
    }
  }
}

// The command is found among options of every command: one name must mean
// the same kind of option everywhere, and no command may take a global one's
// name or letter.
TEST(QlxCli, OptionNamesMeanOneThingAcrossCommands) {
  for (const Command& c : Commands()) {
    for (const Option& o : c.options) {
      for (const Option& g : GlobalOptionTable()) {
        EXPECT_NE(o.name, g.name) << c.name;
        // Options without a letter all hold 0, as --version does, so comparing those would fail
        // for no reason.
        if (o.short_name != 0) {
          EXPECT_NE(o.short_name, g.short_name) << c.name;
        }
      }
      for (const Command& other : Commands()) {
        for (const Option& p : other.options) {
          if (p.name == o.name) {
            // If a name took a value in one command and none in another, the first parse could
            // mistake an option's value for the command or the command for a value.
            EXPECT_EQ(p.value.empty(), o.value.empty()) << c.name << " " << other.name;
          }
        }
      }
    }
  }
}

// title becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores. message leaves out the leading 'qlx: '.
struct UsageCase {
  const char* title;
  std::vector<std::string> args;
  std::string message;
};

class QlxUsageErrors : public ::testing::TestWithParam<UsageCase> {};

TEST_P(QlxUsageErrors, ExitOneWithMessageOnStandardError) {
  const Outcome r = RunTool(GetParam().args);
  EXPECT_EQ(r.status, kExitUsage);
  EXPECT_TRUE(r.out.empty());
  // The newline and hint after the message make sure that nothing follows it; the command named in
  // the hint varies and is left open.
  EXPECT_THAT(r.err, StartsWith("qlx: " + GetParam().message + "\nTry 'qlx "));
}

// --realtime belongs to dictate, so with info it passes the first parse and fails the second.
// After '--' the word '--seconds' is a plain operand, which gives dictate two where it takes one.
INSTANTIATE_TEST_SUITE_P(
    Table, QlxUsageErrors,
    ::testing::Values(
        UsageCase{"NoCommand", {}, "no command given"}, UsageCase{"OnlyOptions", {"-q"}, "no command given"},
        UsageCase{"UnknownCommand", {"frobnicate"}, "unknown command 'frobnicate'"},
        UsageCase{"UnknownOptionFirst", {"--bogus", "selfcheck"}, "unknown option '--bogus'"},
        UsageCase{"UnknownOptionLast", {"selfcheck", "--bogus"}, "unknown option '--bogus'"},
        UsageCase{"OtherCommandsOption", {"info", "a.wav", "--realtime"}, "unknown option '--realtime'"},
        UsageCase{"MissingValue", {"dictate", "a.wav", "--seconds"}, "option '--seconds' needs a value"},
        UsageCase{
            "UnexpectedValue", {"dictate", "a.wav", "--events=yes"}, "option '--events' takes no value"},
        UsageCase{"NoArgumentsTaken", {"selfcheck", "extra"}, "selfcheck takes no arguments"},
        UsageCase{"OperandMissing", {"info"}, "info needs FILE"},
        UsageCase{"OperandTooMany", {"info", "a", "b"}, "info takes one argument (FILE)"},
        UsageCase{"OperandsAfterDoubleDash",
                  {"dictate", "a.wav", "--", "--seconds"},
                  "dictate takes one argument (OUT.wav)"}),
    [](const ::testing::TestParamInfo<UsageCase>& row) { return std::string(row.param.title); });

TEST(QlxCli, DoubleDashMakesADashedWordAFile) {
  const Outcome r = RunTool({"info", "--", "-missing.wav"});
  // kExitFailed instead of kExitUsage shows that the word got past the parser and reached the
  // command as a file name.
  EXPECT_EQ(r.status, kExitFailed);
  EXPECT_EQ(r.err, "qlx: -missing.wav: cannot open: No such file (ERROR_FILE_NOT_FOUND)\n");
}

TEST(QlxCli, ManPageNamesEveryCommandAndOption) {
  std::ifstream in(std::string(QL_SOURCE_DIR) + "/tools/qlx.1");
  std::stringstream page;
  page << in.rdbuf();
  // A page that cannot be opened leaves the stream empty; stopping here avoids one failure for
  // each name below.
  ASSERT_FALSE(page.str().empty());
  // The page writes each hyphen as a backslash and a hyphen, so the inner hyphens of a name need
  // it as well as the two in front.
  auto roff = [](std::string_view name) {
    std::string out = "\\-\\-";
    for (char c : name) out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
  };
  for (const Option& g : GlobalOptionTable()) EXPECT_THAT(page.str(), HasSubstr(roff(g.name)));
  for (const Command& c : Commands()) {
    // The closing quote is left out so that the heading may go on after the command's name.
    EXPECT_THAT(page.str(), HasSubstr(".SS \"" + std::string(c.name)))
        << "the man page has no section on " << c.name;
    for (const Option& o : c.options) EXPECT_THAT(page.str(), HasSubstr(roff(o.name))) << c.name;
  }
}

TEST(QlxCli, SelfCheckSucceeds) {
  const Outcome r = RunTool({"-q", "selfcheck"});
  EXPECT_EQ(r.status, kExitOk) << r.err;
  EXPECT_THAT(r.out, HasSubstr("selfcheck: ok"));
}

TEST(QlxContext, FailFormatsFileAndMessage) {
  std::ostringstream out, err;
  Context ctx(out, err, {}, false);
  EXPECT_EQ(ctx.Fail("a.wav", "cannot open"), kExitFailed);
  EXPECT_EQ(ctx.Fail("", "no file"), kExitFailed);
  EXPECT_EQ(err.str(), "qlx: a.wav: cannot open\nqlx: no file\n");
}

TEST(QlxContext, ExistingOutputNeedsOverwriteOption) {
  // Stands in for the file system, so the test needs no real file.
  auto exists = [](const std::string&) { return true; };
  std::ostringstream out, err;
  Context refusing(out, err, {}, false);
  EXPECT_FALSE(refusing.MayWrite("out.wav", exists));
  EXPECT_THAT(err.str(), HasSubstr("qlx: out.wav: output exists"));
  Context forcing(out, err, {.quiet = false, .overwrite = true}, false);
  EXPECT_TRUE(forcing.MayWrite("out.wav", exists));
}

TEST(QlxContext, ProgressOnlyOnTerminalAndNotQuiet) {
  struct Case {
    bool terminal;
    bool quiet;
    bool drawn;
  };
  for (const Case c : {Case{false, false, false}, Case{true, true, false}, Case{true, false, true}}) {
    std::ostringstream out, err;
    Context ctx(out, err, {.quiet = c.quiet, .overwrite = false}, c.terminal);
    ctx.Progress(50);
    ctx.Progress(100);
    // Where the bar is hidden, err must stay wholly empty, without even the newline that 100 adds.
    EXPECT_EQ(!err.str().empty(), c.drawn);
    if (c.drawn) {
      EXPECT_THAT(err.str(), HasSubstr("50%"));
      EXPECT_THAT(err.str(), testing::EndsWith("100%\n"));
    }
  }
}

}  // namespace
}  // namespace qlx
