// The user's choices between runs: named 32-bit and text values under the program's own key
// (SOFTWARE\TamberlowPics in the user's settings). Four functions do one read or write each on the
// store installed for the process; there is no cache. Failures are silent: a failed read returns 0
// and leaves the caller's variable as it was (the caller applies its default), a failed write is
// dropped. With no store installed every read fails and every write is dropped.
#pragma once

#include <map>
#include <mutex>
#include <string>

// The key under which the values live.
inline constexpr const char *SETTINGS_KEY = "SOFTWARE\\TamberlowPics";

// Value names.
inline constexpr const char *SETTING_DOWNLOAD_MAIN = "download_zhutu";
inline constexpr const char *SETTING_DOWNLOAD_COLOUR = "download_color_image";
inline constexpr const char *SETTING_DOWNLOAD_DESC = "download_pc_desc_image";
inline constexpr const char *SETTING_DOWNLOAD_VIDEO = "download_video";
inline constexpr const char *SETTING_SAVE_ADDRESS = "save_duvari_url";
inline constexpr const char *SETTING_DOWNLOAD_FOLDER = "file_dlg_choose_download_to";
inline constexpr const char *SETTING_CHECK_DESC_COUNT = "check_desc_img_count";
// The description size filter: its box (32-bit) and the two numbers as typed (texts).
inline constexpr const char *SETTING_SIZE_FILTER = "filter_desc_img_size";
inline constexpr const char *SETTING_MIN_WIDTH = "filter_desc_img_width";
inline constexpr const char *SETTING_MIN_HEIGHT = "filter_desc_img_height";
// Pictures a task fetches at once (1-16; missing: 8). No control sets it: the terminal program's
// --jobs, or the settings file / registry by hand.
inline constexpr const char *SETTING_JOBS = "jobs";
// 0: pictures never go over HTTP/2, every address over HTTP/1.1 (missing: 1, HTTP/2 where a TLS
// server offers it). No control sets it: the terminal program's --http1.1, or the settings by hand.
inline constexpr const char *SETTING_HTTP2 = "http2";
// Whether the window takes item data copied to the clipboard (1, also when missing; 0 off).
inline constexpr const char *SETTING_WATCH_CLIPBOARD = "watch_clipboard";

// Where the values are kept: the desktop program's store uses QSettings, the in-memory one below
// serves the terminal program and the tests. Implementations are safe to call from any thread.
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    // 1 and *value set when a 32-bit value of that name exists; 0 otherwise (also for a text value).
    virtual int read_dword(const char *name, int *value) = 0;
    virtual int write_dword(const char *name, int value) = 0;
    // Text values are stored as byteCount bytes (callers pass the length plus one for the zero).
    // Reading copies the stored bytes into buffer when they fit *size and sets *size to the stored
    // byte count; 0 when the value is missing, is not a text, or does not fit.
    virtual int read_text(const char *name, char *buffer, int *size) = 0;
    virtual int write_text(const char *name, const char *text, int byteCount) = 0;
};

// Makes store the process's settings store (null: none). The caller keeps ownership and keeps it
// alive while it is installed.
void settings_install_store(SettingsStore *store);

int settings_read_dword(const char *name, int *value);
int settings_write_dword(const char *name, int value);
int settings_read_text(const char *name, char *buffer, int *size);
int settings_write_text(const char *name, const char *text, int byteCount);

// Values kept in memory for the life of the object.
class MemorySettingsStore : public SettingsStore {
  public:
    int read_dword(const char *name, int *value) override;
    int write_dword(const char *name, int value) override;
    int read_text(const char *name, char *buffer, int *size) override;
    int write_text(const char *name, const char *text, int byteCount) override;

  private:
    struct Value {
        bool isText;
        int number;
        std::string bytes;
    };
    std::mutex mutex_;
    std::map<std::string, Value> values_;
};
