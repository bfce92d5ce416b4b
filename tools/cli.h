// Conventions every qlx command shares: how messages look, what the exit
// status means, when output may be overwritten, and the progress bar.
#pragma once

#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qlx {

enum ExitStatus : int {
  kExitOk = 0,
  kExitUsage = 1,   // wrong usage: unknown command, option or argument count
  kExitFailed = 2,  // the processing itself failed
};

// Options every command understands, taken from the command line before the
// command's own arguments are handed to it.
struct GlobalOptions {
  bool quiet = false;      // -q: no progress, no informational messages
  bool overwrite = false;  // -y: an existing output may be replaced
};

// Where a command writes. Messages go to err as "qlx: FILE: message" (or
// "qlx: message" when no file is concerned); results go to out.
class Context {
 public:
  Context(std::ostream& out, std::ostream& err, GlobalOptions options, bool err_is_terminal);

  std::ostream& out() { return out_; }
  const GlobalOptions& options() const { return options_; }

  // Writes "qlx: [file: ]message" to the error stream; returns kExitFailed so
  // that a command can `return ctx.Fail(file, "...")`.
  int Fail(std::string_view file, std::string_view message);
  // The same for wrong usage; returns kExitUsage.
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
  int last_percent_ = -1;
};

// One subcommand of the tool.
struct Command {
  std::string_view name;
  std::string_view arguments;  // usage text after the name
  std::string_view summary;
  int (*run)(Context& ctx, std::span<const std::string> args);
};

// The table of every subcommand, in the order --help lists them.
std::span<const Command> Commands();

// Runs the tool with `args` (without the program name); returns the exit
// status. Never throws: a failure escaping a command is reported as
// "qlx: internal error: ..." with kExitFailed.
int Run(std::span<const std::string> args, std::ostream& out, std::ostream& err, bool err_is_terminal);

}  // namespace qlx
