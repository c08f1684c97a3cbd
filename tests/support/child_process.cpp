/*
 * Starts a program with fork and execv, its standard streams joined to two pipes, and collects its
 * output in output_. The parent reads the output pipe only inside drain, so text reaches output_
 * while wait or await_output runs. exitCode_ stays at -1 until wait has reaped the child, and the
 * destructor uses that to decide whether a process is left to end.
 */
#include "support/child_process.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

long long now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

} // namespace

ChildProcess::ChildProcess(const std::string &program, const std::vector<std::string> &args,
                           const std::string &input) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(in[0]);
        // Were this write end left open in the child, its own standard input would not reach end
        // of file.
        close(in[1]);
        close(out[0]);
        close(out[1]);
        // An ignored SIGINT survives execv, so the default is put back for interrupt() to work.
        signal(SIGINT, SIG_DFL);
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(program.c_str()));
        for (const std::string &arg : args)
            argv.push_back(const_cast<char *>(arg.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // A failed execv shows up in wait() as exit code 127.
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    out_ = out[0];
    size_t written = 0;
    while (written < input.size()) {
        ssize_t n = write(in[1], input.data() + written, input.size() - written);
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    close(in[1]);
}

ChildProcess::~ChildProcess() {
    // Once wait() has reaped the child, its pid may belong to another process and must not be
    // signalled.
    if (exitCode_ < 0 && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
}

void ChildProcess::kill_hard() {
    kill(pid_, SIGKILL);
}

void ChildProcess::interrupt() {
    kill(pid_, SIGINT);
}

void ChildProcess::drain(int timeoutMs) {
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return;
    char buffer[65536];
    // At the end of the pipe read returns 0 and output_ stays as it is.
    ssize_t n = read(out_, buffer, sizeof buffer);
    if (n > 0) output_.append(buffer, static_cast<size_t>(n));
}

int ChildProcess::wait() {
    if (exitCode_ >= 0) return exitCode_;
    long long deadline = now_ms() + 60000;
    int status = 0;
    for (;;) {
        // Serves as the pause between checks and empties the pipe, as a child blocked on a full
        // pipe would not exit.
        drain(20);
        pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) break;
        if (now_ms() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
    }
    // The child may leave text in the pipe when it exits; each pass takes up to 64 KiB without
    // waiting.
    for (int i = 0; i < 50; i++)
        drain(0);
    // A child ended by SIGKILL (9) gives 137.
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return exitCode_;
}

std::string ChildProcess::output() {
    return output_;
}

bool ChildProcess::await_output(const std::string &text) {
    long long deadline = now_ms() + 10000;
    // Searches the whole output, so text split across two reads is still found.
    while (output_.find(text) == std::string::npos) {
        if (now_ms() > deadline) return false;
        drain(20);
    }
    return true;
}

std::string cli_program() {
    return TAMBERLOW_BINARY_DIR "/tamberlow-cli";
}
