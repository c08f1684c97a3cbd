/*
 * Walks the text line by line and hands each line to a parser that consumes its view from the
 * front, so every step sees only what the step before left over. A line either yields a complete
 * path or leaves the result so far untouched. Whether the folder exists is not checked.
 */
#include "app/user_dirs.h"

namespace {

void skip_blanks(std::string_view &line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
}

bool take(std::string_view &line, std::string_view word) {
    if (line.substr(0, word.size()) != word) return false;
    line.remove_prefix(word.size());
    return true;
}

// The path of one line that sets XDG_DESKTOP_DIR in a form that counts; false for any other line.
bool desktop_of_line(std::string_view line, std::string_view home, std::string &path) {
    skip_blanks(line);
    if (!take(line, "XDG_DESKTOP_DIR")) return false;
    skip_blanks(line);
    if (!take(line, "=")) return false;
    skip_blanks(line);
    if (!take(line, "\"")) return false;
    std::string out;
    if (take(line, "$HOME")) {
        // An empty home refuses the line, since "$HOME/x" would otherwise turn into "/x", a folder
        // under the root.
        if (home.empty() || line.empty() || (line.front() != '/' && line.front() != '"'))
            return false; // $HOMEX
        out.assign(home);
    } else if (line.empty() || line.front() != '/') {
        return false; // a relative path: the format has none
    }
    bool closed = false;
    while (!line.empty() && !closed) {
        char c = line.front();
        line.remove_prefix(1);
        if (c == '"') {
            closed = true;
        } else if (c == '\\' && !line.empty()) {
            out += line.front();
            line.remove_prefix(1);
        } else {
            out += c;
        }
    }
    if (!closed) return false;
    // Stops at one byte so that the root stays "/", while "/data/desk//" becomes "/data/desk".
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    if (out.empty()) return false;
    path = out;
    return true;
}

} // namespace

std::string user_dirs_desktop(std::string_view fileText, std::string_view home) {
    std::string path;
    while (!fileText.empty()) {
        size_t end = fileText.find('\n');
        std::string_view line = fileText.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string found;
        if (desktop_of_line(line, home, found)) path = found;
        // A last line without a line break consumes all the rest, which ends the loop.
        fileText.remove_prefix(end == std::string_view::npos ? fileText.size() : end + 1);
    }
    return path;
}
