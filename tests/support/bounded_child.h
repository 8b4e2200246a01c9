#pragma once
// Work that must end, run in a child process that is given a generous
// while: when the work hangs, the test fails (and the child is killed)
// instead of the whole run hanging. This is no timing test; the limit only
// tells a hang from slow work. The work answers a text for the test to check.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace quill::test {

constexpr std::chrono::seconds hang_limit{60};

// The work's text, or nothing when the child did not end within limit or
// did not end normally.
inline std::optional<std::string> run_in_child(const std::function<std::string()>& work,
                                               std::chrono::seconds limit = hang_limit)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(ends[0]);
        const std::string answer = work();
        for (size_t done = 0; done < answer.size();) {
            const ssize_t n = ::write(ends[1], answer.data() + done, answer.size() - done);
            if (n <= 0)
                ::_exit(1);
            done += size_t(n);
        }
        ::_exit(0);  // no exit handlers of the test runner in the child
    }
    ::close(ends[1]);
    std::string answer;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!ended) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd p{ends[0], POLLIN, 0};
        if (::poll(&p, 1, int(left.count())) <= 0)
            continue;  // interrupted; the deadline decides
        char buffer[4096];
        const ssize_t n = ::read(ends[0], buffer, sizeof buffer);
        if (n > 0)
            answer.append(buffer, size_t(n));
        else
            ended = true;  // the child closed its end: it is done
    }
    if (!ended)
        ::kill(child, SIGKILL);
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return answer;
}

}  // namespace quill::test
