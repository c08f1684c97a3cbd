// The window's edge between the program's GB18030 texts and the UTF-16 texts of the W API. Code page
// 54936 is named outright, so the window reads and writes the same bytes whatever the system's code
// page, and every character typed or pasted into the window reaches the program.
#pragma once

#include <string>
#include <string_view>

// GB18030 to UTF-16. A byte that is not part of a character becomes U+FFFD (the window shows it as
// a mark rather than losing the rest of the text).
std::wstring wide_from_gbk(std::string_view gbk);

// UTF-16 to GB18030. Only a lone surrogate, which is no character, is dropped.
std::string gbk_from_wide(std::wstring_view wide);

// Paths: the program writes its paths with "/" (platform/fs.h), the shell wants "\\". The separators
// are turned round in the UTF-16 form, where no byte of a character can be mistaken for one.
std::wstring wide_path_from_gbk(std::string_view gbkPath);
std::string gbk_path_from_wide(std::wstring_view widePath);
