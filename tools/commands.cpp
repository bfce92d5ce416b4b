// The table of qlx's subcommands. Each command is a function in its own file.
#include "tools/commands.h"
#include "tools/cli.h"

namespace qlx {

std::span<const Command> Commands() {
  static const Command kCommands[] = {
      {"dictate", "OUT.wav [--from WAV] [--seconds N] [--insert|--overwrite] [--realtime] [--events]",
       "record a dictation through the audio control on the simulated drivers", RunDictate},
      {"selfcheck", "", "check that the tool can work on this machine", RunSelfCheck},
      {"info", "FILE", "show the format, length, headers and markers of a DSS or WAV file", RunInfo},
      {"registry", "[KEY]", "print the registry store, or the KEY below its root (HKCU\\...), as text",
       RunRegistry},
      {"check", "[--json] FILE",
       "run the sound quality check on a WAV or DSS file; exit 0 pass, 3 fail, 2 not checked, 1 wrong usage",
       RunCheck},
  };
  return kCommands;
}

}  // namespace qlx
