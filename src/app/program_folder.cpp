/*
 * Cuts paths as plain text; only finding the running executable asks the platform.
 */
#include "app/program_folder.h"

#include "platform/fs.h"

std::string program_folder_of(const std::string &executablePath) {
    size_t cut = executablePath.rfind(PATH_SEPARATOR);
    if (cut == std::string::npos) return ".";
    // "C:\a.exe" has cut 2 after a ':', so three characters stay, "C:\"; "/usr/x" has cut 4 and
    // gives "/usr".
    bool root = cut == 0 || executablePath[cut - 1] == ':';
    return executablePath.substr(0, root ? cut + 1 : cut);
}

std::string program_folder() {
    char executable[PATH_MAX_GBK + 1];
    if (!platform_executable_path(executable, sizeof executable)) return "";
    std::string folder = program_folder_of(executable);
    // "." means a path without a separator, which would name the current folder.
    return folder == "." ? "" : folder;
}

bool program_folder_in_archive(const std::string &folder) {
    return folder.find('$') != std::string::npos && folder.find("\\Temp\\") != std::string::npos;
}
