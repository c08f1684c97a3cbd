#include "platform/fs.h"

#include "platform/temp_name.h"
#include "platform/wide_win.h"

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <sys/stat.h>

// Every call goes through the wide (W) API: the program's paths are decoded as GB18030 (code page
// 54936) whatever the system's code page is, so a folder named 红色 is 红色 on an English Windows too. Paths
// stay below MAX_PATH (the program forms at most 259 GBK bytes, never more UTF-16 units), so no
// "\\?\" prefix is needed. The program's separator "/" is one that the W API takes as it is.

namespace {

constexpr size_t WINDOWS_NAME_MAX = 255; // UTF-16 units of one name

bool is_separator(wchar_t c) {
    return c == L'/' || c == L'\\';
}

size_t longest_name(const std::wstring &path) {
    size_t longest = 0;
    size_t current = 0;
    for (wchar_t c : path) {
        current = is_separator(c) ? 0 : current + 1;
        if (current > longest) longest = current;
    }
    return longest;
}

// The wide form of a GBK path within the limits of the W API, or false.
bool native(const char *gbkPath, std::wstring &wide) {
    return wide_path(gbkPath, wide) && wide.size() < MAX_PATH && longest_name(wide) <= WINDOWS_NAME_MAX;
}

DWORD attributes_of(const char *gbkPath) {
    std::wstring path;
    return native(gbkPath, path) ? GetFileAttributesW(path.c_str()) : INVALID_FILE_ATTRIBUTES;
}

bool is_folder(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The folder part of a wide path with its closing separator (empty when it has none).
std::wstring folder_of(const std::wstring &path) {
    size_t at = path.find_last_of(L"/\\");
    return at == std::wstring::npos ? std::wstring() : path.substr(0, at + 1);
}

// Length of the folder part of a GBK path up to and with its last separator, "/" or "\\" (0 when it
// has none). The second byte of a double-byte character may be 0x5C and is passed over with it.
size_t gbk_folder_length(const char *gbkPath) {
    size_t folder = 0;
    for (size_t at = 0; gbkPath[at] != '\0'; at++) {
        unsigned char c = static_cast<unsigned char>(gbkPath[at]);
        if (c >= 0x81 && c <= 0xFE && gbkPath[at + 1] != '\0') {
            at++;
        } else if (c == '/' || c == '\\') {
            folder = at + 1;
        }
    }
    return folder;
}

} // namespace

int platform_native_path(const char *gbkPath, char *out, int outSize) {
    if (gbkPath == nullptr || out == nullptr || outSize <= 0) return 0;
    out[0] = '\0';
    std::wstring wide;
    std::string text;
    if (!native(gbkPath, wide) || !wide_to(CP_UTF8, wide.c_str(), wide.size(), text)) return 0;
    if (text.size() + 1 > static_cast<size_t>(outSize)) return 0;
    memcpy(out, text.c_str(), text.size() + 1);
    return 1;
}

FILE *platform_fopen(const char *gbkPath, const char *mode) {
    std::wstring path;
    std::wstring wideMode;
    if (!native(gbkPath, path) || mode == nullptr || !wide_from(CP_UTF8, mode, strlen(mode), wideMode))
        return nullptr;
    return _wfopen(path.c_str(), wideMode.c_str());
}

int platform_mkdir(const char *gbkPath) {
    std::wstring path;
    return native(gbkPath, path) && CreateDirectoryW(path.c_str(), nullptr) ? 1 : 0;
}

int platform_is_directory(const char *gbkPath) {
    return is_folder(attributes_of(gbkPath)) ? 1 : 0;
}

int platform_can_create_file(const char *gbkPath) {
    std::wstring path;
    if (!native(gbkPath, path) || is_folder(GetFileAttributesW(path.c_str()))) return 0;
    std::wstring folder = folder_of(path);
    return is_folder(GetFileAttributesW(folder.empty() ? L"." : folder.c_str())) ? 1 : 0;
}

int platform_exists(const char *gbkPath) {
    return attributes_of(gbkPath) != INVALID_FILE_ATTRIBUTES ? 1 : 0;
}

int platform_make_executable(const char *gbkPath) {
    // Windows has no execute right to give: an existing file is as runnable as it will get.
    return platform_exists(gbkPath);
}

int platform_keep_private(const char *gbkPath) {
    return platform_exists(gbkPath);
}

int platform_remove(const char *gbkPath) {
    std::wstring path;
    return native(gbkPath, path) && DeleteFileW(path.c_str()) ? 1 : 0;
}

int platform_remove_empty_folder(const char *gbkPath) {
    std::wstring path;
    return native(gbkPath, path) && RemoveDirectoryW(path.c_str()) ? 1 : 0;
}

int platform_rename(const char *gbkFrom, const char *gbkTo) {
    std::wstring from;
    std::wstring to;
    if (!native(gbkFrom, from) || !native(gbkTo, to)) return 0;
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) ? 1 : 0;
}

int64_t platform_file_size(const char *gbkPath) {
    std::wstring path;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!native(gbkPath, path) || !GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return -1;
    return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

int platform_executable_path(char *out, int outSize) {
    if (out == nullptr || outSize <= 0) return 0;
    wchar_t buffer[32768];
    DWORD units = GetModuleFileNameW(nullptr, buffer, sizeof buffer / sizeof buffer[0]);
    if (units == 0 || units >= sizeof buffer / sizeof buffer[0]) return 0;
    std::string gbk;
    if (!gbk_path_from_wide(buffer, units, gbk)) return 0;
    if (gbk.size() + 1 > static_cast<size_t>(outSize)) return 0;
    memcpy(out, gbk.c_str(), gbk.size() + 1);
    return 1;
}

FILE *platform_create_temp_file(const char *gbkNear, std::string &gbkPath) {
    if (gbkNear == nullptr) return nullptr;
    std::string folder(gbkNear, gbk_folder_length(gbkNear));
    for (int tries = 0; tries < 100; tries++) {
        std::string candidate = folder + temp_file_name(GetCurrentProcessId());
        std::wstring path;
        if (!native(candidate.c_str(), path)) return nullptr;
        int fd = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                        _S_IREAD | _S_IWRITE);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return nullptr;
        }
        FILE *file = _fdopen(fd, "wb");
        if (file == nullptr) {
            _close(fd);
            _wremove(path.c_str());
            return nullptr;
        }
        gbkPath = candidate;
        return file;
    }
    return nullptr;
}

namespace {

bool process_running(unsigned long processId) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(processId));
    if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER; // no such process
    DWORD code = 0;
    bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

} // namespace

int platform_remove_stale_temp_files(const char *gbkFolder) {
    std::wstring folder;
    if (!native(gbkFolder, folder)) return 0;
    if (!folder.empty() && !is_separator(folder.back())) folder += L'\\';
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L".tmp-*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    int removed = 0;
    do {
        // The program's temporary names are ASCII: any other character rules the name out.
        std::string name;
        for (const wchar_t *c = found.cFileName; *c != L'\0' && *c < 0x80; c++)
            name += static_cast<char>(*c);
        unsigned long owner = 0;
        if (name.size() != wcslen(found.cFileName) || !temp_file_owner(name.c_str(), owner) ||
            (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || process_running(owner))
            continue;
        if (DeleteFileW((folder + found.cFileName).c_str())) removed++;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return removed;
}

int platform_is_stored_as_named(const char *gbkPath) {
    std::wstring path;
    if (!native(gbkPath, path)) return 0;
    size_t cut = path.find_last_of(L"\\/");
    std::wstring name = cut == std::wstring::npos ? path : path.substr(cut + 1);
    if (name.empty() || name.find_first_of(L"*?") != std::wstring::npos) return 0;
    // The search answers with the name as the folder stores it, whatever spelling found it.
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    FindClose(search);
    return name == found.cFileName ? 1 : 0;
}

std::vector<std::string> platform_folder_file_names(const char *gbkFolder) {
    std::vector<std::string> names;
    std::wstring folder;
    if (!native(gbkFolder, folder)) return names;
    if (!folder.empty() && !is_separator(folder.back())) folder += L'\\';
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        std::string name;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            wide_to(platform_text_code_page(), found.cFileName, wcslen(found.cFileName), name))
            names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}
