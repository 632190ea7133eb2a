// SPDX-License-Identifier: MIT
// What both start-up timers (X11 and Wayland) do with the program they time:
// start it with its output silenced, read its resident memory once it has
// settled, and stop it. Waiting for its window is each timer's own business.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace quanvel::bench {

// Forks and executes command (a null-terminated argument vector). The
// program's own chatter (xcalc warns about missing fonts) is not part of the
// table, so its output goes nowhere.
inline pid_t startQuietly(char* command[]) {
    const pid_t child = fork();
    if (child == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execvp(command[0], command);
        _exit(127);
    }
    return child;
}

inline double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// VmRSS of the process after settleMilliseconds, in kilobytes; -1 when it
// cannot be read.
inline long residentKilobytesAfter(pid_t pid, int settleMilliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMilliseconds));
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

inline void stop(pid_t child) {
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
}

}  // namespace quanvel::bench
