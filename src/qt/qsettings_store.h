// The user's choices between runs kept by QSettings: an INI file in the user's configuration folder
// on Linux (TamberlowPics/settings.ini), the same value names as the registry's. 32-bit values are
// stored as numbers, texts as their exact bytes (GBK), so the two kinds stay apart: a value of the
// other kind, a number that is not one, or a file that cannot be read is a failed read, and the
// caller's default applies. Each call opens the store, does one thing and closes it again.
#pragma once

#include "app/settings_store.h"

#include <QSettings>
#include <QString>

class QSettingsStore : public SettingsStore {
  public:
    // The store of the user's configuration folder.
    QSettingsStore();
    // A store in the given file (tests, portable copies).
    explicit QSettingsStore(const QString &iniFile);

    int read_dword(const char *name, int *value) override;
    int write_dword(const char *name, int value) override;
    int read_text(const char *name, char *buffer, int *size) override;
    int write_text(const char *name, const char *text, int byteCount) override;

  private:
    QString file_;
};
