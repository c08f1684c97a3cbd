#include "app/site.h"

#include "platform/env.h"

#ifndef TAMBERLOW_DEFAULT_SITE
#error "the build must define TAMBERLOW_DEFAULT_SITE"
#endif

std::string site_base_address() {
    std::string base;
    if (!platform_getenv("TAMBERLOW_SITE", base) || base.empty()) base = TAMBERLOW_DEFAULT_SITE;
    // "http://host/" and "http://host" name the same site; paths are joined with their own "/".
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base;
}

std::string site_address(const char *path) {
    return site_base_address() + path;
}
