#include "platform/env.h"

#include "platform/wide_win.h"

#include <cstdlib>
#include <cstring>

// Environment values are the system's text, which the program takes as UTF-8 (as on Linux): the W
// API's values are converted to and from UTF-8 here.

bool platform_getenv(const char *name, std::string &out) {
    std::wstring wideName;
    if (name == nullptr || !wide_from(CP_UTF8, name, strlen(name), wideName) || wideName.empty())
        return false;
    const wchar_t *value = _wgetenv(wideName.c_str());
    std::string text;
    if (value == nullptr || !wide_to(CP_UTF8, value, wcslen(value), text)) return false;
    out = text;
    return true;
}

int platform_setenv(const char *name, const char *value) {
    std::wstring wideName;
    std::wstring wideValue;
    if (name == nullptr || !wide_from(CP_UTF8, name, strlen(name), wideName) || wideName.empty()) return 0;
    if (value != nullptr && !wide_from(CP_UTF8, value, strlen(value), wideValue)) return 0;
    // An empty value removes the variable on Windows, which is what a null value asks for; an empty
    // value that is meant to stay set cannot be had there.
    return _wputenv_s(wideName.c_str(), value != nullptr ? wideValue.c_str() : L"") == 0 ? 1 : 0;
}
