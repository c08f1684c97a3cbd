// tamberlow-cli: downloads the pictures of the items in files of item image data blocks, over the same
// core as the desktop program.
#include "app/version.h"
#include "cli/batch_run.h"
#include "cli/cli_options.h"
#include "platform/console.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char **argv) {
    std::vector<std::string> args = platform_arguments(argc, argv);
    CliOptions options;
    std::string error;
    if (!cli_options_parse(args, options, error)) {
        fprintf(stderr, "tamberlow-cli: %s\n%s", error.c_str(), u8"用 --help 查看用法。\n");
        return BATCH_BAD_USAGE;
    }
    if (options.help) {
        platform_write_stdout(cli_usage());
        return 0;
    }
    if (options.version) {
        printf("tamberlow-cli %0.1f\n", PROGRAM_VERSION);
        return 0;
    }
    return batch_run(options, platform_stdout_is_terminal());
}
