// The terminal program's command line: the files of item image data blocks and the choices that the
// window makes with its check boxes and boxes.
#pragma once

#include <string>
#include <vector>

struct CliOptions {
    std::vector<std::string> files; // "-" is standard input
    std::string to;                 // the download folder (--to), as typed
    bool main = true;               // --no-main turns it off
    bool colour = true;             // --no-colour
    bool desc = true;               // --no-desc
    bool video = true;              // --no-video: the main and description videos
    bool address = false;           // --address
    bool sizeFilter = false;        // --min-size given
    std::string minWidth;           // the two sides of --min-size WxH, as typed (either may be empty)
    std::string minHeight;
    bool descCheck = true; // --no-desc-check turns it off
    bool strict = false;   // --strict
    std::string site;      // --site URL, or empty
    int jobs = 8;          // --jobs N: pictures fetched at once, 1-16
    bool http2 = true;     // --http1.1 turns it off
    std::string archive;   // --archive FILE, or empty
    bool help = false;     // --help
    bool version = false;  // --version
};

// Reads the arguments after the program name. false with a message (UTF-8) in error when they cannot
// be understood: an unknown option, a missing value, no --to, or no file (unless --help or --version).
bool cli_options_parse(const std::vector<std::string> &args, CliOptions &out, std::string &error);

// The --help text (UTF-8).
std::string cli_usage();
