/*
 * Runs a Python HTTP server as a child process for as long as one object lives. The constructor
 * starts it and waits until it has written its port to a file; url() builds on that port, and
 * requests() reads the log the server is told to keep. A failed start throws nothing and leaves
 * the port at 0, so check running() before using the rest.
 */
#pragma once
// Starts tests/support/http_server.py on 127.0.0.1 (OS-chosen port) for one test and
// stops it afterwards.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves it to the program to declare environ.
extern char** environ;

namespace vrek::prepare::testing {

class HttpServerProcess {
public:
    // root: the folder served; extra: switches such as {"--cut-after", "1000"}.
    HttpServerProcess(const std::string& root, const std::string& stateFolder, std::vector<std::string> extra = {})
        : port_file_(stateFolder + "/http-port"), log_file_(stateFolder + "/http-requests.log")
    {
        std::vector<std::string> args = {"python3",     VREK_SOURCE_DIR "/tests/support/http_server.py",
                                         "--root",      root,
                                         "--port-file", port_file_,
                                         "--log",       log_file_};
        args.insert(args.end(), extra.begin(), extra.end());
        // These pointers lead into the strings of args, so args must not change or go away before
        // the spawn. The list has to end with a null pointer.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Silences the server's standard output only; its error output still reaches the test's.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        // posix_spawnp returns an error number and may leave the pid unset on failure. With -1 the
        // wait ends at once and the destructor signals nothing.
        if (posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        waitForPort();
    }
    ~HttpServerProcess()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    // A copy would signal and wait for the same child a second time.
    HttpServerProcess(const HttpServerProcess&) = delete;
    HttpServerProcess& operator=(const HttpServerProcess&) = delete;

    bool running() const { return port_ > 0; }
    int port() const { return port_; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + "/" + path; }
    // One JSON object per request served so far.
    std::vector<std::string> requests() const
    {
        std::vector<std::string> lines;
        std::ifstream in(log_file_);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

private:
    void waitForPort()
    {
        // Gives up after 20 seconds, polling every 20 milliseconds. A port file left by an earlier
        // server could be read at once, so each server needs a state folder of its own.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
            std::ifstream in(port_file_);
            if (in >> port_)
                return;
            // The file may be absent or still empty; the reset keeps a failed read from counting
            // as a port.
            port_ = 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    std::string port_file_;
    std::string log_file_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace vrek::prepare::testing
