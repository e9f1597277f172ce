// The `lanxi` command: the engine's runs from a terminal.
//
// Exit status: 0 all files done; 1 some file failed (each named on stderr);
// 2 a usage error or a save directory that does not exist (nothing written).
#pragma once

namespace lanxi::cli {

int Main(int argc, char** argv);

}  // namespace lanxi::cli
