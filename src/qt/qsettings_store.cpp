/*
 * Keeps only the file's name between calls and opens a QSettings for each of them. Reads and
 * writes return 1 for success and 0 for failure, and the stored type decides which of the two read
 * functions accepts a value.
 */
#include "qt/qsettings_store.h"

#include <QByteArray>
#include <QVariant>

#include <cstring>

namespace {

QString user_file() {
    // Only asks QSettings where the file belongs; no value is set, so nothing is written.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("TamberlowPics"),
                       QStringLiteral("settings"));
    return settings.fileName();
}

} // namespace

QSettingsStore::QSettingsStore() : file_(user_file()) {}

QSettingsStore::QSettingsStore(const QString &iniFile) : file_(iniFile) {}

int QSettingsStore::read_dword(const char *name, int *value) {
    QSettings settings(file_, QSettings::IniFormat);
    QVariant stored = settings.value(QString::fromLatin1(name));
    if (settings.status() != QSettings::NoError || !stored.isValid() ||
        stored.typeId() == QMetaType::QByteArray)
        return 0;
    bool number = false;
    // An INI file gives numbers back as strings, so they are parsed: "12" reads as 12, while "12a"
    // fails and leaves *value alone.
    int read = stored.toString().toInt(&number);
    if (!number) return 0;
    *value = read;
    return 1;
}

int QSettingsStore::write_dword(const char *name, int value) {
    QSettings settings(file_, QSettings::IniFormat);
    settings.setValue(QString::fromLatin1(name), value);
    // Writes now, so that the status tells whether this value reached the file.
    settings.sync();
    return settings.status() == QSettings::NoError ? 1 : 0;
}

int QSettingsStore::read_text(const char *name, char *buffer, int *size) {
    QSettings settings(file_, QSettings::IniFormat);
    QVariant stored = settings.value(QString::fromLatin1(name));
    if (settings.status() != QSettings::NoError || stored.typeId() != QMetaType::QByteArray) return 0;
    QByteArray bytes = stored.toByteArray();
    // *size is the buffer's room on entry and the text's length on return. With room for 10 and 14
    // bytes stored, the call fails with *size at 14 and the buffer untouched. No terminator is
    // added to the bytes copied.
    if (bytes.size() > *size) {
        *size = static_cast<int>(bytes.size());
        return 0;
    }
    if (!bytes.isEmpty()) memcpy(buffer, bytes.constData(), static_cast<size_t>(bytes.size()));
    *size = static_cast<int>(bytes.size());
    return 1;
}

int QSettingsStore::write_text(const char *name, const char *text, int byteCount) {
    QSettings settings(file_, QSettings::IniFormat);
    settings.setValue(QString::fromLatin1(name), QByteArray(text, byteCount));
    settings.sync();
    return settings.status() == QSettings::NoError ? 1 : 0;
}
