#include "win32/wide_text.h"

#include <windows.h>

namespace {

constexpr UINT GBK_CODE_PAGE = 936;

// Encodes units whole into GBK when every one of them has an exact GBK form; false otherwise.
bool encode_exact(const wchar_t *units, int count, std::string &out) {
    BOOL usedDefault = FALSE;
    int bytes = WideCharToMultiByte(GBK_CODE_PAGE, WC_NO_BEST_FIT_CHARS, units, count, nullptr, 0, nullptr,
                                    &usedDefault);
    if (bytes <= 0 || usedDefault) return false;
    size_t at = out.size();
    out.resize(at + static_cast<size_t>(bytes));
    WideCharToMultiByte(GBK_CODE_PAGE, WC_NO_BEST_FIT_CHARS, units, count, out.data() + at, bytes, nullptr,
                        &usedDefault);
    return !usedDefault;
}

} // namespace

std::wstring wide_from_gbk(std::string_view gbk) {
    if (gbk.empty()) return std::wstring();
    int size = static_cast<int>(gbk.size());
    int units = MultiByteToWideChar(GBK_CODE_PAGE, 0, gbk.data(), size, nullptr, 0);
    if (units <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(GBK_CODE_PAGE, 0, gbk.data(), size, wide.data(), units);
    return wide;
}

std::string gbk_from_wide(std::wstring_view wide) {
    std::string out;
    if (wide.empty()) return out;
    if (encode_exact(wide.data(), static_cast<int>(wide.size()), out)) return out;
    // Some character has no GBK form: encode character by character (a surrogate pair together) and
    // leave out the ones that do not convert.
    out.clear();
    for (size_t i = 0; i < wide.size();) {
        bool pair = IS_HIGH_SURROGATE(wide[i]) && i + 1 < wide.size() && IS_LOW_SURROGATE(wide[i + 1]);
        int count = pair ? 2 : 1;
        size_t before = out.size();
        if (!encode_exact(wide.data() + i, count, out)) out.resize(before);
        i += static_cast<size_t>(count);
    }
    return out;
}

std::wstring wide_path_from_gbk(std::string_view gbkPath) {
    std::wstring wide = wide_from_gbk(gbkPath);
    for (wchar_t &unit : wide)
        if (unit == L'/') unit = L'\\';
    return wide;
}

std::string gbk_path_from_wide(std::wstring_view widePath) {
    std::wstring wide(widePath);
    for (wchar_t &unit : wide)
        if (unit == L'\\') unit = L'/';
    return gbk_from_wide(wide);
}
