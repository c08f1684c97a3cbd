/*
 * Holds the single-instance lock as an open descriptor under flock; closing it in the destructor
 * lets the lock go.
 */
#include "platform/instance_lock.h"

#include "platform/fs.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

InstanceLock::~InstanceLock() {
    if (handle_ >= 0) close(static_cast<int>(handle_));
}

InstanceLockResult InstanceLock::acquire(const char *gbkPath) {
    if (handle_ >= 0) return INSTANCE_LOCK_HELD;
    char native[4 * PATH_MAX_GBK + 8];
    if (!platform_native_path(gbkPath, native, sizeof native)) return INSTANCE_LOCK_FAILED;
    // O_CLOEXEC keeps the descriptor out of programs started later, which would otherwise hold the
    // lock on.
    int fd = open(native, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return INSTANCE_LOCK_FAILED;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, as close may change errno.
        int error = errno;
        close(fd);
        return error == EWOULDBLOCK ? INSTANCE_LOCK_TAKEN : INSTANCE_LOCK_FAILED;
    }
    handle_ = fd;
    return INSTANCE_LOCK_HELD;
}
