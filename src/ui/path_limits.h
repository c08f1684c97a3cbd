// The path rules of the file and folder dialogs: every path of the program fits a 260-byte buffer, so
// a dialog refuses a chosen path whose GBK form is longer than PATH_MAX_GBK bytes (a Chinese character
// takes two, an emoji or a rare character four) and tells the user why and what to do, in bytes.
#pragma once

#include <string>

// The message for a chosen file path (GBK) that the program cannot handle, or "" when it can: first
// its folder part (the text before the last separator) is checked, then the whole path.
std::string save_path_refusal(const std::string &gbkPath);

// The message for a chosen download folder (GBK) longer than the program can handle, or "".
std::string folder_path_refusal(const std::string &gbkFolder);

// The folder browser's message for a typed folder that does not exist.
std::string missing_folder_message(const std::string &gbkTyped);

// Caption of the three messages (a function, so that the text is GBK whatever a caller's literals are).
const char *path_message_caption();
