// The base address of the maker's web site (settings service, data page, home, help and unpacking
// pages). The build sets a default (TAMBERLOW_DEFAULT_SITE); the environment variable TAMBERLOW_SITE
// overrides it, so a local copy of the site can stand in for the real one.
#pragma once

#include <string>

// The base address without a trailing "/", e.g. "http://127.0.0.1:8808". Read from the environment
// at every call, so tests can point it elsewhere.
std::string site_base_address();

// The base address followed by path (which begins with "/").
std::string site_address(const char *path);
