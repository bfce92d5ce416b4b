// Conventions every qlx command shares: the command table's rows, how the
// command line is parsed and each command's --help made from its row, how
// messages look, what the exit status means, when output may be
// overwritten, and the progress bar.
#pragma once

#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/win_types.h"

namespace qlx {

enum ExitStatus : int {
  kExitOk = 0,
  kExitUsage = 1,   // wrong usage: unknown command, option or argument count
  kExitFailed = 2,  // the processing itself failed
};

// Options every command understands, wherever they stand on the line.
struct GlobalOptions {
  bool quiet = false;      // -q: no progress, no informational messages
  bool overwrite = false;  // -y: an existing output may be replaced
};

// One option of a command, as its --help and the man page show it.
struct Option {
  std::string_view name;   // the long name, without the dashes
  char short_name;         // 0 when it has none
  std::string_view value;  // what its value is called ("N"); empty for a switch
  std::string_view help;
};

// What the command line gave a command: its operands and its own options in
// the order given.
class Arguments {
 public:
  struct Given {
    std::string_view name;
    std::string value;
  };

  Arguments(std::vector<std::string> operands, std::vector<Given> given)
      : operands_(std::move(operands)), given_(std::move(given)) {}

  std::span<const std::string> operands() const { return operands_; }
  bool Has(std::string_view name) const;
  // The value of the option's last occurrence; null when it was not given.
  const std::string* Value(std::string_view name) const;
  // Of `names`, the one given last; empty when none was.
  std::string_view Last(std::initializer_list<std::string_view> names) const;

 private:
  std::vector<std::string> operands_;
  std::vector<Given> given_;
};

// Where a command writes. Messages go to err as "qlx: FILE: message" (or
// "qlx: message" when no file is concerned); results go to out.
class Context {
 public:
  Context(std::ostream& out, std::ostream& err, GlobalOptions options, bool err_is_terminal,
          std::string_view command = {});

  std::ostream& out() { return out_; }
  const GlobalOptions& options() const { return options_; }

  // Writes "qlx: [file: ]message" to the error stream; returns kExitFailed so
  // that a command can `return ctx.Fail(file, "...")`.
  int Fail(std::string_view file, std::string_view message);
  // The same for wrong usage, with a pointer to the command's --help;
  // returns kExitUsage.
  int Usage(std::string_view message);
  // An informational line on the error stream, silent with -q.
  void Note(std::string_view file, std::string_view message);

  // Whether the command may write `path`: true when it does not exist or -y
  // was given; otherwise reports the refusal.
  bool MayWrite(const std::string& path, const std::function<bool(const std::string&)>& exists);

  // Draws the progress bar at `percent` (0 to 100). Only when the error
  // stream is a terminal and -q was not given; a final call with 100 ends the
  // line.
  void Progress(int percent);

 private:
  std::ostream& out_;
  std::ostream& err_;
  GlobalOptions options_;
  bool progress_visible_;
  std::string command_;
  int last_percent_ = -1;
};

// One subcommand of the tool: a row of the table in commands.cpp. The
// command line is parsed against `options` (and the global ones) and the
// operand count checked before `run` is called; --help is made from the row.
struct Command {
  std::string_view name;
  std::string_view operands;  // usage text of the operands ("OUT.wav", "[KEY]")
  std::string_view summary;
  std::span<const Option> options;
  int min_operands;
  int max_operands;  // kAnyNumber for no limit
  int (*run)(Context& ctx, const Arguments& args);
};
inline constexpr int kAnyNumber = -1;

// The table of every subcommand, in the order --help lists them.
std::span<const Command> Commands();
// The options every command takes (-q, -y, --help, --version).
std::span<const Option> GlobalOptionTable();

// "Permission denied (ERROR_ACCESS_DENIED)": the words and the name of a
// Win32 error number, from the system layer's table.
std::string Win32ErrorText(DWORD error);

// Runs the tool with `args` (without the program name); returns the exit
// status. Never throws: a failure escaping a command is reported as
// "qlx: internal error: ..." with kExitFailed.
int Run(std::span<const std::string> args, std::ostream& out, std::ostream& err, bool err_is_terminal);

}  // namespace qlx
