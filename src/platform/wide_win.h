// Conversions between the program's narrow texts and the wide (UTF-16) texts of the W API, inside the
// Windows files of the platform layer. Both are strict: a text that does not convert whole fails.
#pragma once

#include <cstring>
#include <string>
#include <windows.h>

// The code page of the program's texts: GB18030 (54936), GBK's superset that holds every Unicode
// character. A system without it (Wine 8 has no 54936) gets GBK (936), whose bytes GB18030 shares:
// there characters outside GBK are dropped as they were before.
inline constexpr UINT GB18030_CODE_PAGE = 54936;
inline constexpr UINT GBK_CODE_PAGE = 936;
[[nodiscard]] UINT platform_text_code_page();

// Decodes length bytes in codePage (platform_text_code_page(), CP_UTF8) into wide. false when they are
// not valid text in that code page (a broken character, a character cut off at the end).
[[nodiscard]] bool wide_from(UINT codePage, const char *text, size_t length, std::wstring &wide);

// Encodes a wide text into codePage. false when a character has no exact form there.
[[nodiscard]] bool wide_to(UINT codePage, const wchar_t *wide, size_t units, std::string &out);

// A wide path as the program's path with "/" separators: itself when the program's code page holds
// every character of it, else its short form (C:/Users/FRANOI~1/...), which names the same file in
// ASCII. false when neither exists (the path is then unknown: no guess is made).
[[nodiscard]] bool gbk_path_from_wide(const wchar_t *wide, size_t units, std::string &gbk);

// A path of the program in the wide form the W API takes: GB18030 whatever the system's code page is.
[[nodiscard]] inline bool wide_path(const char *gbkPath, std::wstring &wide) {
    return gbkPath != nullptr && gbkPath[0] != '\0' &&
           wide_from(platform_text_code_page(), gbkPath, strlen(gbkPath), wide);
}
