#include "app/desktop_launcher.h"

#include "app/user_dirs.h"
#include "app/version.h"
#include "platform/env.h"
#include "platform/fs.h"
#include "text/charset.h"

namespace {

// Environment values are the system's bytes (UTF-8); the program's paths are GBK.
bool env_as_gbk(const char *name, std::string &out) {
    std::string value;
    if (!platform_getenv(name, value) || value.empty()) return false;
    out = utf8_to_gbk_or_same(value);
    return true;
}

// The Exec line takes arguments split at spaces, with a set of reserved characters that only a
// double-quoted argument may hold; inside quotes " ` $ \ are escaped with a backslash. The whole
// value is then a string of the entry format, where a backslash itself is written twice, and a
// percent sign is a field code unless doubled.
std::string exec_argument(const std::string &path) {
    static const char *const reserved = " \t\n\"'\\><~|&;$*?#()`=";
    bool quote = path.find_first_of(reserved) != std::string::npos;
    std::string out;
    if (quote) out += '"';
    for (char c : path) {
        if (c == '%') {
            out += "%%";
        } else if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) {
            out += "\\\\";
            out += c == '\\' ? "\\\\" : std::string(1, c);
        } else {
            out += c;
        }
    }
    if (quote) out += '"';
    return out;
}

// The text of the user's user-dirs.dirs ($XDG_CONFIG_HOME, else ~/.config), "" when there is none. A
// real one is a few hundred bytes; more than USER_DIRS_MAX is not such a file.
std::string user_dirs_text(const std::string &home) {
    constexpr size_t USER_DIRS_MAX = 64 * 1024;
    std::string config;
    if (!platform_getenv("XDG_CONFIG_HOME", config) || config.empty())
        config = home + PATH_SEPARATOR_TEXT + ".config";
    std::string path = utf8_to_gbk_or_same(config + PATH_SEPARATOR_TEXT + "user-dirs.dirs");
    FILE *file = platform_fopen(path.c_str(), "rb");
    if (file == nullptr) return std::string();
    std::string text(USER_DIRS_MAX + 1, '\0');
    text.resize(fread(text.data(), 1, text.size(), file));
    fclose(file);
    return text.size() > USER_DIRS_MAX ? std::string() : text;
}

} // namespace

std::string desktop_folder() {
    std::string folder;
    if (env_as_gbk("XDG_DESKTOP_DIR", folder)) return folder;
    std::string home;
    if (!platform_getenv("HOME", home) || home.empty()) return std::string();
    while (home.size() > 1 && home.back() == PATH_SEPARATOR)
        home.pop_back();
    std::string named = user_dirs_desktop(user_dirs_text(home), home);
    return utf8_to_gbk_or_same(named.empty() ? home + PATH_SEPARATOR_TEXT + "Desktop" : named);
}

std::string desktop_launcher_text(const char *executablePath) {
    std::string path = gbk_to_utf8_or_same(executablePath);
    std::string text = "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += std::string("Name=") + PRODUCT_TITLE + "\n";
    text += "Exec=" + exec_argument(path) + "\n";
    text += "Terminal=false\n";
    return text;
}

int desktop_launcher_write(const char *launcherPath, const char *executablePath) {
    if (launcherPath == nullptr || executablePath == nullptr || launcherPath[0] == '\0' ||
        executablePath[0] == '\0')
        return 0;
    std::string text = desktop_launcher_text(executablePath);
    FILE *file = platform_fopen(launcherPath, "wb");
    if (file == nullptr) return 0;
    bool written = fwrite(text.data(), 1, text.size(), file) == text.size();
    // A launcher cut short by a full disk would start nothing: it counts as not made.
    if (fclose(file) != 0) written = false;
    return written && platform_make_executable(launcherPath) ? 1 : 0;
}
