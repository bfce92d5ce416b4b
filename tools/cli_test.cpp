#include "tools/cli.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace qlx {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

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

struct UsageCase {
  std::vector<std::string> args;
  std::string message;
};

void PrintTo(const UsageCase& c, std::ostream* os) {
  *os << "qlx";
  for (const auto& a : c.args) *os << ' ' << a;
}

class QlxUsageErrors : public ::testing::TestWithParam<UsageCase> {};

TEST_P(QlxUsageErrors, ExitOneWithMessageOnStandardError) {
  const Outcome r = RunTool(GetParam().args);
  EXPECT_EQ(r.status, kExitUsage);
  EXPECT_TRUE(r.out.empty());
  EXPECT_THAT(r.err, StartsWith("qlx: " + GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    Table, QlxUsageErrors,
    ::testing::Values(UsageCase{{}, "no command given"}, UsageCase{{"-q"}, "no command given"},
                      UsageCase{{"frobnicate"}, "unknown command 'frobnicate'"},
                      UsageCase{{"--bogus", "selfcheck"}, "unknown option '--bogus'"},
                      UsageCase{{"selfcheck", "extra"}, "selfcheck takes no arguments"}));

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
    EXPECT_EQ(!err.str().empty(), c.drawn);
    if (c.drawn) {
      EXPECT_THAT(err.str(), HasSubstr("50%"));
      EXPECT_THAT(err.str(), testing::EndsWith("100%\n"));
    }
  }
}

}  // namespace
}  // namespace qlx
