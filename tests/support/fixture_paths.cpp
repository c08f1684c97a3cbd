/*
 * Builds fixture paths from a folder fixed at compile time, and makes randomly named scratch
 * folders.
 */
#include "support/fixture_paths.h"

#include <filesystem>
#include <random>
#include <stdexcept>

std::string fixture_path(const std::string &relative) {
    return std::string(TAMBERLOW_FIXTURE_DIR) + "/" + relative;
}

// The program's paths use "/" on every system, and tests join names to path() with it.
ScratchDir::ScratchDir() {
    namespace fs = std::filesystem;
    std::random_device random;
    for (int tries = 0; tries < 100; tries++) {
        char name[40];
        snprintf(name, sizeof name, "tamberlow-test-%08x", random());
        fs::path candidate = fs::temp_directory_path() / name;
        std::error_code error;
        // Returns false when the name already exists, so two objects do not share a folder;
        // another name is then tried, up to 100 times.
        if (fs::create_directory(candidate, error)) {
            path_ = candidate.generic_u8string();
            return;
        }
    }
    throw std::runtime_error("cannot create a scratch folder in the temporary folder");
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // The error_code overload reports failures without throwing, which a destructor must not do.
    std::filesystem::remove_all(std::filesystem::u8path(path_), ignored);
}
