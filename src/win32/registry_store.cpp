/*
 * Reads and writes numbers and texts as values of one registry key. Both readers open the key
 * themselves, while both writers prepare their bytes and pass them to write(), which creates the
 * key when it cannot be opened. The handle sits in a local OpenKey, so every early return closes
 * it. Results are 1 or 0.
 */
#include "win32/registry_store.h"

#include "win32/wide_text.h"

#include <cstring>
#include <vector>

namespace {

// Value names are ASCII.
std::wstring wide_name(const char *name) {
    return name != nullptr ? std::wstring(name, name + strlen(name)) : std::wstring();
}

// Closes an open key when it goes out of scope.
struct OpenKey {
    HKEY key = nullptr;
    ~OpenKey() {
        if (key != nullptr) RegCloseKey(key);
    }
};

} // namespace

RegistryStore::RegistryStore() : RegistryStore(HKEY_CURRENT_USER, L"SOFTWARE\\TamberlowPics") {}

RegistryStore::RegistryStore(HKEY root, std::wstring subKey) : root_(root), subKey_(std::move(subKey)) {}

// *value changes only on success, so a caller may load its default there first.
int RegistryStore::read_dword(const char *name, int *value) {
    OpenKey open;
    if (RegOpenKeyExW(root_, subKey_.c_str(), 0, KEY_READ, &open.key) != ERROR_SUCCESS) return 0;
    DWORD type = 0, number = 0, bytes = sizeof number;
    if (RegQueryValueExW(open.key, wide_name(name).c_str(), nullptr, &type, reinterpret_cast<BYTE *>(&number),
                         &bytes) != ERROR_SUCCESS ||
        type != REG_DWORD || bytes != sizeof number)
        return 0;
    *value = static_cast<int>(number);
    return 1;
}

int RegistryStore::write_dword(const char *name, int value) {
    DWORD number = static_cast<DWORD>(value);
    return write(name, REG_DWORD, &number, sizeof number);
}

// *size goes in as the capacity of buffer in bytes and comes back as the length of the text.
// Failures other than a short buffer leave it alone.
int RegistryStore::read_text(const char *name, char *buffer, int *size) {
    OpenKey open;
    if (RegOpenKeyExW(root_, subKey_.c_str(), 0, KEY_READ, &open.key) != ERROR_SUCCESS) return 0;
    std::wstring valueName = wide_name(name);
    DWORD type = 0, bytes = 0;
    if (RegQueryValueExW(open.key, valueName.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
        type != REG_SZ)
        return 0;
    // One spare unit covers an odd byte count: 7 bytes give 3 + 1 units, room for 8 bytes.
    std::vector<wchar_t> wide(bytes / sizeof(wchar_t) + 1, L'\0');
    DWORD read = static_cast<DWORD>(wide.size() * sizeof(wchar_t));
    if (RegQueryValueExW(open.key, valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE *>(wide.data()),
                         &read) != ERROR_SUCCESS ||
        type != REG_SZ)
        return 0;
    // The stored string with its terminating zero, when it was stored with one, as GBK bytes.
    std::string gbk = gbk_from_wide(std::wstring_view(wide.data(), read / sizeof(wchar_t)));
    // A short buffer fails too, but *size then holds the bytes needed, so the caller can retry.
    if (static_cast<int>(gbk.size()) > *size) {
        *size = static_cast<int>(gbk.size());
        return 0;
    }
    if (!gbk.empty()) memcpy(buffer, gbk.data(), gbk.size());
    *size = static_cast<int>(gbk.size());
    return 1;
}

// The terminating zero is stored only when byteCount includes it: "abc" with 4 is stored as 8
// bytes and read back as 4, with 3 as 6 bytes and read back as 3.
int RegistryStore::write_text(const char *name, const char *text, int byteCount) {
    if (text == nullptr || byteCount < 0) return 0;
    std::wstring wide = wide_from_gbk(std::string_view(text, static_cast<size_t>(byteCount)));
    return write(name, REG_SZ, wide.data(), static_cast<DWORD>(wide.size() * sizeof(wchar_t)));
}

int RegistryStore::write(const char *name, DWORD type, const void *data, DWORD bytes) {
    OpenKey open;
    if (RegOpenKeyExW(root_, subKey_.c_str(), 0, KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, &open.key) !=
            ERROR_SUCCESS &&
        RegCreateKeyExW(root_, subKey_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                        &open.key, nullptr) != ERROR_SUCCESS)
        return 0;
    return RegSetValueExW(open.key, wide_name(name).c_str(), 0, type, static_cast<const BYTE *>(data),
                          bytes) == ERROR_SUCCESS
               ? 1
               : 0;
}
