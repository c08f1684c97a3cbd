/*
 * Checks how user_dirs_desktop finds the desktop folder in the text of a user-dirs.dirs file, with
 * the text and the home folder both passed in as strings, and gives an empty string when no line
 * can be used.
 */
#include "app/user_dirs.h"

#include <gtest/gtest.h>

namespace {

// Texts of user-dirs.dirs as xdg-user-dirs writes them and as hands may leave them, with home /home/u.
TEST(UserDirs, DesktopFolderOfTheFile) {
    // A line that breaks the format is skipped and does not undo an earlier result: "/a" followed
    // by an unquoted b stays "/a". A later good line replaces it, so "/a" followed by "$HOME/b"
    // gives "/home/u/b".
    struct Case {
        const char *name, *text, *desktop;
    } cases[] = {
        {"no file", "", ""},
        {"a Chinese desktop",
         "# This file is written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/桌面\"\n"
         u8"XDG_DOWNLOAD_DIR=\"$HOME/下载\"\n",
         u8"/home/u/桌面"},
        {"spaces inside the quotes and a closing separator", "XDG_DESKTOP_DIR=\"$HOME/My Desktop/\"\n",
         "/home/u/My Desktop"},
        {"blanks around the parts, $HOME alone", "  XDG_DESKTOP_DIR = \"$HOME\"", "/home/u"},
        {"an absolute path", "XDG_DESKTOP_DIR=\"/srv/desk\"\n", "/srv/desk"},
        {"escaped quote and backslash", "XDG_DESKTOP_DIR=\"$HOME/a\\\"b\\\\c\"\n", "/home/u/a\"b\\c"},
        {"line ends of CR LF", "XDG_DESKTOP_DIR=\"$HOME/Desk\"\r\n", "/home/u/Desk"},
        {"only another folder named", "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", ""},
        {"a key that only begins like it", "XDG_DESKTOP_DIRS=\"/x\"\n", ""},
        {"a commented line", "# XDG_DESKTOP_DIR=\"/x\"\n", ""},
        {"unquoted", "XDG_DESKTOP_DIR=$HOME/Desktop\n", ""},
        {"no closing quote", "XDG_DESKTOP_DIR=\"$HOME/Desktop\n", ""},
        {"no equals sign", "XDG_DESKTOP_DIR \"$HOME/Desktop\"\n", ""},
        {"a relative path, which the format has not", "XDG_DESKTOP_DIR=\"Desktop\"\n", ""},
        {"another variable than $HOME", "XDG_DESKTOP_DIR=\"$HOMEDIR/x\"\n", ""},
        {"the last line that counts wins", "XDG_DESKTOP_DIR=\"/a\"\nXDG_DESKTOP_DIR=\"$HOME/b\"\n",
         "/home/u/b"},
        {"a broken line after a good one changes nothing", "XDG_DESKTOP_DIR=\"/a\"\nXDG_DESKTOP_DIR=b\n",
         "/a"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(user_dirs_desktop(c.text, "/home/u"), c.desktop) << c.name;
    // Putting an empty home in place of $HOME would turn "$HOME/d" into "/d", an absolute path to
    // an unrelated folder, so the expected answer is empty.
    EXPECT_EQ(user_dirs_desktop("XDG_DESKTOP_DIR=\"$HOME/d\"", ""), "") << "no home to put in";
}

} // namespace
