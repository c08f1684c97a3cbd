#include "support/fixture_paths.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

std::string fixture_path(const std::string &relative) {
    return std::string(TAMBERLOW_FIXTURE_DIR) + "/" + relative;
}

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tamberlow-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}
