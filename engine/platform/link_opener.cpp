/*
 * Starts the configured program with the link and reports only whether the start worked; a
 * detached thread then waits for the child, so the caller never blocks on it and no zombie process
 * stays behind.
 */
#include "engine/platform/link_opener.h"

#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace engine::platform {

std::string SystemLinkOpener::Open(const std::string& url) {
    std::string program = program_, arg = url;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) return "cannot start " + program_ + ": " + std::strerror(rc);
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return {};
}

}  // namespace engine::platform
