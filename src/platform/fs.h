// The file-system calls of the program. Paths come in as GBK text, the program's own encoding, and
// are converted to the operating system's names here (UTF-8 on Linux), so that a folder named 红色
// shows as 红色 in every file manager. Nothing outside src/platform/ calls the operating system.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// The separator between folder and file names in the program's paths.
inline constexpr char PATH_SEPARATOR = '/';
inline constexpr const char *PATH_SEPARATOR_TEXT = "/";

// Longest GBK path the program forms (a 260-byte buffer holds it with its terminating zero).
inline constexpr int PATH_MAX_GBK = 259;

// Whether the system's own file-name rules apply: names it reserves for devices (CON, NUL, COM1...)
// and names that end with a dot or a space, which Windows opens as the device or strips.
#ifdef _WIN32
inline constexpr bool PLATFORM_WINDOWS_NAMES = true;
#else
inline constexpr bool PLATFORM_WINDOWS_NAMES = false;
#endif

// Longest file or folder name the file system takes, in bytes of its system form (UTF-8 on Linux).
// Windows counts 255 UTF-16 units instead, which a name cut to 255 UTF-8 bytes always fits; the
// program cuts names by the UTF-8 rule everywhere (under Wine the files land on a Linux file system).
inline constexpr int PLATFORM_NAME_MAX = 255;

// Converts a GBK path to the operating system's form into out (capacity outSize, terminated). On
// Windows that form is UTF-16 (a name at most 255 units, a path below MAX_PATH) and out holds its
// UTF-8 text.
// Returns 0 when the path cannot be represented: the converted form does not fit, one of its names is
// longer than the file system allows, or it contains a "." or ".." name that the GBK text did not
// plainly have (a broken double-byte character can otherwise turn into a separator or dots).
[[nodiscard]] int platform_native_path(const char *gbkPath, char *out, int outSize);

// Opens a file with a C library mode ("rb", "wb", "ab"). Null when it cannot be opened.
[[nodiscard]] FILE *platform_fopen(const char *gbkPath, const char *mode);

// Creates a new, empty file with a short name of its own (".tmp-<pid>-<counter>-<random>") in the
// folder of gbkNear (the part before its last separator; the current folder when it has none) and
// opens it for writing as "wb" would. The name is never one that is already taken: the file is made
// exclusively, and a taken name is passed over for another, so concurrent callers never share one.
// Stores the new file's GBK path in gbkPath. Null when no file could be made there.
[[nodiscard]] FILE *platform_create_temp_file(const char *gbkNear, std::string &gbkPath);

// Owner of an open file: closes it when it goes out of scope. A caller that must know whether the
// last buffered bytes reached the disk closes it itself: fclose(file.release()).
struct PlatformFileCloser {
    void operator()(FILE *file) const { fclose(file); }
};
using PlatformFile = std::unique_ptr<FILE, PlatformFileCloser>;

// 1 when a file could be created (or replaced) under this name: its system form fits the limits of
// platform_native_path, its folder exists, and the name itself is not a folder.
[[nodiscard]] int platform_can_create_file(const char *gbkPath);

// Creates one folder (its parent must exist). 1 on success, 0 otherwise (also when it exists).
int platform_mkdir(const char *gbkPath);

// Makes the folder and the folders above it that are missing. 1 when it exists afterwards.
int platform_make_folders(const char *gbkPath);

// 1 when the path names an existing folder.
[[nodiscard]] int platform_is_directory(const char *gbkPath);

// Lets only the owner read, write (and for a folder, enter) the file or folder: the rights of the
// group and of others are taken away. 1 on success. On Windows the user's own profile folders are
// private already: 1 when the path exists.
int platform_keep_private(const char *gbkPath);

// 1 when the path's last part is stored in its folder under exactly that name, byte for byte; 0 when
// the folder holds it only under another spelling (another case on a file system that ignores case, a
// long name reached through its 8.3 short form on Windows) or not at all. A path that opens another
// name's file or folder is told apart from one that opens its own.
[[nodiscard]] int platform_is_stored_as_named(const char *gbkPath);

// 1 when the path names an existing file or folder.
[[nodiscard]] int platform_exists(const char *gbkPath);

// Lets the file's readers run it too (a desktop launcher must be executable to be trusted). 1 on
// success.
int platform_make_executable(const char *gbkPath);

// Removes a file. 1 on success.
int platform_remove(const char *gbkPath);

// Removes an empty folder. 1 on success; 0 otherwise (also when it holds anything).
int platform_remove_empty_folder(const char *gbkPath);

// Renames a file, replacing any file of the new name. 1 on success.
[[nodiscard]] int platform_rename(const char *gbkFrom, const char *gbkTo);

// Removes the temporary files (platform_create_temp_file) in a folder whose process has ended: what a
// program killed while writing them left behind. Files of running processes, this one included, stay.
// Returns how many were removed.
int platform_remove_stale_temp_files(const char *gbkFolder);

// The names (GBK) of the files in a folder, folders and names the program's texts cannot hold left
// out; empty when the folder cannot be read.
std::vector<std::string> platform_folder_file_names(const char *gbkFolder);

// Size of a file in bytes, or -1 when it cannot be read.
[[nodiscard]] int64_t platform_file_size(const char *gbkPath);

// Full path of the running executable (GBK), or 0 when it cannot be found.
[[nodiscard]] int platform_executable_path(char *out, int outSize);
