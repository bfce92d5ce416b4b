#include "tools/cli.h"

#include <algorithm>
#include <exception>
#include <ostream>

namespace qlx {

Context::Context(std::ostream& out, std::ostream& err, GlobalOptions options, bool err_is_terminal)
    : out_(out), err_(err), options_(options), progress_visible_(err_is_terminal && !options.quiet) {}

int Context::Fail(std::string_view file, std::string_view message) {
  err_ << "qlx: ";
  if (!file.empty()) err_ << file << ": ";
  err_ << message << '\n';
  return kExitFailed;
}

int Context::Usage(std::string_view message) {
  err_ << "qlx: " << message << "\nTry 'qlx --help' for more information.\n";
  return kExitUsage;
}

void Context::Note(std::string_view file, std::string_view message) {
  if (options_.quiet) return;
  err_ << "qlx: ";
  if (!file.empty()) err_ << file << ": ";
  err_ << message << '\n';
}

bool Context::MayWrite(const std::string& path, const std::function<bool(const std::string&)>& exists) {
  if (options_.overwrite || !exists(path)) return true;
  Fail(path, "output exists; use -y to overwrite it");
  return false;
}

void Context::Progress(int percent) {
  if (!progress_visible_) return;
  percent = std::clamp(percent, 0, 100);
  if (percent == last_percent_) return;
  last_percent_ = percent;
  constexpr int kWidth = 40;
  const int filled = percent * kWidth / 100;
  err_ << '\r' << '[' << std::string(static_cast<size_t>(filled), '#')
       << std::string(static_cast<size_t>(kWidth - filled), ' ') << "] " << percent << '%';
  if (percent == 100) err_ << '\n';
  err_.flush();
}

namespace {

void PrintHelp(std::ostream& out) {
  out << "Usage: qlx [-q] [-y] COMMAND [ARGUMENTS]\n"
         "       qlx --help | --version\n\n"
         "Dictation sound files on the command line.\n\n"
         "Options:\n"
         "  -q         quiet: no progress bar and no notes\n"
         "  -y         overwrite existing output files\n"
         "  --help     show this text\n"
         "  --version  show the version\n\n"
         "Commands:\n";
  for (const Command& c : Commands()) {
    std::string head = std::string(c.name) + " " + std::string(c.arguments);
    out << "  " << head;
    if (head.size() < 30)
      out << std::string(30 - head.size(), ' ');
    else
      out << "\n" << std::string(32, ' ');
    out << c.summary << '\n';
  }
  out << "\nExit status: 0 success, 1 wrong usage, 2 processing failed.\n";
}

const Command* FindCommand(std::string_view name) {
  for (const Command& c : Commands()) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

}  // namespace

int Run(std::span<const std::string> args, std::ostream& out, std::ostream& err, bool err_is_terminal) {
  GlobalOptions options;
  size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      PrintHelp(out);
      return kExitOk;
    }
    if (a == "--version") {
      out << "qlx " << QLX_VERSION << '\n';
      return kExitOk;
    }
    if (a == "-q") {
      options.quiet = true;
    } else if (a == "-y") {
      options.overwrite = true;
    } else if (!a.empty() && a[0] == '-') {
      Context ctx(out, err, options, false);
      return ctx.Usage("unknown option '" + a + "'");
    } else {
      break;
    }
  }
  Context ctx(out, err, options, err_is_terminal);
  if (i == args.size()) return ctx.Usage("no command given");
  const Command* command = FindCommand(args[i]);
  if (command == nullptr) return ctx.Usage("unknown command '" + args[i] + "'");
  try {
    return command->run(ctx, args.subspan(i + 1));
  } catch (const std::exception& e) {
    return ctx.Fail("", std::string("internal error: ") + e.what());
  } catch (...) {
    return ctx.Fail("", "internal error");
  }
}

}  // namespace qlx
