#include "platform/wide_win.h"

bool wide_from(UINT codePage, const char *text, size_t length, std::wstring &wide) {
    wide.clear();
    if (length == 0) return true;
    if (length > 0x7fffffff) return false;
    int size = static_cast<int>(length);
    int units = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text, size, nullptr, 0);
    if (units <= 0) return false;
    wide.resize(static_cast<size_t>(units));
    return MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text, size, wide.data(), units) == units;
}

bool wide_to(UINT codePage, const wchar_t *wide, size_t units, std::string &out) {
    out.clear();
    if (units == 0) return true;
    if (units > 0x3fffffff) return false;
    int size = static_cast<int>(units);
    // CP_UTF8 takes no default-character arguments; it fails on a lone surrogate instead.
    DWORD flags = codePage == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL *used = codePage == CP_UTF8 ? nullptr : &usedDefault;
    int bytes = WideCharToMultiByte(codePage, flags, wide, size, nullptr, 0, nullptr, used);
    if (bytes <= 0 || usedDefault) return false;
    out.resize(static_cast<size_t>(bytes));
    return WideCharToMultiByte(codePage, flags, wide, size, out.data(), bytes, nullptr, used) == bytes &&
           !usedDefault;
}

namespace {

// The program's paths use "/"; turning the separators round before the GBK form keeps a double-byte
// character whose second byte is 0x5C ("\") intact.
bool gbk_with_slashes(std::wstring path, std::string &gbk) {
    for (wchar_t &unit : path)
        if (unit == L'\\') unit = L'/';
    return wide_to(936, path.data(), path.size(), gbk);
}

} // namespace

bool gbk_path_from_wide(const wchar_t *wide, size_t units, std::string &gbk) {
    std::wstring path(wide, units);
    if (gbk_with_slashes(path, gbk)) return true;
    // A name GBK cannot hold (C:\Users\François): the short form names the same file in ASCII.
    std::wstring shortForm(32768, L'\0');
    DWORD shortUnits =
        GetShortPathNameW(path.c_str(), shortForm.data(), static_cast<DWORD>(shortForm.size()));
    if (shortUnits == 0 || shortUnits >= shortForm.size()) return false;
    shortForm.resize(shortUnits);
    return gbk_with_slashes(shortForm, gbk);
}
