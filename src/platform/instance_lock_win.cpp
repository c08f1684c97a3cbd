/*
 * Holds the single-instance lock as an open file handle with one locked byte, which the destructor
 * gives up by closing the handle.
 */
#include "platform/instance_lock.h"

#include "platform/wide_win.h"

InstanceLock::~InstanceLock() {
    if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

InstanceLockResult InstanceLock::acquire(const char *gbkPath) {
    if (handle_ != -1) return INSTANCE_LOCK_HELD;
    std::wstring path;
    if (!wide_path(gbkPath, path)) return INSTANCE_LOCK_FAILED;
    // Full sharing lets a second copy open the file too, so that it fails at LockFileEx, where a
    // taken lock can be told from other errors.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return INSTANCE_LOCK_FAILED;
    OVERLAPPED at{};
    // Locks one byte at offset 0, without waiting.
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        DWORD error = GetLastError();
        CloseHandle(file);
        return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? INSTANCE_LOCK_TAKEN
                                                                          : INSTANCE_LOCK_FAILED;
    }
    handle_ = reinterpret_cast<intptr_t>(file);
    return INSTANCE_LOCK_HELD;
}
