/*
 * Builds the tab-separated --report file. ReportingView sits between a run and the console view,
 * forwards every call, and records one entry per file from memo lines, panel updates and failure
 * marks. CheckReportPath runs before any file is processed, so an unusable path is refused early.
 * At the end, WriteReport appends to pipes, devices and the program's own output, and writes other
 * paths through AtomicFileWriter.
 */
#include "RunReport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "PrintableText.h"
#include "base/AtomicFile.h"
#include "base/IoError.h"
#include "base/UniqueFd.h"
#include "run/StatusTexts.h"

namespace lanxi::cli {
namespace {

constexpr const char* kReportWriteFailed = "无法写入报告文件";

std::string Failure(const std::string& path, const std::string& reason) {
    return PrintableText(path) + ": " + reason;
}

// A pipe, a device, or this program's own standard output or error (as
// /dev/stderr names it, a file when redirected): written into, never replaced.
bool WrittenInto(const std::string& path) {
    struct stat st {};
    // A path that does not exist is not written into, because it will be created.
    if (::stat(path.c_str(), &st) != 0) return false;
    if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) return true;
    for (int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat own {};
        // Compares device and inode, so /dev/stdout redirected to a regular file is appended to
        // rather than replaced.
        if (::fstat(fd, &own) == 0 && own.st_dev == st.st_dev && own.st_ino == st.st_ino) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Escapes keep each line at exactly four fields. The backslash itself is escaped, so a name
// holding a backslash followed by "t" becomes "\\t" and cannot be read as a tab.
std::string ReportField(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (char c : field) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string ReportingView::Lines() const {
    std::string lines;
    for (const Entry& entry : entries_) {
        const bool failed = !entry.failure.empty();
        // The result field is "-" when the file failed or nothing was saved. The count stays "0"
        // unless an ItemCount update arrived.
        lines += ReportField(entry.path) + '\t' +
                 (failed || entry.result.empty() ? "-" : ReportField(entry.result)) + '\t' +
                 entry.count + '\t' + (failed ? ReportField(entry.failure) : "ok") + '\n';
    }
    return lines;
}

void ReportingView::ClearMemos() {
    // A new run's file indices count from here, so index 0 maps to entries_[runStart_]. SIZE_MAX
    // means no file is current.
    runStart_ = entries_.size();
    current_ = SIZE_MAX;
    shown_.ClearMemos();
}

void ReportingView::AppendMemoLine(const std::string& path) {
    // Each memo line adds one entry with count "0" and no result or failure. Later updates fill
    // these in.
    entries_.push_back({path, {}, "0", {}});
    shown_.AppendMemoLine(path);
}

void ReportingView::MarkFileFailed(std::int32_t index, const std::string& reason) {
    const std::size_t at = runStart_ + static_cast<std::size_t>(index);
    // An index outside the recorded entries is skipped for the report but still forwarded to the
    // console.
    if (at < entries_.size()) entries_[at].failure = reason;
    shown_.MarkFileFailed(index, reason);
}

ReportingView::Entry* ReportingView::Current() {
    return current_ < entries_.size() ? &entries_[current_] : nullptr;
}

void ReportingView::SetPanel(Panel panel, const std::string& text) {
    if (panel == Panel::FileNumber) {
        // The file number is 1-based. With runStart_ 10, the text "3" selects entries_[12], and
        // empty text clears the selection.
        current_ =
            text.empty() ? SIZE_MAX : runStart_ + std::strtoul(text.c_str(), nullptr, 10) - 1;
    } else if (Entry* entry = Current(); entry != nullptr && !text.empty()) {
        const std::string_view savedTo = texts::kSavedTo;
        if (panel == Panel::ItemCount) entry->count = text;
        if (panel == Panel::Message && text.starts_with(savedTo)) {
            // The saved path is whatever follows the kSavedTo prefix in the message.
            entry->result = text.substr(savedTo.size());
        }
    }
    shown_.SetPanel(panel, text);
}

std::string CheckReportPath(const std::string& path) {
    if (WrittenInto(path)) return {};
    struct stat st {};
    // Only a non-empty regular file is refused, so an existing empty file may be reused.
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        return Failure(path, "报告文件已存在且不为空，为免覆盖其内容，请换一个名字或先删除它");
    }
    try {
        // Checks the folder and the place now; nothing is made before a first write.
        const AtomicFileWriter check(path, kReportWriteFailed);
    } catch (const IoError& error) {
        return Failure(path, error.what());
    }
    return {};
}

std::string WriteReport(const std::string& path, std::string_view lines) {
    try {
        if (WrittenInto(path)) {
            // O_APPEND writes at the end. O_NOCTTY keeps a terminal device from becoming the
            // controlling terminal.
            const UniqueFd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY));
            if (!fd) ThrowIoError(kReportWriteFailed, errno);
            // Loops until everything is written, because write may take only part of the lines. A
            // write interrupted by a signal is retried.
            while (!lines.empty()) {
                const ssize_t put = ::write(fd.get(), lines.data(), lines.size());
                if (put < 0 && errno == EINTR) continue;
                if (put < 0) ThrowIoError(kReportWriteFailed, errno);
                lines.remove_prefix(static_cast<std::size_t>(put));
            }
            return {};
        }
        // The path is checked again at write time, because it may have changed during the run.
        if (std::string problem = CheckReportPath(path); !problem.empty()) return problem;
        AtomicFileWriter writer(path, kReportWriteFailed);
        writer.Write(lines);
        writer.Commit();
        return {};
    } catch (const IoError& error) {
        return Failure(path, error.what());
    }
}

}  // namespace lanxi::cli
