/*
 * Finds the user's desktop folder and writes shell links through COM. A link is first filled in as
 * an object in memory, then saved through that object's IPersistFile interface.
 */
#include "win32/shortcut_win32.h"

#include "app/program_folder.h"
#include "win32/wide_text.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <knownfolders.h>

#include <cstring>

namespace {

// Releases a COM interface when it goes out of scope.
template <class T> struct Com {
    // Null until a COM call fills it in, so a failed call leaves nothing to release.
    T *p = nullptr;
    ~Com() {
        if (p != nullptr) p->Release();
    }
};

} // namespace

std::string windows_desktop_folder() {
    // The shell's own desktop folder, wherever the user moved it (another drive, OneDrive), made when
    // it is missing.
    PWSTR folder = nullptr;
    std::string path;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Desktop, KF_FLAG_CREATE, nullptr, &folder)))
        path = gbk_path_from_wide(folder);
    // The shell's string is freed on failure as well, after the GBK copy has been taken;
    // CoTaskMemFree ignores null.
    CoTaskMemFree(folder);
    return path;
}

int windows_shortcut_write(const char *shortcutPath, const char *executablePath) {
    if (shortcutPath == nullptr || executablePath == nullptr || shortcutPath[0] == '\0' ||
        executablePath[0] == '\0')
        return 0;
    std::wstring target = wide_path_from_gbk(executablePath);
    std::wstring folder = wide_path_from_gbk(program_folder_of(executablePath));
    std::wstring link = wide_path_from_gbk(shortcutPath);
    Com<IShellLinkW> shell;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void **>(&shell.p))))
        return 0;
    // These calls change only the object in memory, so a failure here leaves a link already at
    // shortcutPath as it was.
    if (FAILED(shell.p->SetPath(target.c_str())) || FAILED(shell.p->SetArguments(L"")) ||
        FAILED(shell.p->SetShowCmd(SW_SHOWNORMAL)) || FAILED(shell.p->SetWorkingDirectory(folder.c_str())) ||
        FAILED(shell.p->SetIconLocation(target.c_str(), 0)))
        return 0;
    // Declared after shell, so it is released first.
    Com<IPersistFile> file;
    if (FAILED(shell.p->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file.p)))) return 0;
    return SUCCEEDED(file.p->Save(link.c_str(), TRUE)) ? 1 : 0;
}
