// The user's choices between runs in the Windows registry: the values under
// HKEY_CURRENT_USER\SOFTWARE\TamberlowPics, 32-bit choices as REG_DWORD and texts as REG_SZ. Each call
// opens the key, does one thing and closes it; there is no cache. A text's bytes are stored as the
// UTF-16 string they read as (GB18030, code page 54936, in which GBK's bytes read the same), so
// regedit and other programs show it as written.
// A value of the other type, or a number stored in more than 4 bytes, is a failed read.
#pragma once

#include "app/settings_store.h"

#include <string>
#include <windows.h>

class RegistryStore : public SettingsStore {
  public:
    // The program's key of the current user.
    RegistryStore();
    // Another key (tests use a key of their own).
    RegistryStore(HKEY root, std::wstring subKey);

    int read_dword(const char *name, int *value) override;
    int write_dword(const char *name, int value) override;
    int read_text(const char *name, char *buffer, int *size) override;
    int write_text(const char *name, const char *text, int byteCount) override;

  private:
    int write(const char *name, DWORD type, const void *data, DWORD bytes);
    HKEY root_;
    std::wstring subKey_;
};
