#include "platform/wide_win.h"

UINT platform_text_code_page() {
    static const UINT codePage = IsValidCodePage(GB18030_CODE_PAGE) ? GB18030_CODE_PAGE : GBK_CODE_PAGE;
    return codePage;
}

namespace {

// Code page 54936 (GB18030) takes no flags either way: MB_ERR_INVALID_CHARS and WC_NO_BEST_FIT_CHARS
// make the calls fail outright there. Its conversions are checked by converting back instead: GB18030
// has exactly one form for every Unicode character, so valid input comes back byte for byte, and a
// byte that is not text (read as U+FFFD) or a lone surrogate (written as "?") does not.
bool checked_by_converting_back(UINT codePage) {
    return codePage == GB18030_CODE_PAGE || codePage == GBK_CODE_PAGE;
}

DWORD decode_flags(UINT codePage) {
    return codePage == GB18030_CODE_PAGE ? 0 : MB_ERR_INVALID_CHARS;
}

bool decode(UINT codePage, const char *text, int size, std::wstring &wide) {
    int units = MultiByteToWideChar(codePage, decode_flags(codePage), text, size, nullptr, 0);
    if (units <= 0) return false;
    wide.resize(static_cast<size_t>(units));
    return MultiByteToWideChar(codePage, decode_flags(codePage), text, size, wide.data(), units) == units;
}

bool encode(UINT codePage, const wchar_t *wide, int size, std::string &out) {
    // CP_UTF8 takes no default-character arguments; it fails on a lone surrogate instead.
    DWORD flags = codePage == CP_UTF8             ? WC_ERR_INVALID_CHARS
                  : codePage == GB18030_CODE_PAGE ? 0
                                                  : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL *used = codePage == CP_UTF8 || codePage == GB18030_CODE_PAGE ? nullptr : &usedDefault;
    int bytes = WideCharToMultiByte(codePage, flags, wide, size, nullptr, 0, nullptr, used);
    if (bytes <= 0 || usedDefault) return false;
    out.resize(static_cast<size_t>(bytes));
    return WideCharToMultiByte(codePage, flags, wide, size, out.data(), bytes, nullptr, used) == bytes &&
           !usedDefault;
}

} // namespace

bool wide_from(UINT codePage, const char *text, size_t length, std::wstring &wide) {
    wide.clear();
    if (length == 0) return true;
    if (length > 0x7fffffff) return false;
    int size = static_cast<int>(length);
    if (!decode(codePage, text, size, wide)) return false;
    if (!checked_by_converting_back(codePage)) return true;
    std::string back;
    return encode(codePage, wide.data(), static_cast<int>(wide.size()), back) && back.size() == length &&
           back.compare(0, length, text, length) == 0;
}

bool wide_to(UINT codePage, const wchar_t *wide, size_t units, std::string &out) {
    out.clear();
    if (units == 0) return true;
    if (units > 0x3fffffff) return false;
    int size = static_cast<int>(units);
    if (!encode(codePage, wide, size, out)) return false;
    if (!checked_by_converting_back(codePage)) return true;
    std::wstring back;
    return decode(codePage, out.data(), static_cast<int>(out.size()), back) && back.size() == units &&
           back.compare(0, units, wide, units) == 0;
}

namespace {

// The program's paths use "/"; turning the separators round before the GBK form keeps a double-byte
// character whose second byte is 0x5C ("\") intact.
bool gbk_with_slashes(std::wstring path, std::string &gbk) {
    for (wchar_t &unit : path)
        if (unit == L'\\') unit = L'/';
    return wide_to(platform_text_code_page(), path.data(), path.size(), gbk);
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
