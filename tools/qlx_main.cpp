/*
 * Runs the command line without the program name and returns its exit status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/cli.h"
#include "tools/terminal.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return qlx::Run(args, std::cout, std::cerr, qlx::StandardErrorIsTerminal());
}
