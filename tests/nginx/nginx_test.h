// What the nginx tests share: short forms of the transport calls (results in smart pointers, one
// keep-alive pool), the byte helpers bodies are compared with, and the fixture.
#pragma once

#include "support/nginx_fixture.h"

#include "net/connection_pool.h"
#include "net/http_download.h"
#include "net/http_request.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

using RequestResult = std::unique_ptr<HttpResult, decltype(&http_result_free)>;
using DownloadResult = std::unique_ptr<HttpFileResult, decltype(&http_file_result_free)>;

// How gtest shows a Scheme parameter in failure reports.
inline void PrintTo(Scheme scheme, std::ostream *out) {
    *out << scheme_name(scheme);
}

// Names the instances of a test run over both schemes ("Schemes/NginxBodies.X/http").
inline std::string param_name(const ::testing::TestParamInfo<Scheme> &info) {
    return scheme_name(info.param);
}

// The keep-alive connections every request of the suite shares, as a program's task would.
inline ConnectionPool &test_pool() {
    static ConnectionPool pool;
    return pool;
}

inline RequestResult get(const std::string &url, int keepAlive = 1) {
    return RequestResult(http_request(url.c_str(), nullptr, nullptr, keepAlive, 0, nullptr, &test_pool()),
                         http_result_free);
}

inline DownloadResult download(const std::string &url, const std::string &outputPath, int keepAlive = 1) {
    return DownloadResult(
        http_download(url.c_str(), nullptr, nullptr, keepAlive, 0, outputPath.c_str(), &test_pool()),
        http_file_result_free);
}

inline std::string body_of(const RequestResult &result) {
    return result->body ? std::string(result->body, static_cast<size_t>(result->bodyLength)) : std::string();
}

inline std::string message_of(const char *message) {
    return message ? message : "(no message)";
}

// Bytes that differ from position to position (a simple generator), so a lost, doubled or moved
// piece of a body cannot go unnoticed.
inline std::string pattern_bytes(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    uint32_t state = seed * 2654435761u + 1;
    for (char &byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

inline bool file_exists(const std::string &path) {
    return std::ifstream(path).good();
}

// True when folder holds no file at all (a failed download leaves nothing behind, not even a
// temporary file).
inline bool folder_is_empty(const std::string &folder) {
    return std::filesystem::is_empty(folder);
}

inline std::string file_bytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Compares two byte strings without printing megabytes: the sizes and the first differing offset.
inline ::testing::AssertionResult same_bytes(const std::string &expected, const std::string &actual) {
    if (expected == actual) return ::testing::AssertionSuccess();
    size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        at++;
    return ::testing::AssertionFailure() << "expected " << expected.size() << " bytes, got " << actual.size()
                                         << ", first difference at offset " << at;
}
