// The start-up settings list of the maker's settings service. Its UTF-8 body is one text of fields
// separated by "^" (no escaping), positions counted from 0: position 0 is the status ("0" nothing,
// "1" ask to visit the site, "2" this copy must no longer be used), position 23 a User-Agent for
// every later request when not empty. Positions up to 30 are read, the others ignored.
#pragma once

#include <string>

class Ui;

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

// Reads the list, applies its User-Agent and acts on its status through ui (message boxes owned by
// the main window, the site's pages in the browser, the end of the program). The list comes from
// the site's folder (its zodirore/settings.txt, read whole) when the site is one (site_local_folder),
// otherwise from the settings service. Without an answer (a failed request, or a file missing or
// unreadable) it tells the user and ends the program with -1. Returns 1 when start-up goes on, 0 when ui was
// asked to end the program. Runs on the start-up thread.
int remote_settings_fetch(Ui &ui);
