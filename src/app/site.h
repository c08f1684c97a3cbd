// The maker's web site: the settings list, the data page, the home, help and unpacking pages. It
// ships as a folder beside the programs and is their default site; TAMBERLOW_SITE names another one:
// a hosted copy (http:// or https://, served by any web server) or another folder (a file: address).
// A build may name a hosted site as its default instead (TAMBERLOW_HOSTED_SITE; empty: the folder).
//
// Where the shipped folder lies, seen from the executable's folder:
//   <program folder>/site                        the Windows folder, and a build tree (whose site
//                                                is a link to the source tree's site/)
//   <parent of program folder>/share/tamberlow/site   an install under a prefix (program in bin/)
#pragma once

#include <string>

// Folder of the shipped site for a program in programFolder (GBK, "/" separators): the first of the
// places above that is a folder, or the first place when none is; "" when programFolder is "" (the
// program's folder is unknown: no folder relative to the current one is ever used).
std::string site_folder_for(const std::string &programFolder);

// The site's base address without a trailing "/": TAMBERLOW_SITE when it is set and not empty, else
// the build's default when it has one, else the file: address of the shipped folder ("" when the
// program's folder is unknown). Read at every call, so
// tests can point it elsewhere.
std::string site_base_address();

// True when the site is a folder on this computer (the shipped one, or TAMBERLOW_SITE as a file:
// address); folder then holds its GBK path. False for a hosted site.
bool site_local_folder(std::string &folder);

// The address of a page: path is "/name" with an optional "?query" or "#fragment". A hosted site
// gets base + path. A folder gets the file: address of the file, where a folder name stands for its
// index.html as a web server would serve it; the query and fragment are kept. "" when the site is the
// shipped folder and the program's folder is unknown.
std::string site_address(const char *path);

// The file: address of an absolute GBK path ("/" separators; "C:/x" on Windows, "//host/share" for a
// network share): UTF-8, with every byte other than letters, digits, "-._~/:" percent-encoded, so
// the address is one word whatever the folder's name.
std::string file_address_of(const std::string &gbkPath);

// The GBK path that a file: address names (the inverse of file_address_of; "file://localhost/" is
// "file:///"). False when the address is no file: address or does not decode.
bool path_of_file_address(const std::string &address, std::string &gbkPath);
