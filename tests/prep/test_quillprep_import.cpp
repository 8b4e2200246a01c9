// quillprep's imports as a user meets them, on a real map in a folder of its
// own: input that is no county leaves every map file as it was and says
// why; Ctrl+C and SIGTERM stop an import and leave the map; a kill leaves at
// worst temporary files, and the next import or opening of the map finds a
// whole one; two imports into one map at once both end with a whole map.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/road_layer.h"
#include "desk/address/address_file.h"
#include "desk/mapdata/layer_reader.h"
#include "platform/replacing_file_set.h"
#include "prep/generated_county.h"
#include "support/file_snapshot.h"
#include "support/program_run.h"

extern char** environ;

#ifdef QUILL_PREP_PROGRAM

namespace quill {
namespace {

namespace fs = std::filesystem;

// Every file of a folder with a checksum of its bytes.
using folder_sums = std::map<std::string, uint64_t>;

folder_sums sums_of(const fs::path& folder)
{
    folder_sums sums;
    for (const auto& entry : fs::directory_iterator(folder))
        sums[entry.path().filename().string()] = test::checksum_of(entry.path().string());
    return sums;
}

// The files an import changes: the layer files and the address table.
folder_sums layer_sums(const fs::path& folder)
{
    folder_sums all = sums_of(folder), layers;
    for (int k = 1; k <= layer_count; ++k)
        layers[layer_file_name(k)] = all[layer_file_name(k)];
    layers[address_file_name] = all[address_file_name];
    return layers;
}

// A county of generated chains as the Census names its files.
void write_county(const fs::path& folder, int number, int chains)
{
    const test::generated_county county = test::generate_county(chains, uint32_t(number));
    const std::string name = "TGR" + std::to_string(11000 + number);
    test::write_file_bytes((folder / (name + ".RT1")).string(), county.chains);
    test::write_file_bytes((folder / (name + ".RT2")).string(), county.shapes);
}

// quillprep started in the background, its standard output into a file.
class started_program {
public:
    started_program(const std::vector<std::string>& arguments, const std::string& out_file,
                    const std::string& config_home)
    {
        std::vector<char*> argv;
        static std::string program = QUILL_PREP_PROGRAM;
        argv.push_back(program.data());
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        config_ = "XDG_CONFIG_HOME=" + config_home;
        lsan_ = std::string("LSAN_OPTIONS=suppressions=") + QUILL_LSAN_SUPPRESSIONS;
        std::vector<char*> env;
        for (char** e = environ; *e; ++e)
            env.push_back(*e);
        env.push_back(config_.data());
        env.push_back(lsan_.data());
        env.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid_, program.c_str(), &files, nullptr, argv.data(), env.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    ~started_program()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    pid_t pid() const { return pid_; }
    // The exit status; -1 when it was ended by a signal.
    int wait()
    {
        int status = 0;
        const pid_t ended = ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    std::string config_, lsan_;
};

class quillprep_import : public testing::Test {
protected:
    void SetUp() override
    {
        map_dir = scratch.path() / "Map Data";
        counties = scratch.path() / "counties";
        fs::create_directories(map_dir);
        fs::create_directories(counties);
        // The bundled map's other files, and streets of a county of its own.
        if (fs::is_directory(QUILL_BUNDLED_MAP))
            for (const auto& entry : fs::directory_iterator(QUILL_BUNDLED_MAP))
                fs::copy_file(entry.path(), map_dir / entry.path().filename());
        write_county(counties, 1, 3000);
        const test::program_run made = quillprep("import-county '" + county_file(1) + "'");
        ASSERT_EQ(made.status, 0) << made.out;
        before = sums_of(map_dir);
        ASSERT_GT(fs::file_size(map_dir / layer_file_name(4)), 0u);
    }

    std::string county_file(int number) const
    {
        return (counties / ("TGR" + std::to_string(11000 + number) + ".RT1")).string();
    }
    std::string map() const { return map_dir.string() + "/"; }
    test::program_run quillprep(const std::string& arguments) const
    {
        return test::run_quillprep_on(map(), arguments, scratch.file("config"), scratch);
    }
    started_program start(const std::vector<std::string>& arguments, const std::string& out_file) const
    {
        std::vector<std::string> all = {"--tiger-dir", map(), "--data-dir", map()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return started_program(all, out_file, scratch.file("config"));
    }
    // The layer files an import of the folder gives the map.
    folder_sums layers_after(const std::vector<std::string>& arguments)
    {
        test::temp_dir other;
        for (const auto& entry : fs::directory_iterator(map_dir))
            fs::copy_file(entry.path(), other.path() / entry.path().filename());
        std::string words;
        for (const std::string& a : arguments)
            words += " '" + a + "'";
        const test::program_run run = test::run_program(
            QUILL_PREP_PROGRAM, "--tiger-dir '" + other.dir() + "' --data-dir '" + other.dir() + "'" + words,
            scratch.file("config"), scratch);
        EXPECT_EQ(run.status, 0) << run.out;
        return layer_sums(other.path());
    }
    // Waits until a temporary file of a layer file is in the map folder:
    // the import has started its new files.
    bool import_started(pid_t pid) const
    {
        for (int i = 0; i < 60000; ++i) {
            for (const auto& entry : fs::directory_iterator(map_dir))
                if (entry.path().extension() == ".tmp")
                    return true;
            if (::waitpid(pid, nullptr, WNOHANG) != 0)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    test::temp_dir scratch;
    fs::path map_dir, counties;
    folder_sums before;
};

TEST_F(quillprep_import, input_that_is_no_county_leaves_every_map_file_and_says_why)
{
    const fs::path in = scratch.path() / "in";
    fs::create_directories(in / "junk");
    std::mt19937 random(7);
    std::string junk(50000, '\0');
    for (char& c : junk)
        c = char(random());
    auto put = [&](const std::string& name, const std::string& bytes) {
        test::write_file_bytes((in / name).string(), bytes);
        return (in / name).string();
    };
    const std::string whole = test::read_file_bytes(county_file(1));
    const std::string shapes = test::read_file_bytes(fs::path(county_file(1)).replace_extension(".RT2").string());
    const std::string record = whole.substr(0, 228);
    for (int k = 0; k < 3; ++k)
        put("junk/TGR0000" + std::to_string(k) + ".RT1", junk.substr(size_t(k) * 1000));
    put("empty.RT1", "");
    put("empty.RT2", "");
    put("notes.RT1", "A list of the streets I walked\n");
    put("junk.RT1", junk);
    put("alone.RT1", whole);
    put("cut.RT1", whole.substr(0, whole.size() - 300));
    put("cut.RT2", shapes);
    put("short shapes.RT1", whole);
    put("short shapes.RT2", shapes.substr(0, shapes.size() - 100));
    // Records without line ends, past the reader's first buffer.
    std::string glued;
    while (glued.size() < 300 * 1024)
        glued += record;
    put("glued.RT1", glued);
    put("glued.RT2", "");
    const std::string fifo = (in / "pipe.RT1").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(in / "mixed");
    fs::copy_file(county_file(1), in / "mixed" / "TGR11001.RT1");
    fs::copy_file(fs::path(county_file(1)).replace_extension(".RT2"), in / "mixed" / "TGR11001.RT2");
    fs::copy_file(in / "cut.RT1", in / "mixed" / "TGR11002.RT1");
    fs::copy_file(in / "cut.RT2", in / "mixed" / "TGR11002.RT2");
    const std::string rt2 = fs::path(county_file(1)).replace_extension(".RT2").string();
    const std::string type1 = "does not begin with a type 1 record of 228 characters";

    struct row {
        std::string command, message;
    };
    const row rows[] = {
        {"import-county '" + in.string() + "'", "Cannot import " + in.string() + ": it is a folder"},
        {"import-county '" + (in / "empty.RT1").string() + "'",
         "Cannot import " + (in / "empty.RT1").string() + ": it holds no records"},
        {"import-county '" + (in / "notes.RT1").string() + "'",
         "Cannot import " + (in / "notes.RT1").string() + ": it " + type1},
        {"import-county '" + (in / "junk.RT1").string() + "'",
         "Cannot import " + (in / "junk.RT1").string() + ": it "},
        {"import-county '" + rt2 + "'", "Cannot import " + rt2 + ": it " + type1},
        {"import-county /dev/zero", "Cannot import /dev/zero: it is not a regular file"},
        {"import-county '" + fifo + "'", "Cannot import " + fifo + ": it is not a regular file"},
        {"import-county '" + (in / "alone.RT1").string() + "'",
         "Cannot import " + (in / "alone.RT1").string() + ": its shape-point file " + (in / "alone.RT2").string() +
             " cannot be opened (No such file or directory)"},
        {"import-county '" + (in / "cut.RT1").string() + "'",
         (in / "cut.RT1").string() + ": it ends in the middle of a record (line "},
        {"import-county '" + (in / "short shapes.RT1").string() + "' --append",
         (in / "short shapes.RT2").string() + ": it ends in the middle of a record (line "},
        {"import-county '" + (in / "glued.RT1").string() + "'",
         "Cannot import " + (in / "glued.RT1").string() + ": it has a first line longer than 228 characters"},
        {"import-dir '" + (in / "junk").string() + "'",
         "Cannot import " + (in / "junk" / "TGR00000.RT1").string() + ": it "},
        {"import-dir '" + (in / "mixed").string() + "'",
         (in / "mixed" / "TGR11002.RT1").string() + ": it ends in the middle of a record (line "},
        {"import-dir '" + (in / "mixed").string() + "' --append",
         (in / "mixed" / "TGR11002.RT1").string() + ": it ends in the middle of a record (line "},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.command);
        const test::program_run run = quillprep(r.command);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.out.find(r.message), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("== Tiger import failed ==\n"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("Import failed; the map is unchanged.\n"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("Tiger imported"), std::string::npos) << run.out;
        EXPECT_TRUE(sums_of(map_dir) == before);
    }

    // What a whole import says.
    write_county(counties, 2, 500);
    const test::program_run run = quillprep("import-dir '" + counties.string() + "'");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("== Tiger imported ==\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("2 counties imported into " + map() + ": the layer files were replaced.\n"),
              std::string::npos)
        << run.out;
}

// Ctrl+C and SIGTERM in the middle of a folder: the import stops at the
// next county, removes its new files and says so; the map is as it was.
TEST_F(quillprep_import, ctrl_c_or_termination_stops_the_import_and_leaves_the_map)
{
    for (int k = 2; k <= 17; ++k)
        write_county(counties, k, 20000);
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const std::string out = scratch.file("stdout");
        started_program import = start({"import-dir", counties.string()}, out);
        ASSERT_GT(import.pid(), 0);
        ASSERT_TRUE(import_started(import.pid()));
        ASSERT_EQ(::kill(import.pid(), signal), 0);
        EXPECT_EQ(import.wait(), 128 + SIGINT);
        const std::string printed = test::read_file_bytes(out);
        EXPECT_NE(printed.find("== Tiger import cancelled ==\n"), std::string::npos) << printed;
        EXPECT_NE(printed.find("Import cancelled; the map is unchanged.\n"), std::string::npos) << printed;
        EXPECT_TRUE(sums_of(map_dir) == before);
    }
}

// A kill while the counties are read leaves the old map and temporary
// files, which the next import removes.
TEST_F(quillprep_import, a_kill_while_reading_leaves_the_old_map)
{
    for (int k = 2; k <= 17; ++k)
        write_county(counties, k, 20000);
    started_program import = start({"import-dir", counties.string()}, scratch.file("stdout"));
    ASSERT_TRUE(import_started(import.pid()));
    ::kill(import.pid(), SIGKILL);
    EXPECT_EQ(import.wait(), -1);
    folder_sums now = sums_of(map_dir);
    size_t temporaries = 0;
    for (auto it = now.begin(); it != now.end();) {
        if (fs::path(it->first).extension() == ".tmp") {
            ++temporaries;
            it = now.erase(it);
        } else {
            ++it;
        }
    }
    EXPECT_TRUE(now == before);
    EXPECT_GT(temporaries, 0u);

    const test::program_run again = quillprep("import-county '" + county_file(1) + "'");
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_TRUE(sums_of(map_dir) == before);
}

// A kill as soon as the journal is there, while the new layer files are put
// in place (one of them has a second name, so it is rewritten, which takes
// a while): opening the map completes the change and finds the new map.
TEST_F(quillprep_import, a_kill_while_the_files_go_in_place_is_completed_when_the_map_opens)
{
    for (int k = 2; k <= 9; ++k)
        write_county(counties, k, 20000);
    const folder_sums expected = layers_after({"import-dir", counties.string()});
    fs::create_hard_link(map_dir / layer_file_name(4), scratch.path() / "second name of TigerA4.binary");

    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, map_dir.c_str(), IN_MOVED_TO | IN_CREATE), 0);
    started_program import = start({"import-dir", counties.string()}, scratch.file("stdout"));
    bool seen = false;
    for (char events[4096]; !seen;) {
        pollfd p{watch, POLLIN, 0};
        ASSERT_EQ(::poll(&p, 1, 120000), 1) << "no journal in time";
        const ssize_t n = ::read(watch, events, sizeof events);
        ASSERT_GT(n, 0);
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(events + at);
            if (e->len > 0 && std::string(e->name) == change_journal_name && (e->mask & IN_MOVED_TO))
                seen = true;
            at += ssize_t(sizeof(inotify_event) + e->len);
        }
    }
    ::kill(import.pid(), SIGKILL);
    import.wait();
    ::close(watch);

    // Each renamed layer file is the old or the new one, whatever the
    // moment; the rewritten one may be cut short.
    for (const auto& [name, sum] : layer_sums(map_dir))
        EXPECT_TRUE(sum == before.at(name) || sum == expected.at(name) || name == layer_file_name(4)) << name;

    const test::program_run opened = quillprep("view -77.04 38.91 -77.02 38.89");
    EXPECT_TRUE(layer_sums(map_dir) == expected) << opened.out;
    EXPECT_FALSE(fs::exists(map_dir / change_journal_name));
    EXPECT_EQ(test::read_file_bytes((map_dir / layer_file_name(4)).string()),
              test::read_file_bytes(scratch.file("second name of TigerA4.binary")));
}

// Two imports into one map at once: the second waits for the first, both
// end well, and the map is the one the later gave, or with --append holds
// both folders' counties after the old ones.
TEST_F(quillprep_import, two_imports_at_once_both_end_with_a_whole_map)
{
    const fs::path a = scratch.path() / "a", b = scratch.path() / "b";
    fs::create_directories(a);
    fs::create_directories(b);
    for (int k = 2; k <= 5; ++k) {
        write_county(a, k, 10000);
        write_county(b, k + 10, 10000);
    }
    for (const bool append : {false, true}) {
        SCOPED_TRACE(append ? "appending" : "replacing");
        std::vector<std::string> first = {"import-dir", a.string()}, second = {"import-dir", b.string()};
        if (append) {
            first.push_back("--append");
            second.push_back("--append");
        }
        std::vector<folder_sums> wholes;
        if (append) {
            // The counties of both folders in either order.
            for (const auto& [one, other] : {std::pair{a, b}, std::pair{b, a}}) {
                test::temp_dir copy;
                for (const auto& entry : fs::directory_iterator(map_dir))
                    fs::copy_file(entry.path(), copy.path() / entry.path().filename());
                for (const fs::path& folder : {one, other}) {
                    const test::program_run run = test::run_program(
                        QUILL_PREP_PROGRAM,
                        "--tiger-dir '" + copy.dir() + "' import-dir '" + folder.string() + "' --append",
                        scratch.file("config"), scratch);
                    EXPECT_EQ(run.status, 0);
                }
                wholes.push_back(layer_sums(copy.path()));
            }
        } else {
            wholes = {layers_after(first), layers_after(second)};
        }
        started_program one = start(first, scratch.file("first")), other = start(second, scratch.file("second"));
        EXPECT_EQ(one.wait(), 0) << test::read_file_bytes(scratch.file("first"));
        EXPECT_EQ(other.wait(), 0) << test::read_file_bytes(scratch.file("second"));
        const folder_sums now = layer_sums(map_dir);
        EXPECT_TRUE(now == wholes[0] || now == wholes[1]);
        for (const auto& entry : fs::directory_iterator(map_dir))
            EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
        before = sums_of(map_dir);
    }
}

}  // namespace
}  // namespace quill

#endif
