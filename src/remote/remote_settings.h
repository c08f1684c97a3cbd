// The start-up settings list of the maker's settings service. Its UTF-8 body is one text of fields
// separated by "^" (no escaping), positions counted from 0: position 0 is the status ("0" nothing,
// "1" ask to visit the site, "2" this copy must no longer be used), position 23 a User-Agent for
// every later request when not empty. Positions up to 30 are read, the others ignored.
#pragma once

#include <string>

inline constexpr int REMOTE_STATUS_SIZE = 256;
inline constexpr int REMOTE_USER_AGENT_SIZE = 256;
inline constexpr int REMOTE_LAST_POSITION = 30;

struct RemoteSettings {
    char status[REMOTE_STATUS_SIZE];        // GBK, cut to 255 bytes; "" when the list is empty
    char userAgent[REMOTE_USER_AGENT_SIZE]; // GBK, cut to 255 bytes; "" keeps the HTTP layer's own
};

// Reads length bytes of the body (UTF-8; used unconverted when it is not) into *out.
void remote_settings_read(const char *body, int length, RemoteSettings *out);

// The settings service's address for this copy: the site, the version and programDigest.
std::string remote_settings_address();

// What the settings list says about this start, for the front end to act on.
enum SettingsStatus : int {
    SETTINGS_GO_ON,       // nothing to tell (status "0", and every status that is not "1" or "2")
    SETTINGS_NEW_VERSION, // status "1": message asks whether to open page (the site's download part)
    SETTINGS_RETIRED,     // status "2": tell message, open page (the home page), end the program
    SETTINGS_NO_ANSWER,   // the list could not be read: message says why and what the user can do
};

// The settings list's verdict: its status, the User-Agent it names ("" keeps the HTTP layer's
// own) and, unless the status is SETTINGS_GO_ON, the message for the user (GBK) and the site page
// that goes with it ("" for none).
struct SettingsVerdict {
    SettingsStatus status = SETTINGS_GO_ON;
    std::string userAgent;
    std::string message;
    std::string page;
};

// Reads the list and returns its verdict; nothing is shown, applied or ended here. The list comes
// from the site's folder (its zodirore/settings.txt, read whole) when the site is one
// (site_local_folder), otherwise from the settings service (a failed request, or a file missing or
// unreadable, is SETTINGS_NO_ANSWER). Any thread may call it; it blocks for the request.
SettingsVerdict remote_settings_fetch();
