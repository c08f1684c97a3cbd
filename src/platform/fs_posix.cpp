/*
 * Serves the program's file calls on a POSIX system, where paths arrive in GBK and the disk is
 * addressed in UTF-8. A caller's path goes through native(), which asks platform_native_path for
 * the UTF-8 form and yields an empty string on refusal; the calls test for that before they touch
 * the disk. Names coming back, from the executable's link or a folder listing, are converted the
 * other way. Temporary files tie two calls together: one asks for a name made with its process id,
 * the other reads the id from a name and deletes the file once that process is gone.
 */
#include "platform/fs.h"

#include "platform/charset.h"
#include "platform/posix_fd.h"
#include "platform/temp_name.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Counts the names of a path that are exactly "." or "..".
int count_dot_names(const char *path) {
    // For "./a/.." the names are ".", "a" and "..", so the count is 2. A closing "/" leaves p on
    // the terminator, which ends the loop without counting an empty name.
    int count = 0;
    const char *p = path;
    while (*p != '\0') {
        const char *end = strchr(p, '/');
        size_t len = end ? static_cast<size_t>(end - p) : strlen(p);
        if ((len == 1 && p[0] == '.') || (len == 2 && p[0] == '.' && p[1] == '.')) count++;
        if (end == nullptr) break;
        p = end + 1;
    }
    return count;
}

// Counts bytes, not characters, because NAME_MAX limits bytes: "ab/cde" gives 3. A name of 100
// Chinese characters is 200 bytes in GBK but 300 in UTF-8, so the converted path is the one to
// measure.
int longest_name(const char *path) {
    int longest = 0;
    int current = 0;
    for (const char *p = path; *p != '\0'; p++) {
        current = (*p == '/') ? 0 : current + 1;
        if (current > longest) longest = current;
    }
    return longest;
}

// The folder part of a path with its closing separator ("" when it has none). A "/" byte is never
// the second byte of a GBK character, so in GBK as in UTF-8 the last one ends the folder part.
std::string folder_of(const char *path) {
    // "a/b.txt" gives "a/", so a file name can be appended to the result directly.
    const char *slash = strrchr(path, PATH_SEPARATOR);
    return slash != nullptr ? std::string(path, static_cast<size_t>(slash - path) + 1) : std::string();
}

// Native form of a GBK path, or an empty string when it cannot be represented.
std::string native(const char *gbkPath) {
    // PATH_MAX counts the terminator, and platform_native_path refuses anything longer, so the
    // buffer holds whatever it accepts. A null path also ends as an empty string.
    char buffer[PATH_MAX];
    if (!platform_native_path(gbkPath, buffer, sizeof buffer)) return std::string();
    return std::string(buffer);
}

} // namespace

int platform_native_path(const char *gbkPath, char *out, int outSize) {
    if (gbkPath == nullptr || out == nullptr || outSize <= 0) return 0;
    // From here on a refusal leaves an empty string in out, not the caller's old bytes.
    out[0] = '\0';
    std::string converted;
    if (!platform_charset_convert_string(PLATFORM_TEXT_CHARSET, "UTF-8", gbkPath, strlen(gbkPath), converted))
        return 0;
    // The 1 is the terminator: an outSize of 4 takes at most 3 bytes of path.
    if (converted.size() + 1 > static_cast<size_t>(outSize) || converted.size() + 1 > PATH_MAX) return 0;
    if (longest_name(converted.c_str()) > NAME_MAX) return 0;
    // Dropped bytes of a broken double-byte character must not create a separator or a dot name.
    if (count_dot_names(converted.c_str()) != count_dot_names(gbkPath)) return 0;
    // "/" is never part of a double-byte character, so the raw byte counts of both forms can be
    // compared. A difference means the conversion changed the folder structure, and the path would
    // name another place.
    if (std::count(converted.begin(), converted.end(), '/') !=
        std::count(gbkPath, gbkPath + strlen(gbkPath), '/'))
        return 0;
    memcpy(out, converted.c_str(), converted.size() + 1);
    return 1;
}

FILE *platform_fopen(const char *gbkPath, const char *mode) {
    std::string path = native(gbkPath);
    if (path.empty()) return nullptr;
    return fopen(path.c_str(), mode);
}

// The process's umask takes rights away from 0777. A folder that already exists gives 0, which is
// why platform_make_folders asks platform_is_directory afterwards and does not rely on this
// result.
int platform_mkdir(const char *gbkPath) {
    std::string path = native(gbkPath);
    if (path.empty()) return 0;
    return mkdir(path.c_str(), 0777) == 0 ? 1 : 0;
}

// stat follows symbolic links, so a link to a folder counts as a folder.
int platform_is_directory(const char *gbkPath) {
    std::string path = native(gbkPath);
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0) return 0;
    return S_ISDIR(st.st_mode) ? 1 : 0;
}

// Creates nothing: the path must not be a folder, and the folder it lies in must exist. An
// existing regular file passes too. A bare "a.txt" has no folder part, so the current folder "."
// is looked at.
int platform_can_create_file(const char *gbkPath) {
    std::string path = native(gbkPath);
    struct stat st;
    if (path.empty() || (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) return 0;
    std::string folder = folder_of(path.c_str());
    return stat(folder.empty() ? "." : folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}

// A symbolic link whose target is gone counts as missing, since stat looks at the target.
int platform_exists(const char *gbkPath) {
    std::string path = native(gbkPath);
    struct stat st;
    return (!path.empty() && stat(path.c_str(), &st) == 0) ? 1 : 0;
}

int platform_make_executable(const char *gbkPath) {
    std::string path = native(gbkPath);
    struct stat info;
    if (path.empty() || stat(path.c_str(), &info) != 0) return 0;
    // Execute rights go to whoever may read it: owner always, group and others as they read.
    mode_t mode = info.st_mode | S_IXUSR;
    // Mode 0640 becomes 0750: the owner's bit was added above, the group reads and so may execute,
    // others get nothing.
    if (mode & S_IRGRP) mode |= S_IXGRP;
    if (mode & S_IROTH) mode |= S_IXOTH;
    // st_mode also carries the file type; the mask keeps just the permission bits.
    return chmod(path.c_str(), mode & 07777) == 0 ? 1 : 0;
}

// Takes rights away and adds none: 0644 becomes 0600 and 0755 becomes 0700.
int platform_keep_private(const char *gbkPath) {
    std::string path = native(gbkPath);
    struct stat info;
    if (path.empty() || stat(path.c_str(), &info) != 0) return 0;
    return chmod(path.c_str(), info.st_mode & 0700) == 0 ? 1 : 0;
}

int platform_remove(const char *gbkPath) {
    std::string path = native(gbkPath);
    if (path.empty()) return 0;
    return unlink(path.c_str()) == 0 ? 1 : 0;
}

int platform_remove_empty_folder(const char *gbkPath) {
    std::string path = native(gbkPath);
    if (path.empty()) return 0;
    return rmdir(path.c_str()) == 0 ? 1 : 0;
}

// An existing file at the target is replaced in one step, so other programs see either the old or
// the new one. A move to another file system fails and gives 0.
int platform_rename(const char *gbkFrom, const char *gbkTo) {
    std::string from = native(gbkFrom);
    std::string to = native(gbkTo);
    if (from.empty() || to.empty()) return 0;
    return rename(from.c_str(), to.c_str()) == 0 ? 1 : 0;
}

// An empty file gives 0, so failure needs -1. Folders, devices and other things that are not
// regular files give -1 as well.
int64_t platform_file_size(const char *gbkPath) {
    std::string path = native(gbkPath);
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<int64_t>(st.st_size);
}

int platform_executable_path(char *out, int outSize) {
    if (out == nullptr || outSize <= 0) return 0;
    char buffer[PATH_MAX];
    // readlink writes no terminator; the byte held back here is where the next lines put it.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return 0;
    buffer[n] = '\0';
    std::string gbk;
    if (!platform_charset_convert_string("UTF-8", PLATFORM_TEXT_CHARSET, buffer, static_cast<size_t>(n), gbk))
        return 0;
    if (gbk.size() + 1 > static_cast<size_t>(outSize)) return 0;
    memcpy(out, gbk.c_str(), gbk.size() + 1);
    return 1;
}

// The file is made in the folder of gbkNear, so it can later be renamed onto a file there without
// crossing file systems. gbkPath is set on success only. The caller owns the stream and the file
// on disk.
FILE *platform_create_temp_file(const char *gbkNear, std::string &gbkPath) {
    if (gbkNear == nullptr) return nullptr;
    std::string folder = folder_of(gbkNear);
    for (int tries = 0; tries < 100; tries++) {
        std::string candidate = folder + temp_file_name(static_cast<unsigned long>(getpid()));
        std::string path = native(candidate.c_str());
        if (path.empty()) return nullptr;
        // O_EXCL makes open fail when the name exists, even as a symbolic link, so no other file
        // is opened or overwritten. Only that case is worth another name; other errors end the
        // attempts.
        PosixFd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (fd.get() < 0) {
            if (errno == EEXIST) continue;
            return nullptr;
        }
        FILE *file = fdopen(fd.get(), "wb");
        if (file == nullptr) {
            // The file already exists on disk and must go. The descriptor is still fd's, which
            // closes it on return.
            unlink(path.c_str());
            return nullptr;
        }
        fd.release(); // the stream owns it now
        gbkPath = candidate;
        return file;
    }
    return nullptr;
}

namespace {

bool process_running(unsigned long processId) {
    // kill treats 0 and negative numbers as process groups. An id above INT_MAX could turn
    // negative in the cast, so both are ruled out and count as not running.
    if (processId == 0 || processId > static_cast<unsigned long>(INT_MAX)) return false;
    // Signal 0 sends nothing and just tests for the process. EPERM means that it exists but
    // belongs to another user.
    return kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM;
}

} // namespace

// Returns the number of files deleted. If a dead owner's id has since gone to another process, the
// file stays until a later call.
int platform_remove_stale_temp_files(const char *gbkFolder) {
    std::string folder = native(gbkFolder);
    if (folder.empty()) return 0;
    std::unique_ptr<DIR, int (*)(DIR *)> dir(opendir(folder.c_str()), closedir);
    if (!dir) return 0;
    int removed = 0;
    while (const dirent *entry = readdir(dir.get())) {
        unsigned long owner = 0;
        if (!temp_file_owner(entry->d_name, owner) || process_running(owner)) continue;
        // Deletes relative to the open folder, so no path has to be built. With flag 0 a subfolder
        // is not removed, and a failed deletion is not counted.
        if (unlinkat(dirfd(dir.get()), entry->d_name, 0) == 0) removed++;
    }
    return removed;
}

// Reads the folder's own entries, because on a file system that ignores case stat would find
// "a.txt" under "A.TXT" too. "dir/a.txt" is split into "dir" and "a.txt", and the name must match
// byte for byte.
int platform_is_stored_as_named(const char *gbkPath) {
    std::string path = native(gbkPath);
    size_t slash = path.rfind('/');
    if (path.empty() || slash == std::string::npos || slash + 1 == path.size()) return 0;
    std::string name = path.substr(slash + 1);
    // For "/a.txt" the part before the slash is empty, so the root is named outright.
    std::unique_ptr<DIR, int (*)(DIR *)> dir(opendir(slash == 0 ? "/" : path.substr(0, slash).c_str()),
                                             closedir);
    if (!dir) return 0;
    while (const dirent *entry = readdir(dir.get())) {
        if (name == entry->d_name) return 1;
    }
    return 0;
}

// Names come in the order readdir gives them, unsorted. An empty list can mean an empty folder or
// one that could not be opened.
std::vector<std::string> platform_folder_file_names(const char *gbkFolder) {
    std::vector<std::string> names;
    std::string folder = native(gbkFolder);
    if (folder.empty()) return names;
    std::unique_ptr<DIR, int (*)(DIR *)> dir(opendir(folder.c_str()), closedir);
    if (!dir) return names;
    while (const dirent *entry = readdir(dir.get())) {
        struct stat info {};
        // Symbolic links are not followed and so are left out, as are "." and "..", which are
        // folders.
        if (fstatat(dirfd(dir.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode))
            continue;
        std::string name;
        // A name that cannot be converted to the program's charset is skipped, as the caller could
        // not open it by that name.
        if (platform_charset_convert_string("UTF-8", PLATFORM_TEXT_CHARSET, entry->d_name,
                                            strlen(entry->d_name), name))
            names.push_back(name);
    }
    return names;
}
