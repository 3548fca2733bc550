// An Xvfb server on a display number of its own choosing, for the window
// tests and the window benchmark.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

// Xvfb on a display number of its own choosing, for as long as it lives.
struct VirtualDisplay {
    pid_t pid = -1;
    std::string name;
    VirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid = fork();
        if (pid == 0) {
            // The server ends with the test program, however that ends.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            int null = ::open("/dev/null", O_WRONLY);
            dup2(null, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   nullptr);
            _exit(127);
        }
        close(fds[1]);
        reader = fds[0];
        // The number comes in more than one write, up to its newline; the
        // pipe stays open for as long as the server lives, since a server
        // whose write meets a closed pipe ends at once.
        std::string got;
        char c;
        while (pid > 0 && got.size() < 16 && read(reader, &c, 1) == 1 && c != '\n') got += c;
        if (!got.empty()) name = ":" + std::to_string(std::atoi(got.c_str()));
    }
    ~VirtualDisplay() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        close(reader);
    }
    int reader = -1;
};
