// Downloads a list of addresses one after another with http_download (keep-alive, as the download
// worker does) and reports what it fetched and what it cost.
//   http_download_bench LIST
// LIST holds one "ADDRESS OUTPUT-PATH" pair a line. Prints one line:
//   files=N failed=N bytes=N wall=S user=S sys=S
// and, for each failed address, its error message on standard error. Exit status 1 when any failed.
#include "bench_clock.h"

#include "net/http_download.h"

#include <sys/resource.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

bool read_list(const char *path, std::vector<std::pair<std::string, std::string>> &jobs) {
    std::ifstream in(path);
    if (!in) return false;
    std::string url, output;
    while (in >> url >> output)
        jobs.emplace_back(url, output);
    return true;
}

} // namespace

int main(int argc, char **argv) {
    std::vector<std::pair<std::string, std::string>> jobs;
    if (argc != 2 || !read_list(argv[1], jobs)) {
        std::fprintf(stderr, "usage: http_download_bench LIST (lines of \"ADDRESS OUTPUT-PATH\")\n");
        return 2;
    }

    ConnectionPool pool; // keep-alive across the list, as a task has it
    int failed = 0;
    unsigned long long bytes = 0;
    double start = wall_seconds();
    for (const auto &[url, output] : jobs) {
        HttpFileResult *result = http_download(url.c_str(), nullptr, nullptr, 1, 0, output.c_str(), &pool);
        if (result->success) {
            bytes += result->fileSize;
        } else {
            failed++;
            std::fprintf(stderr, "%s: %s\n", url.c_str(), result->errorMessage ? result->errorMessage : "");
        }
        http_file_result_free(result);
    }
    double wall = wall_seconds() - start;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("files=%zu failed=%d bytes=%llu wall=%.3f user=%.3f sys=%.3f\n", jobs.size() - failed, failed,
                bytes, wall, seconds(usage.ru_utime), seconds(usage.ru_stime));
    return failed ? 1 : 0;
}
