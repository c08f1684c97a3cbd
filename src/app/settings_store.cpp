/*
 * Passes each settings call to the one store installed for the process, and implements the store
 * that lives in memory. The free functions check the store and the pointers first, so a store is
 * reached only with usable value and buffer arguments; the name is passed on unchecked. The memory
 * store holds its mutex through each whole operation.
 */
#include "app/settings_store.h"

#include <atomic>
#include <cstring>

namespace {

// Atomic, so a store can be installed while other threads read the pointer; this does not keep the
// store itself alive during a call.
std::atomic<SettingsStore *> installedStore{nullptr};

} // namespace

void settings_install_store(SettingsStore *store) {
    installedStore.store(store);
}

int settings_read_dword(const char *name, int *value) {
    // Loaded once, so the null test and the call below use the same store even if another is
    // installed in between.
    SettingsStore *store = installedStore.load();
    return store != nullptr && value != nullptr ? store->read_dword(name, value) : 0;
}

int settings_write_dword(const char *name, int value) {
    SettingsStore *store = installedStore.load();
    return store != nullptr ? store->write_dword(name, value) : 0;
}

int settings_read_text(const char *name, char *buffer, int *size) {
    SettingsStore *store = installedStore.load();
    return store != nullptr && buffer != nullptr && size != nullptr ? store->read_text(name, buffer, size)
                                                                    : 0;
}

int settings_write_text(const char *name, const char *text, int byteCount) {
    SettingsStore *store = installedStore.load();
    return store != nullptr && text != nullptr && byteCount >= 0 ? store->write_text(name, text, byteCount)
                                                                 : 0;
}

int MemorySettingsStore::read_dword(const char *name, int *value) {
    std::lock_guard lock(mutex_);
    auto found = values_.find(name);
    // A text under this name counts as missing, and *value stays as it was.
    if (found == values_.end() || found->second.isText) return 0;
    *value = found->second.number;
    return 1;
}

int MemorySettingsStore::write_dword(const char *name, int value) {
    std::lock_guard lock(mutex_);
    // Replaces whatever the name held, a text included.
    values_[name] = Value{false, value, std::string()};
    return 1;
}

int MemorySettingsStore::read_text(const char *name, char *buffer, int *size) {
    std::lock_guard lock(mutex_);
    auto found = values_.find(name);
    if (found == values_.end() || !found->second.isText) return 0;
    const std::string &bytes = found->second.bytes;
    int stored = static_cast<int>(bytes.size());
    // With 10 bytes stored and *size 4, nothing is copied and *size becomes 10, the room a second
    // try needs.
    if (stored > *size) {
        *size = stored;
        return 0;
    }
    if (stored > 0) memcpy(buffer, bytes.data(), bytes.size());
    *size = stored;
    return 1;
}

int MemorySettingsStore::write_text(const char *name, const char *text, int byteCount) {
    std::lock_guard lock(mutex_);
    // Built from the count, not up to the first zero, so a terminating zero that the caller
    // counted is stored and read back.
    values_[name] = Value{true, 0, std::string(text, static_cast<size_t>(byteCount))};
    return 1;
}
