#pragma once
// One of the built programs run as a user runs it: its settings under a
// test folder, standard output and standard error kept apart.
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/temp_dir.h"

namespace quill::test {

struct program_run {
    int status = -1;  // the exit status, -1 when the program did not exit
    std::string out, err;
};

// Runs "program arguments" through the shell with XDG_CONFIG_HOME set to
// config_home; the arguments are shell words (quote paths yourself).
inline program_run run_program(const std::string& program, const std::string& arguments,
                               const std::string& config_home, const temp_dir& scratch)
{
    const std::string err_file = scratch.file("program.stderr");
    const std::string command = "XDG_CONFIG_HOME='" + config_home + "' LSAN_OPTIONS='suppressions=" +
                                QUILL_LSAN_SUPPRESSIONS + "' '" + program + "' " + arguments + " 2>'" +
                                err_file + "'";
    program_run run;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, got);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = read_file_bytes(err_file);
    return run;
}

#ifdef QUILL_PREP_PROGRAM
// quillprep on a map folder (its tiger and its data directory), bounded in
// time so that a reading that never ends fails the test instead of hanging it.
inline program_run run_quillprep_on(const std::string& map_dir, const std::string& arguments,
                                    const std::string& config_home, const temp_dir& scratch)
{
    return run_program("/usr/bin/timeout",
                       "120 '" + std::string(QUILL_PREP_PROGRAM) + "' --tiger-dir '" + map_dir + "' --data-dir '" +
                           map_dir + "' " + arguments,
                       config_home, scratch);
}
#endif

}  // namespace quill::test
