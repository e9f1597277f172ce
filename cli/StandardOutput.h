// Standard output, where results and final lines go. Every write is checked
// and the stream is flushed and closed at the end, so that a full disk, a
// full device or a broken pipe is an error, never a success with part of
// the results lost. Used by one thread at a time.
#pragma once

#include <string>
#include <string_view>

namespace lanxi::cli {

// Writes `bytes` to standard output. After a write failed, nothing more is
// written (the failure is told once, by FinishStandardOutput).
void PrintResult(std::string_view bytes);
// `line` and a line feed.
void PrintResultLine(std::string_view line);

// Hands what was written so far to standard output (a failure is noted as a
// write's), for what comes after it by another way: a terminal's progress
// line, a report written to /dev/stdout.
void FlushResults();

// Flushes and closes standard output. Returns `status`, or, when a write
// failed, kExitFailed after "lanxi: 无法写到标准输出：<reason>" on stderr.
int FinishStandardOutput(int status);

}  // namespace lanxi::cli
