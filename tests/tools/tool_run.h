// Runs zeltool as a user would, for tests of its verbs.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

struct ToolRun {
    int status;
    std::string out;  // stdout and stderr together
};

// Runs a shell command line, stdout and stderr together.
inline ToolRun run_command(const std::string& command) {
    std::string cmd = command + " 2>&1";
    ToolRun r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

inline ToolRun zeltool(const std::string& args) { return run_command(std::string(ZEL_BIN_DIR "/zeltool ") + args); }
