#include "win32/wide_text.h"

#include "platform/wide_win.h"

#include <windows.h>

namespace {

// Encodes units whole into GB18030 (code page 54936 takes no conversion flags); false when Windows
// would write a "?" for one of them (a lone surrogate; on a system with GBK only, any character
// outside GBK), which decoding the result again shows.
bool encode_exact(const wchar_t *units, int count, std::string &out) {
    int bytes = WideCharToMultiByte(platform_text_code_page(), 0, units, count, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return false;
    std::string encoded(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(platform_text_code_page(), 0, units, count, encoded.data(), bytes, nullptr, nullptr);
    std::wstring back(static_cast<size_t>(count), L'\0');
    if (MultiByteToWideChar(platform_text_code_page(), 0, encoded.data(), bytes, back.data(), count) !=
            count ||
        back.compare(0, static_cast<size_t>(count), units, static_cast<size_t>(count)) != 0)
        return false;
    out += encoded;
    return true;
}

} // namespace

std::wstring wide_from_gbk(std::string_view gbk) {
    if (gbk.empty()) return std::wstring();
    int size = static_cast<int>(gbk.size());
    int units = MultiByteToWideChar(platform_text_code_page(), 0, gbk.data(), size, nullptr, 0);
    if (units <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(platform_text_code_page(), 0, gbk.data(), size, wide.data(), units);
    return wide;
}

std::string gbk_from_wide(std::wstring_view wide) {
    std::string out;
    if (wide.empty()) return out;
    if (encode_exact(wide.data(), static_cast<int>(wide.size()), out)) return out;
    // Some unit has no form (a lone surrogate): encode character by character (a surrogate pair
    // together) and leave out the ones that do not convert.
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
