// The texts of `lanxi --help` and of each subcommand's --help, and the usage
// lines a usage error ends with. The manual page says the same at length:
// an option added here belongs there and in the completions too.
#pragma once

#include <string_view>

namespace lanxi::cli {

// Every subcommand's usage line, for `lanxi --help` and usage errors.
const char* UsageText();
// `lanxi --help`: what each subcommand does, then the usage lines.
const char* ProgramHelp();
// `lanxi SUBCOMMAND --help`; nullptr for a name that is no subcommand.
const char* SubcommandHelp(std::string_view subcommand);

}  // namespace lanxi::cli
