// Conversions between the program's narrow texts and the wide (UTF-16) texts of the W API, inside the
// Windows files of the platform layer. Both are strict: a text that does not convert whole fails.
#pragma once

#include <cstring>
#include <string>
#include <windows.h>

// Decodes length bytes in codePage (936 for GBK, CP_UTF8) into wide. false when they are not valid
// text in that code page (a broken double-byte character, a character cut off at the end).
[[nodiscard]] bool wide_from(UINT codePage, const char *text, size_t length, std::wstring &wide);

// Encodes a wide text into codePage. false when a character has no exact form there.
[[nodiscard]] bool wide_to(UINT codePage, const wchar_t *wide, size_t units, std::string &out);

// A wide path as the program's GBK path with "/" separators: itself when GBK holds every character of
// it, else its short form (C:/Users/FRANOI~1/...), which names the same file in ASCII. false when
// neither exists (the path is then unknown: no guess is made).
[[nodiscard]] bool gbk_path_from_wide(const wchar_t *wide, size_t units, std::string &gbk);

// A GBK path in the wide form the W API takes: code page 936 whatever the system's code page is.
[[nodiscard]] inline bool wide_path(const char *gbkPath, std::wstring &wide) {
    return gbkPath != nullptr && gbkPath[0] != '\0' && wide_from(936, gbkPath, strlen(gbkPath), wide);
}
