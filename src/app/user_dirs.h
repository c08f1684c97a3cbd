// The desktop folder that the user's desktop names: freedesktop.org's user-dirs.dirs, the file that
// xdg-user-dirs writes (a Chinese desktop names ~/桌面 there, an English one ~/Desktop). Each line
// is shell-like, KEY="VALUE", and only two forms of value count: "$HOME/..." (or "$HOME" alone)
// and an absolute "/...". Inside the quotes a backslash takes the next byte as it is. Comments (#),
// blank lines, other keys and lines of any other form are passed over; of several lines for the
// desktop the last one counts.
#pragma once

#include <string>
#include <string_view>

// The folder that XDG_DESKTOP_DIR names in the text of a user-dirs.dirs file, with $HOME replaced by
// home and without a separator at its end; "" when no line names it in a form that counts. Texts
// are the system's bytes (UTF-8 on Linux), taken as they are.
std::string user_dirs_desktop(std::string_view fileText, std::string_view home);
