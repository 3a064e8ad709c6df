#pragma once
// Test support (header only): qa/testing/socketio_server.py, a python-socketio
// server on 127.0.0.1 (port 0), as a child process stopped by its id. Port 0
// when python3-socketio with aiohttp is missing.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "match3/scene/testing/scene_content.h"

namespace Core::QA::testing {

class PythonSocketIOServer {
public:
    PythonSocketIOServer() {
        int out[2];
        if (::pipe(out) != 0) return;
        // Found from any working folder: the source tree is known when built.
        const char* root = std::getenv("TESSILY_SOURCE_DIR");
        const std::string script = std::string(root != nullptr ? root : TESSILY_QA_SOURCE_DIR) + "/qa/testing/socketio_server.py";
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ::execl("/usr/bin/python3", "python3", script.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        FILE* f = ::fdopen(out[0], "r");
        char line[64] = {};
        if (f != nullptr && std::fgets(line, sizeof line, f) != nullptr) std::sscanf(line, "port %d", &port_);
        if (f != nullptr) std::fclose(f);
    }
    ~PythonSocketIOServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    PythonSocketIOServer(const PythonSocketIOServer&) = delete;
    PythonSocketIOServer& operator=(const PythonSocketIOServer&) = delete;
    int port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace Core::QA::testing
