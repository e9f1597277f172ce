// Runs the real `lanxi` binary as a child process, its output captured, and
// never waits for ever: a call that hangs is killed and reported as such, so
// that a regression fails the test instead of blocking the suite.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestFiles.h"

namespace lanxi::testing {

struct Outcome {
    static constexpr int kHung = -2;
    int status = -1;  // the exit status; -1 when ended by a signal, kHung when killed
    int signal = 0;   // the signal that ended it
    std::string out;
    std::string err;
};

struct ProcessOptions {
    std::chrono::milliseconds limit{60000};
    // When set, this signal is sent after `signalAfter`.
    int signal = 0;
    std::chrono::milliseconds signalAfter{0};
    std::string input = "/dev/null";  // the file standard input reads
    // Standard input is a pipe that `input` is copied into, as `cat input |` does.
    bool inputThroughPipe = false;
    // When set, the child may open at most this many descriptors (RLIMIT_NOFILE).
    rlim_t openFiles = 0;
    // The file standard output writes (such as /dev/full); empty: captured.
    std::string output = "";
    bool outputClosed = false;           // started with no standard output at all
    const char* program = LANXI_BINARY;  // a copy of it elsewhere, say
};

// Copies the file `path` into a pipe that becomes standard input.
inline void PipeIntoStandardInput(const std::string& path) {
    int ends[2];
    if (::pipe(ends) != 0) ::_exit(127);
    if (::fork() == 0) {
        ::close(ends[0]);
        const int in = ::open(path.c_str(), O_RDONLY);
        char buffer[65536];
        for (ssize_t got; (got = ::read(in, buffer, sizeof buffer)) > 0;) {
            for (ssize_t put = 0; put < got;) {
                const ssize_t n = ::write(ends[1], buffer + put, static_cast<size_t>(got - put));
                if (n <= 0) ::_exit(1);
                put += n;
            }
        }
        ::_exit(0);
    }
    ::close(ends[1]);
    ::dup2(ends[0], 0);
    ::close(ends[0]);
}

inline Outcome RunLanxi(const std::vector<std::string>& args, const std::string& cwd,
                        const ProcessOptions& options = {}) {
    TempDir capture;
    const std::string outPath = capture / "out";
    const std::string errPath = capture / "err";
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(cwd.c_str()) != 0) ::_exit(127);
        const std::string& outTarget = options.output.empty() ? outPath : options.output;
        int out = ::open(outTarget.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (options.inputThroughPipe) {
            PipeIntoStandardInput(options.input);
        } else {
            ::dup2(::open(options.input.c_str(), O_RDONLY), 0);
        }
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (options.openFiles != 0) {
            // Only the three standard descriptors count against the limit.
            for (int fd = 3; fd < 1024; ++fd) ::close(fd);
            const rlimit limit{options.openFiles, options.openFiles};
            if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(127);
        }
        if (options.outputClosed) ::close(1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(options.program));
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(options.program, argv.data());
        ::_exit(127);
    }
    const auto start = std::chrono::steady_clock::now();
    bool signalled = false;
    bool hung = false;
    int wstatus = 0;
    while (::waitpid(pid, &wstatus, WNOHANG) == 0) {
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (options.signal != 0 && !signalled && elapsed >= options.signalAfter) {
            ::kill(pid, options.signal);
            signalled = true;
        }
        if (elapsed >= options.limit) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &wstatus, 0);
            hung = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Outcome outcome;
    if (hung) {
        outcome.status = Outcome::kHung;
    } else if (WIFEXITED(wstatus)) {
        outcome.status = WEXITSTATUS(wstatus);
    } else if (WIFSIGNALED(wstatus)) {
        outcome.signal = WTERMSIG(wstatus);
    }
    // A signal sent at once may end the child before it made them.
    if (Exists(outPath)) outcome.out = ReadFile(outPath);
    if (Exists(errPath)) outcome.err = ReadFile(errPath);
    return outcome;
}

// A socket's entry at `path` (it stays after the socket is closed).
inline void MakeSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) throw std::runtime_error("path too long: " + path);
    path.copy(address.sun_path, path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("cannot make a socket at " + path);
    }
    ::close(fd);
}

// Every regular file under `dir` with its bytes, and every other entry with
// its kind: equal snapshots mean nothing was lost, changed or left behind.
inline std::map<std::string, std::string> Snapshot(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        const std::string path = entry.path().string();
        if (entry.is_symlink()) {
            files[path] = "link to " + std::filesystem::read_symlink(entry.path()).string();
        } else if (entry.is_regular_file()) {
            files[path] = ReadFile(path);
        } else {
            files[path] = entry.is_directory() ? "folder" : "special";
        }
    }
    return files;
}

}  // namespace lanxi::testing
