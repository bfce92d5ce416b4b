#include "platform/system/command_options.h"

#include <getopt.h>

#include <mutex>

namespace platform {
namespace {

// Values getopt_long answers for a long option: this base plus its index.
constexpr int kLongBase = 1000;
// What getopt_long answers for an operand when the option text begins with '-'.
constexpr int kOperand = 1;

std::mutex& GetoptMutex() {
  static std::mutex mutex;
  return mutex;
}

// The table index of a getopt_long answer, or -1.
int IndexOf(int answer, std::span<const CommandOption> options) {
  if (answer >= kLongBase && answer < kLongBase + static_cast<int>(options.size())) return answer - kLongBase;
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (options[i].short_name != 0 && options[i].short_name == answer) return static_cast<int>(i);
  }
  return -1;
}

std::string ShortWord(int answer) {
  return std::string("-") + static_cast<char>(answer);
}

}  // namespace

ParsedCommandLine ParseCommandLine(std::span<const std::string> args,
                                   std::span<const CommandOption> options) {
  // "-": operands come back in place, whatever POSIXLY_CORRECT says; ":":
  // a missing value is told apart from an unknown option.
  std::string short_options = "-:";
  std::vector<std::string> names;
  names.reserve(options.size());
  std::vector<option> long_options;
  for (std::size_t i = 0; i < options.size(); ++i) {
    const CommandOption& o = options[i];
    if (o.short_name != 0) {
      short_options += o.short_name;
      if (o.takes_value) short_options += ':';
    }
    names.emplace_back(o.name);
    long_options.push_back({names.back().c_str(), o.takes_value ? required_argument : no_argument, nullptr,
                            kLongBase + static_cast<int>(i)});
  }
  long_options.push_back({nullptr, 0, nullptr, 0});

  std::vector<std::string> words;
  words.reserve(args.size() + 1);
  words.emplace_back("program");
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  ParsedCommandLine parsed;
  std::lock_guard lock(GetoptMutex());
  optind = 0;  // a full reset of getopt_long's state
  opterr = 0;
  for (;;) {
    const int answer = getopt_long(argc, argv.data(), short_options.c_str(), long_options.data(), nullptr);
    if (answer == -1) break;
    if (answer == kOperand) {
      parsed.operands.emplace_back(optarg);
      continue;
    }
    if (answer == '?' || answer == ':') {
      // A long option's word is the one just passed; a short one is named
      // by its letter (it may sit inside a cluster).
      const bool is_long = optopt == 0 || optopt >= kLongBase;
      parsed.offending = is_long ? std::string(argv[optind - 1]) : ShortWord(optopt);
      if (is_long) parsed.offending = parsed.offending.substr(0, parsed.offending.find('='));
      if (answer == ':') {
        parsed.error = ParsedCommandLine::Error::kMissingValue;
      } else if (optopt >= kLongBase) {
        parsed.error = ParsedCommandLine::Error::kUnexpectedValue;
      } else {
        parsed.error = ParsedCommandLine::Error::kUnknownOption;
      }
      return parsed;
    }
    const int index = IndexOf(answer, options);
    if (index < 0) continue;
    parsed.options.push_back({static_cast<std::size_t>(index), optarg != nullptr ? optarg : ""});
  }
  for (int i = optind; i < argc; ++i) parsed.operands.emplace_back(argv[i]);
  return parsed;
}

}  // namespace platform
