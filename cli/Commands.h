// The subcommands of `lanxi`. Each takes the whole argv (argv[1] is the
// subcommand's name) and returns the exit status.
//
// Exit status, for every subcommand: 0 all done; 1 something failed (each
// failure named on stderr, the rest done); 2 a usage error or a save
// directory that does not exist (nothing written).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/ScanMode.h"
#include "run/FileSteps.h"
#include "run/RunFileList.h"

namespace lanxi::cli {

inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Prints "lanxi: message" and the usage on stderr; returns kExitUsage.
int UsageError(const std::string& message);

// The options that every run-like subcommand shares.
struct RunOptions {
    std::string out;  // empty: not given (the current folder, or print)
    // Whether a run without --out prints its results instead of saving them.
    bool printWithoutOut = false;
    std::string interval = "0";
    std::string jobs;                   // empty: one per core
    std::vector<std::string> operands;  // files, or the directory of a scan
    // Excel mode: the sheet's text is written in UTF-8 instead of code page 936.
    bool sheetTextUtf8 = false;
    // A walk also selects documents (--documents): in email or mobile mode
    // those the extractors read, in excel mode .ods workbooks.
    bool documents = false;
    bool quiet = false;      // -q: no summary line
    std::string report;      // --report FILE; empty: none
    std::string filesFrom;   // --files-from FILE: names one a line
    std::string files0From;  // --files0-from FILE: names ended by NUL
    // merge only: every input is already a merge's result (--sorted).
    bool sorted = false;

    // Whether an option of a run over files was given (merge takes none).
    bool HasRunOnlyOptions() const {
        return !out.empty() || interval != "0" || !jobs.empty() || documents || quiet ||
               !report.empty() || !filesFrom.empty() || !files0From.empty();
    }
};

// Parses argv[first..] as "--out DIR", "--interval MS", "-j N" (also "-jN",
// "--jobs N"), "--documents", "-q", "--report FILE", "--files-from FILE",
// "--files0-from FILE", "--sorted" (merge only) and operands; "-h"/"--help" prints the help of
// argv[1] and ends; `extra` names the options beyond those (for example "--mode") and where each
// one's value lands. Returns an exit status when parsing ends the program.
struct ExtraOption {
    const char* name;
    std::string* value;
};
int ParseRunOptions(int argc, char** argv, int first, RunOptions& options,
                    const std::vector<ExtraOption>& extra = {});

// Takes the value of "--encoding" (empty: not given) into `options`; only
// Excel mode has the option. Returns an exit status when it ends the program.
int ApplyEncoding(const std::string& encoding, ScanMode mode, RunOptions& options);

class ConsoleView;

// Checks the save directory, then calls `run` with a console view in `mode`,
// prints the summary line (none with -q), writes the --report; returns the
// exit status (1 when a file failed, or the report). Without --out and with
// options.printWithoutOut, results are printed on stdout instead, and the
// summary goes to stderr when that is a terminal.
// `run` is given the view to run with (the console view, or one that notes
// the --report lines on its way there) and the console view itself.
using ConsoleRun = std::function<RunSummary(WorkState&, RunView&, ConsoleView&)>;
int RunInConsole(ScanMode mode, const RunOptions& options, const ConsoleRun& run);

// RunInConsole over RunFileList(files), names the user gave: "-" reads
// standard input, and a named pipe or device is read as a stream.
int RunFilesCommand(const std::vector<std::string>& files, ScanMode mode, const RunOptions& options,
                    const RunSteps& steps);

// The file steps of every mode, the Excel one included, working on as many
// files at once as the options say (one per core by default); email and
// mobile read documents as their text.
RunSteps StepsFor(const RunOptions& options);

int EmailCommand(int argc, char** argv);
int MobileCommand(int argc, char** argv);
int ExcelCommand(int argc, char** argv);
int ScanCommand(int argc, char** argv);
int MergeCommand(int argc, char** argv);

}  // namespace lanxi::cli
