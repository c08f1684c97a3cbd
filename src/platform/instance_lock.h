// One running copy: a lock on a file that the operating system lets go of when the process ends,
// however it ends (a program killed with kill -9 or from the task manager leaves no stale lock).
// flock on Linux, LockFileEx on Windows.
#pragma once

#include <cstdint>

enum InstanceLockResult { INSTANCE_LOCK_HELD = 1, INSTANCE_LOCK_TAKEN = 0, INSTANCE_LOCK_FAILED = -1 };

class InstanceLock {
  public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // Locks the file at gbkPath (made when missing): HELD, kept until this object goes away; TAKEN
    // when another holder has it; FAILED when the file cannot be made or locked at all.
    InstanceLockResult acquire(const char *gbkPath);

  private:
    intptr_t handle_ = -1;
};
