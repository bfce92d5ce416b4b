/*
 * Turns a qlx command line into one call of a command's entry function, or into help, the version
 * or a usage message. Run parses the line twice: against the options of all commands to find the
 * command's name, then against that command's own options. The command gets what is left as
 * Arguments, with a Context for its streams and messages. Help texts, parser tables and the
 * operand count check all draw on the Command and Option rows.
 */
#include "tools/cli.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <ostream>

#include "platform/system/command_options.h"
#include "platform/system/win_error.h"

namespace qlx {

bool Arguments::Has(std::string_view name) const {
  return std::any_of(given_.begin(), given_.end(), [&](const Given& g) { return g.name == name; });
}

// Walks back from the end, so '--seconds 5 --seconds 8' gives "8". The pointer leads into given_
// and is good only while this Arguments lives.
const std::string* Arguments::Value(std::string_view name) const {
  for (auto it = given_.rbegin(); it != given_.rend(); ++it) {
    if (it->name == name) return &it->value;
  }
  return nullptr;
}

// The order on the line decides, not the order in names: '--insert --overwrite' gives "overwrite",
// whichever of the two stands first in names.
std::string_view Arguments::Last(std::initializer_list<std::string_view> names) const {
  for (auto it = given_.rbegin(); it != given_.rend(); ++it) {
    if (std::find(names.begin(), names.end(), it->name) != names.end()) return it->name;
  }
  return {};
}

Context::Context(std::ostream& out, std::ostream& err, GlobalOptions options, bool err_is_terminal,
                 std::string_view command)
    : out_(out),
      err_(err),
      options_(options),
      progress_visible_(err_is_terminal && !options.quiet),
      command_(command) {}

int Context::Fail(std::string_view file, std::string_view message) {
  err_ << "qlx: ";
  if (!file.empty()) err_ << file << ": ";
  err_ << message << '\n';
  return kExitFailed;
}

// The hint names the command when there is one: 'qlx info --help' for info, 'qlx --help' for an
// empty command_. Unlike Note, this ignores -q.
int Context::Usage(std::string_view message) {
  err_ << "qlx: " << message << "\nTry 'qlx " << command_ << (command_.empty() ? "" : " ")
       << "--help' for more information.\n";
  return kExitUsage;
}

void Context::Note(std::string_view file, std::string_view message) {
  if (options_.quiet) return;
  err_ << "qlx: ";
  if (!file.empty()) err_ << file << ": ";
  err_ << message << '\n';
}

// With -y the test for the file is not made at all. On a refusal the message is already written,
// so the caller only has to return kExitFailed.
bool Context::MayWrite(const std::string& path, const std::function<bool(const std::string&)>& exists) {
  if (options_.overwrite || !exists(path)) return true;
  Fail(path, "output exists; use -y to overwrite it");
  return false;
}

void Context::Progress(int percent) {
  if (!progress_visible_) return;
  percent = std::clamp(percent, 0, 100);
  // A repeated percentage is not redrawn, so a second 100 in a row adds no second newline.
  // last_percent_ starts at -1, which lets a first 0 through.
  if (percent == last_percent_) return;
  last_percent_ = percent;
  constexpr int kWidth = 40;
  // Integer division rounds down: 50 gives 20 marks, 99 gives 39, and only 100 fills all 40.
  const int filled = percent * kWidth / 100;
  err_ << '\r' << '[' << std::string(static_cast<size_t>(filled), '#')
       << std::string(static_cast<size_t>(kWidth - filled), ' ') << "] " << percent << '%';
  if (percent == 100) err_ << '\n';
  err_.flush();
}

// Run compares parsed options with these long names, so a renamed or added row needs a matching
// branch there. The array is static, which keeps the returned span valid.
std::span<const Option> GlobalOptionTable() {
  static constexpr Option kGlobal[] = {
      {"quiet", 'q', "", "quiet: no progress bar and no notes"},
      {"yes", 'y', "", "overwrite existing output files"},
      {"help", 'h', "", "show the usage and exit"},
      {"version", 0, "", "show the version and exit"},
  };
  return kGlobal;
}

std::string Win32ErrorText(DWORD error) {
  const char* text = platform::Win32ErrorText(error);
  if (text == nullptr) return "system error " + std::to_string(error);
  return std::string(text) + " (" + platform::Win32ErrorName(error) + ")";
}

namespace {

// "-q, --quiet" or "    --from WAV".
std::string OptionHead(const Option& o) {
  std::string head = o.short_name != 0 ? std::string("-") + o.short_name + ", " : std::string("    ");
  head += "--" + std::string(o.name);
  if (!o.value.empty()) head += " " + std::string(o.value);
  return head;
}

void PrintOptions(std::ostream& out, std::span<const Option> options) {
  for (const Option& o : options) {
    const std::string head = OptionHead(o);
    out << "  " << head;
    // Help texts start after 26 characters: two spaces and a head padded to 24. '-q, --quiet' has
    // 11 and gets 13 spaces; a head of 24 or more would leave no gap, so its text moves to the
    // next line.
    if (head.size() < 24) {
      out << std::string(24 - head.size(), ' ');
    } else {
      out << "\n" << std::string(26, ' ');
    }
    out << o.help << '\n';
  }
}

void PrintHelp(std::ostream& out) {
  out << "Usage: qlx [OPTIONS] COMMAND [ARGUMENTS]\n\n"
         "Dictation sound files on the command line.\n\n"
         "Options (anywhere on the line; '--' ends them):\n";
  PrintOptions(out, GlobalOptionTable());
  out << "\nCommands:\n";
  for (const Command& c : Commands()) {
    std::string head = std::string(c.name) + " " + std::string(c.operands);
    out << "  " << head;
    if (head.size() < 30)
      out << std::string(30 - head.size(), ' ');
    else
      out << "\n" << std::string(32, ' ');
    out << c.summary << '\n';
  }
  out << "\n'qlx COMMAND --help' shows a command's own options.\n"
         "Exit status: 0 success, 1 wrong usage, 2 processing failed.\n";
}

void PrintCommandHelp(std::ostream& out, const Command& c) {
  out << "Usage: qlx " << c.name << (c.options.empty() ? "" : " [OPTIONS]");
  if (!c.operands.empty()) out << ' ' << c.operands;
  std::string summary(c.summary);
  if (!summary.empty()) summary[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(summary[0])));
  out << "\n\n" << summary << ".\n";
  if (!c.options.empty()) {
    out << "\nOptions:\n";
    PrintOptions(out, c.options);
  }
  out << "\nCommon options:\n";
  PrintOptions(out, GlobalOptionTable());
  out << "\nExit status: 0 success, 1 wrong usage, 2 processing failed.\n";
}

const Command* FindCommand(std::string_view name) {
  for (const Command& c : Commands()) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

// The global options, then the given ones, as the option parser takes them.
std::vector<platform::CommandOption> ParserTable(std::span<const Option> own) {
  std::vector<platform::CommandOption> table;
  auto add = [&](const Option& o) {
    // The first row of a name wins, so the global options, added first, keep their letter and
    // kind. In the table of all commands, two commands that share a name share one row, which
    // works only if both take a value or neither does.
    const bool known = std::any_of(table.begin(), table.end(),
                                   [&](const platform::CommandOption& t) { return t.name == o.name; });
    if (!known) table.push_back({o.name, o.short_name, !o.value.empty()});
  };
  for (const Option& o : GlobalOptionTable()) add(o);
  for (const Option& o : own) add(o);
  return table;
}

// Every option of every command: enough to tell the command's name apart
// from option values that stand before it.
std::vector<Option> AllOptions() {
  std::vector<Option> all;
  for (const Command& c : Commands()) all.insert(all.end(), c.options.begin(), c.options.end());
  return all;
}

std::string ParseProblem(const platform::ParsedCommandLine& parsed) {
  using Error = platform::ParsedCommandLine::Error;
  switch (parsed.error) {
    case Error::kMissingValue:
      return "option '" + parsed.offending + "' needs a value";
    case Error::kUnexpectedValue:
      return "option '" + parsed.offending + "' takes no value";
    case Error::kUnknownOption:
    case Error::kNone:
      break;
  }
  return "unknown option '" + parsed.offending + "'";
}

std::string CountWord(int n) {
  static constexpr const char* kWords[] = {"no", "one", "two", "three"};
  return n >= 0 && n < 4 ? kWords[n] : std::to_string(n);
}

// The complaint about the number of operands, or empty when it is right.
std::string CountProblem(const Command& c, std::size_t count) {
  const auto n = static_cast<int>(count);
  const std::string name(c.name);
  const std::string plural = c.max_operands == 1 ? " argument" : " arguments";
  const std::string what = c.operands.empty() ? "" : " (" + std::string(c.operands) + ")";
  if (c.max_operands == 0 && n > 0) return name + " takes no arguments";
  if (n < c.min_operands) return name + " needs " + std::string(c.operands);
  // A fixed count and a range read differently: info with two files gives 'info takes one argument
  // (FILE)', pack with three gives 'pack takes at most two arguments (FILE [OUT])'. kAnyNumber is
  // -1, so without the first test any count would exceed it.
  if (c.max_operands != kAnyNumber && n > c.max_operands) {
    const std::string bound = c.min_operands == c.max_operands ? " takes " : " takes at most ";
    return name + bound + CountWord(c.max_operands) + plural + what;
  }
  return {};
}

// Exceptions that leave a command end here and become a message with kExitFailed.
int RunCommand(const Command& command, Context& ctx, const Arguments& args) {
  try {
    return command.run(ctx, args);
  } catch (const std::exception& e) {
    return ctx.Fail("", std::string("internal error: ") + e.what());
  } catch (...) {
    return ctx.Fail("", "internal error");
  }
}

}  // namespace

int Run(std::span<const std::string> args, std::ostream& out, std::ostream& err, bool err_is_terminal) {
  // First find the command: the first operand, whichever options stand
  // before it.
  const std::vector<platform::CommandOption> any_table = ParserTable(AllOptions());
  const platform::ParsedCommandLine first = platform::ParseCommandLine(args, any_table);
  if (first.operands.empty()) {
    if (first.error != platform::ParsedCommandLine::Error::kNone)
      return Context(out, err, {}, false).Usage(ParseProblem(first));
    bool help = false;
    bool version = false;
    for (const platform::ParsedOption& o : first.options) {
      help = help || any_table[o.option].name == "help";
      version = version || any_table[o.option].name == "version";
    }
    if (help) {
      PrintHelp(out);
      return kExitOk;
    }
    if (version) {
      out << "qlx " << QLX_VERSION << '\n';
      return kExitOk;
    }
    return Context(out, err, {}, false).Usage("no command given");
  }
  // Once there is an operand, an error from the first parse is passed over. The second parse
  // decides, and it also rejects options of other commands, such as --realtime with info.
  const Command* command = FindCommand(first.operands.front());
  if (command == nullptr)
    return Context(out, err, {}, false).Usage("unknown command '" + first.operands.front() + "'");

  // Then parse the line against what this command takes.
  const std::vector<platform::CommandOption> table = ParserTable(command->options);
  const platform::ParsedCommandLine parsed = platform::ParseCommandLine(args, table);
  Context usage(out, err, {}, false, command->name);
  if (parsed.error != platform::ParsedCommandLine::Error::kNone) return usage.Usage(ParseProblem(parsed));
  GlobalOptions options;
  bool help = false;
  bool version = false;
  std::vector<Arguments::Given> given;
  for (const platform::ParsedOption& o : parsed.options) {
    // given keeps views of these names, so table must live until the command has returned, as it
    // does here.
    const std::string_view name = table[o.option].name;
    if (name == "quiet") {
      options.quiet = true;
    } else if (name == "yes") {
      options.overwrite = true;
    } else if (name == "help") {
      help = true;
    } else if (name == "version") {
      version = true;
    } else {
      given.push_back({name, o.value});
    }
  }
  // Help and version come before the operand count is checked, so 'qlx dictate --help' works
  // without an output file.
  if (help) {
    PrintCommandHelp(out, *command);
    return kExitOk;
  }
  if (version) {
    out << "qlx " << QLX_VERSION << '\n';
    return kExitOk;
  }
  // The first operand is the command's own name, which must not be counted or passed on. Skipping
  // it needs at least one operand, so both tables have to agree on which options take a value.
  std::vector<std::string> operands(parsed.operands.begin() + 1, parsed.operands.end());
  if (const std::string problem = CountProblem(*command, operands.size()); !problem.empty())
    return usage.Usage(problem);
  Context ctx(out, err, options, err_is_terminal, command->name);
  return RunCommand(*command, ctx, Arguments(std::move(operands), std::move(given)));
}

}  // namespace qlx
