#include <gtest/gtest.h>

#include <csignal>

#include "common/interrupt_cancel.h"

namespace quill {
namespace {

TEST(interrupt_cancel, first_interrupt_or_termination_is_remembered_not_fatal)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        cancel_on_interrupt();
        EXPECT_FALSE(interrupt_requested());
        ASSERT_EQ(std::raise(signal), 0);
        EXPECT_TRUE(interrupt_requested());
        // The handler was for one signal: the next one ends the process.
        struct sigaction now = {};
        ASSERT_EQ(sigaction(signal, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_DFL);
        cancel_on_interrupt();
        EXPECT_FALSE(interrupt_requested());
    }
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

}  // namespace
}  // namespace quill
