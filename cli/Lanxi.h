// The `lanxi` command: the engine's runs from a terminal.
//
// Exit status: 0 all files done; 1 some file failed (each named on stderr),
// or standard output could not be written (StandardOutput.h); 2 a usage
// error, a save directory that does not exist, or no standard output at
// all (nothing written).
#pragma once

namespace lanxi::cli {

int Main(int argc, char** argv);

}  // namespace lanxi::cli
