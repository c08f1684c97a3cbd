// Runs a program of the build as a child process, as a user's shell would: arguments, standard input
// from a text, standard output and standard error captured together, an interrupt (Ctrl+C) on demand.
#pragma once

#include <string>
#include <vector>

class ChildProcess {
  public:
    // Starts program with args; input is written to its standard input, which is then closed.
    ChildProcess(const std::string &program, const std::vector<std::string> &args,
                 const std::string &input = "");
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // Sends SIGINT, as Ctrl+C in a terminal would.
    void interrupt();
    // Sends SIGKILL, as kill -9 or a crash would end it: nothing of the program runs any more.
    void kill_hard();
    // Waits (at most 60 s, then kills it) and returns the exit code (128 + signal when killed).
    int wait();
    // Everything the program wrote so far (complete after wait).
    std::string output();
    // Waits until the output contains text (at most 10 s); false when it never did.
    bool await_output(const std::string &text);

  private:
    void drain(int timeoutMs);
    int pid_ = -1;
    int out_ = -1;
    int exitCode_ = -1;
    std::string output_;
};

// The path of tamberlow-cli in the build.
std::string cli_program();
