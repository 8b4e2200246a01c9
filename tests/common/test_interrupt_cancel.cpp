#include <gtest/gtest.h>

#include <csignal>

#include "common/interrupt_cancel.h"

namespace quill {
namespace {

TEST(interrupt_cancel, first_interrupt_is_remembered_not_fatal)
{
    cancel_on_interrupt();
    EXPECT_FALSE(interrupt_requested());
    ASSERT_EQ(std::raise(SIGINT), 0);
    EXPECT_TRUE(interrupt_requested());
    // The handler was for one interrupt: the next one ends the process.
    struct sigaction now = {};
    ASSERT_EQ(sigaction(SIGINT, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
    cancel_on_interrupt();
    EXPECT_FALSE(interrupt_requested());
    std::signal(SIGINT, SIG_DFL);
}

}  // namespace
}  // namespace quill
