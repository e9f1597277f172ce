#include "UnnamedFile.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "AtomicFile.h"

namespace lanxi {

std::string TemporaryFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

int OpenUnnamedFile(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    std::string name = folder + "/" + kTempFilePrefix + "XXXXXX";
    sigset_t all, previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &previous);
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    const int err = errno;
    if (named >= 0) ::unlink(name.c_str());
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = err;
    return named;
}

}  // namespace lanxi
