// Turning outside text (an item's title, a colour name) into one plain file or folder name, and the
// name an item's folder gets. Pure functions over the program's GB18030 texts: the download worker names its
// folders and files with them, and the add step uses the folder name to refuse an item that would share a
// folder with an earlier one.
#pragma once

#include "platform/fs.h"

#include <cstddef>
#include <string>

// How a name came to differ from its text beyond the ordinary cleaning (the "-" that file_name_sanitize
// puts for "/", ":", a space and the like): bits, for telling the user which name was used instead.
enum FileNameChange : unsigned {
    NAME_UNCHANGED = 0,
    NAME_REPLACED = 1u << 0, // a character the system's names cannot hold (a broken one, or one without a
                             // mapping) became "-"
    NAME_RESERVED = 1u << 1, // a name the system reserves (CON, NUL, COM1...), dots or spaces at its end, or
                             // a name of dots only was changed
    NAME_CUT = 1u << 2,      // cut to the file system's name limit
};

// The rules names are made under: the system's own unless a caller (a test) names others.
struct FileNameRules {
    bool windows = PLATFORM_WINDOWS_NAMES; // file_name_avoid_reserved's windowsRules
    size_t nameMax = PLATFORM_NAME_MAX;    // longest name, in bytes of its system form
};

// Replaces, in place, every byte that a file name must not hold by "-": backslash, "/", ":", "*", "?",
// the double quote, "<", ">", "|", space, every control byte (below 0x20) and 0x7F. A byte 0x81-0xFE
// starts a character that is passed over whole: a double-byte one with the byte after it (whose code
// may be that of a backslash or "|"), a four-byte one (text_character_width) with its three. The
// length stays the same. Returns text.
char *file_name_sanitize(char *text);

// file_name_sanitize, then also "-" for every byte of 0x80 or above that does not begin a GB18030
// character the system's file names can hold (a broken or cut character, or one without a mapping),
// and for a forbidden byte that such a broken character hid. Afterwards no byte of the text can become
// a separator or vanish when the name is converted. The length stays the same. Returns text.
char *file_name_clean(char *text);

// file_name_clean; NAME_REPLACED when it replaced more than file_name_sanitize alone would have, else
// NAME_UNCHANGED.
unsigned file_name_clean_noting(char *text);

// With windowsRules, changes a cleaned name that Windows would not take as it stands, keeping its
// length: a device name it reserves (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9 in any case, alone or
// before an extension) has those letters replaced by "-", and dots or spaces at the end of the name
// become "-" (Windows would strip them and so mix the name up with another). Writing a picture to
// "NUL.jpg" would report it saved while it went nowhere. Without windowsRules the name is unchanged.
// Returns name.
char *file_name_avoid_reserved(char *name, bool windowsRules);

// Cuts a cleaned name, on a character boundary, so that its system form (UTF-8 on Linux) takes at most
// room bytes. true when it was cut.
bool file_name_fit(char *name, size_t room);

// The name of an item's folder for a title, into out (outSize bytes, at least 2): the cleaned title,
// cut to the longest name the file system takes, a title of dots only turned into dashes, and the
// names Windows reserves avoided there. An empty title gives an empty name. Returns how the name
// differs from the title beyond the ordinary cleaning (FileNameChange bits).
unsigned item_folder_name(const char *title, char *out, size_t outSize, const FileNameRules &rules = {});

// true when two titles would give the same item folder: their folder names are equal, and on a
// system whose names ignore case (foldCase), equal but for the case of their letters (ASCII and the
// full-width Latin, Greek and Cyrillic letters of GBK).
bool item_folder_names_clash(const char *titleA, const char *titleB, bool foldCase);

// The key two titles share exactly when their folders clash (item_folder_names_clash): the folder
// name, with its letters' case folded when foldCase.
std::string item_folder_key(const char *title, bool foldCase);
