// Starting a program in the background, for tests and benchmarks that watch
// it run (stop it, send it signals, time it) instead of waiting for it.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

// Starts args[0] with the arguments after it and this environment; its
// output is thrown away and its error output goes to the file `errors`
// (created or emptied). The process id, or -1 when it cannot start.
inline pid_t spawn_program(std::vector<std::string> args, const std::string& errors = "/dev/null") {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}
