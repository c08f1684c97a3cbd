// Owner of a POSIX file descriptor inside the platform layer: closes it when it goes out of scope,
// unless it was released to the caller. Every early return of a function that opened one then
// closes it exactly once.
#pragma once

#include <unistd.h>

class PosixFd {
  public:
    explicit PosixFd(int fd) : fd_(fd) {}
    ~PosixFd() {
        if (fd_ >= 0) close(fd_);
    }
    PosixFd(const PosixFd &) = delete;
    PosixFd &operator=(const PosixFd &) = delete;

    int get() const { return fd_; }
    // Hands the descriptor over; the owner then holds nothing.
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};
