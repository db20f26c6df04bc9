#pragma once

#include <csignal>
#include <sys/resource.h>

// While it lives no file of the process may grow beyond `bytes`: a write takes what fits
// and the next one fails, as on a disk that fills up half-way through a save. Keep the
// scope small; the test's own log must not be written meanwhile.
class FullDisk
{
public:
    explicit FullDisk(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FullDisk() { setrlimit(RLIMIT_FSIZE, &saved_); }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit saved_{};
};
