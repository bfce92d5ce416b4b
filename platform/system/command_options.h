// A program's command line split into options and operands by the system's
// getopt_long, as GNU tools split theirs: options may stand anywhere among
// the operands, long ones may be abbreviated while unambiguous and take their
// value as "--name=value" or as the next word, short ones may be clustered
// ("-qy"), and "--" ends the options (every later word is an operand, even
// one that begins with a dash). A lone "-" is an operand.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct CommandOption {
  std::string_view name;  // the long name, without the dashes
  char short_name = 0;    // 0 when it has none
  bool takes_value = false;
};

struct ParsedOption {
  std::size_t option;  // index into the option table
  std::string value;   // empty for an option without a value
};

struct ParsedCommandLine {
  enum class Error {
    kNone,
    kUnknownOption,   // not in the table, or an ambiguous abbreviation
    kMissingValue,    // an option that takes a value came last
    kUnexpectedValue  // "--name=value" for an option that takes none
  };
  std::vector<ParsedOption> options;  // in the order given
  std::vector<std::string> operands;  // in the order given
  Error error = Error::kNone;
  std::string offending;  // the option word that caused `error`, as written
};

// Splits `args` (without the program name) against `options`. Stops at the
// first error; never throws for any input. Safe from any thread (calls are
// serialised: getopt_long keeps its state in globals).
ParsedCommandLine ParseCommandLine(std::span<const std::string> args, std::span<const CommandOption> options);

}  // namespace platform
