// The table of qlx's subcommands. Each command is a function in its own file;
// a new command is a row here (its name, operands, summary, option table,
// operand count and entry function), and gets its --help and the option
// parsing from the row.
#include "tools/commands.h"
#include "tools/cli.h"

namespace qlx {

std::span<const Command> Commands() {
  static const Command kCommands[] = {
      {"dictate", "OUT.wav", "record a dictation through the audio control on the simulated drivers",
       kDictateOptions, 1, 1, RunDictate},
      {"selfcheck", "", "check that the tool can work on this machine", {}, 0, 0, RunSelfCheck},
      {"info",
       "FILE",
       "show the format, length, headers and markers of a DSS, WAV, MP3 or WMA file",
       {},
       1,
       1,
       RunInfo},
      {"registry",
       "[KEY]",
       "print the registry store, or the KEY below its root (HKCU\\...), as text",
       {},
       0,
       1,
       RunRegistry},
      {"check", "FILE",
       "run the sound quality check on a WAV or DSS file; exit 0 pass, 3 fail, 2 not checked, 1 wrong usage",
       kCheckOptions, 1, 1, RunCheck},
      {"copy", "SRC DST", "copy a sound file safely: complete and verified by its CRC-32, or no copy",
       kCopyOptions, 2, 2, RunCopy},
      {"delete",
       "FILE",
       "delete a sound file safely: emptied under a scratch name, then removed",
       {},
       1,
       1,
       RunDelete},
      {"pack", "FILE [OUT]", "pack a file into a compressed container (default FILE.zrd)", {}, 1, 2, RunPack},
      {"unpack",
       "CONTAINER [FOLDER]",
       "unpack a compressed container into FOLDER (default: the container's) under its stored name",
       {},
       1,
       2,
       RunUnpack},
  };
  return kCommands;
}

}  // namespace qlx
