#pragma once
// A program's command line as a table: the arguments, the exit status, the
// stream that answers and the text that stream starts with. The other
// stream stays empty; a usage error (status 2) gives the usage after the
// line that names the problem.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace quill::test {

enum class answer_stream { out, err };

struct command_line_case {
    std::string arguments;
    int status;
    answer_stream stream;
    std::string starts;
};

inline void expect_command_lines(const std::function<program_run(const std::string& arguments)>& run,
                                 const std::vector<command_line_case>& cases, const std::string& usage_start)
{
    for (const command_line_case& c : cases) {
        const program_run got = run(c.arguments);
        const bool on_out = c.stream == answer_stream::out;
        const std::string& answer = on_out ? got.out : got.err;
        EXPECT_EQ(got.status, c.status) << c.arguments << "\n" << got.err;
        EXPECT_EQ(answer.substr(0, c.starts.size()), c.starts) << c.arguments;
        EXPECT_EQ(on_out ? got.err : got.out, "") << c.arguments;
        if (c.status == 2) {
            EXPECT_NE(got.err.find("\n\n" + usage_start), std::string::npos) << c.arguments << "\n" << got.err;
        }
    }
}

}  // namespace quill::test
