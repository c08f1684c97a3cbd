// The window's edge between the program's GBK texts and the UTF-16 texts of the W API. Code page 936
// is named outright, so the window reads and writes the same bytes whatever the system's code page.
#pragma once

#include <string>
#include <string_view>

// GBK to UTF-16. A byte that is not part of a GBK character becomes U+FFFD (the window shows it as
// a mark rather than losing the rest of the text).
std::wstring wide_from_gbk(std::string_view gbk);

// UTF-16 to GBK. Characters that GBK cannot hold (an emoji, a lone surrogate) are dropped, as the
// program drops them everywhere else when text enters it.
std::string gbk_from_wide(std::wstring_view wide);

// Paths: the program writes its paths with "/" (platform/fs.h), the shell wants "\\". The separators
// are turned round in the UTF-16 form, where no GBK byte can be mistaken for one.
std::wstring wide_path_from_gbk(std::string_view gbkPath);
std::string gbk_path_from_wide(std::wstring_view widePath);
