/*
 * Checks that a user's folder below the pilot folder is either found, which makes it the process's
 * current folder, or not found, which asks one question whose answer becomes the result. Each
 * table row runs the check with a scripted answer waiting. The current folder is shared by the
 * whole process, so it is put back before each row and once more at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "desk/exchange/conduit_directory.h"
#include "support/scripted_interaction.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

// Puts the process back into the folder it was in.
struct current_dir_guard {
    std::filesystem::path saved = std::filesystem::current_path();
    ~current_dir_guard() { std::filesystem::current_path(saved); }
};

TEST(conduit_directory, found_or_asked)
{
    current_dir_guard guard;
    test::temp_dir pilot;
    std::filesystem::create_directories(pilot.path() / "Ann Lee" / "qm");
    std::filesystem::create_directory_symlink(pilot.path(), pilot.path() / "linked");
    EXPECT_EQ(conduit_directory(pilot.dir(), "Ann Lee"), pilot.dir() + "Ann Lee/qm");

    struct dir_case {
        const char* what;
        std::string pilot_dir, user;
        bool answer;     // to the question, if asked
        bool asked, go_on;
    };
    // The last three rows spell paths that do exist: "Ann Lee/qm/" with the user ".." gives "Ann
    // Lee/qm/../qm", which is "Ann Lee/qm" again. A test for existence alone would find them, yet
    // the question must come.
    const std::vector<dir_case> cases = {
        {"found", pilot.dir(), "Ann Lee", false, false, true},
        {"found through a link", pilot.dir() + "linked/", "Ann Lee", false, false, true},
        {"missing, user goes on", pilot.dir(), "Bob", true, true, true},
        {"missing, user stops", pilot.dir(), "Bob", false, true, false},
        {"user name leaving the folder", pilot.dir() + "Ann Lee/qm/", "..", false, true, false},
        {"user name with a separator", pilot.dir(), "Ann Lee/qm/..", false, true, false},
        {"empty user name", pilot.dir() + "Ann Lee/", "", false, true, false},
    };
    for (const dir_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::current_path(guard.saved);
        test::scripted_interaction ui;
        // Rows that find the folder hold the answer no and still expect true, so their result
        // cannot come from the answer.
        ui.yes_no_answers = {c.answer};
        EXPECT_EQ(check_conduit_directory(c.pilot_dir, c.user, ui), c.go_on);
        EXPECT_EQ(ui.questions, c.asked ? std::vector<std::string>{"Conduit directory not found - see \"File | "
                                                                   "Configure\".  Proceed?"}
                                        : std::vector<std::string>{});
        if (!c.asked)
            EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), pilot.path() / "Ann Lee/qm"));
        else
            EXPECT_EQ(std::filesystem::current_path(), guard.saved);
    }
    // pilot is destroyed before guard, so leaving this to guard's destructor would keep the
    // process inside pilot's folder while pilot goes.
    std::filesystem::current_path(guard.saved);
}

}  // namespace
}  // namespace quill
