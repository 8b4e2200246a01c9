// quillsync: sets up a handheld user the way the desktop sync software does,
// and runs one sync through the QuillCond conduit.
//
//   quillsync init --pilot-dir DIR --user NAME [--user NAME...] [--active NAME] [--user-number N]
//   quillsync sync [--conduit PATH] [--handheld DIR]
//   quillsync dump DB [--handheld DIR]
//   quillsync record-trace FILE.csv [--handheld DIR]
//   quillsync --help | --version
#include "common/text_format.h"
#include "conduit/conduit_api.h"
#include "conduit/conduit_sync.h"
#include "conduit/handheld_records.h"
#include "conduit/upload_files.h"
#include "platform/file_names.h"
#include "platform/palm_database.h"
#include "platform/pilot_discovery.h"
#include "platform/qt/command_line_parser.h"
#include "platform/qt/qsettings_store.h"
#include "platform/sync_manager/sync_manager.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace quill;

namespace {

// Names the handheld application uses; the trace database name is what the
// conduit's registration hands the conduit as remote name 0.
const char* const trace_database_name = "QuillTraceDB";
// Handed to the conduit as localname, next to the exchange folder in Path.
const char* const trail_file_name = "trail.csv";
const char* const handheld_creator = "QMap";
// The name serves twice: it is stored inside the database and, with ".pdb" added, names its file.
struct database_kind {
    const char* name;
    const char* type;
};
// run_record_trace takes the trace database by its index 2, so the order matters, and that entry's
// name has to equal trace_database_name.
const database_kind handheld_databases[] = {
    {"PlaceDB", "Plac"}, {"WaypointDB", "Wypt"}, {"QuillTraceDB", "Trce"}};

const char usage_text[] =
    "usage: quillsync init --pilot-dir DIR --user NAME [--user NAME...] [--active NAME] [--user-number N]\n"
    "       quillsync sync [--conduit PATH] [--handheld DIR]\n"
    "       quillsync dump DB [--handheld DIR]\n"
    "       quillsync record-trace FILE.csv [--handheld DIR]\n"
    "       quillsync --help | --version\n"
    "\n"
    "  init          sets up the handheld desktop folder DIR with its users, their exchange\n"
    "                (qm), Install and handheld folders\n"
    "  sync          runs one sync of the active user through the conduit and prints its log;\n"
    "                the last line says whether the sync succeeded\n"
    "  dump          prints the records of a handheld database (PlaceDB, WaypointDB,\n"
    "                QuillTraceDB or a .pdb file)\n"
    "  record-trace  puts the breadcrumbs of a trail file into the trace database\n"
    "\n"
    "Exit status: 0 done, 1 the command failed, 2 a usage error.\n";

// Callers return the result directly as the exit status of the program.
int usage(const std::string& what)
{
    return report_usage_error("quillsync", what, usage_text);
}

// A command line read: the command, the words after it and the options.
struct arguments {
    std::string command;
    std::vector<std::string> positional;
    // A multimap because --user may be repeated; values under one key keep the order in which they
    // were added, so run_init sees the users as they were typed.
    std::multimap<std::string, std::string> options;
    long user_number = 1;  // init's --user-number

    // Suits options given once: with several values under one key, find may return any of them.
    // run_init therefore walks the --user values with equal_range.
    std::string option(const std::string& name, const std::string& fallback = "") const
    {
        auto it = options.find(name);
        return it == options.end() ? fallback : it->second;
    }
};

// The options of each command; every option takes one value.
struct command_rule {
    const char* name;
    // The exact number of words after the command, neither a minimum nor a maximum.
    size_t positional;
    const char* positional_text;
    std::vector<std::string> options;
};
// Option names stand here without dashes and must also be declared in parse_arguments. A new
// command needs its own branch in run_command as well, where whatever is not init, sync or dump
// runs as record-trace.
const command_rule command_rules[] = {
    {"init", 0, "no file", {"pilot-dir", "user", "active", "user-number"}},
    {"sync", 0, "no file", {"conduit", "handheld"}},
    {"dump", 1, "1 database name or .pdb file", {"handheld"}},
    {"record-trace", 1, "1 trail file", {"handheld"}},
};

// Reads argv into args; answers the exit status when the program ends here
// (--help, --version, a usage error).
std::optional<int> parse_arguments(int argc, char** argv, arguments& args)
{
    command_line_parser line("quillsync", usage_text);
    line.add_options({{"pilot-dir", "", "DIR"},
                      {"user", "", "NAME"},
                      {"active", "", "NAME"},
                      {"user-number", "", "N"},
                      {"conduit", "", "PATH"},
                      {"handheld", "", "DIR"}});
    if (const auto status = line.parse(argc, argv))
        return status;
    // A word found here means that argv[1] exists, so the look at its first character below stays
    // in bounds. That look turns away "quillsync --handheld D sync", where an option precedes the
    // command.
    const std::vector<std::string> words = line.positional();
    if (words.empty())
        return usage("no command given");
    // The command comes first, as the usage writes it.
    if (argv[1][0] == '-')
        return usage(std::string("no command given before ") + argv[1]);
    args.command = words[0];
    const command_rule* rule = nullptr;
    for (const command_rule& r : command_rules)
        if (args.command == r.name)
            rule = &r;
    if (!rule)
        return usage("unknown command " + args.command);
    // The parser knows the options of all commands together, so whether this command takes the
    // option is decided here: "dump X --user A" ends as a usage error.
    for (const std::string& option : line.options_given()) {
        const std::string name = option.substr(2);  // every option is a long one
        if (std::find(rule->options.begin(), rule->options.end(), name) == rule->options.end())
            return usage(args.command + " does not take " + option);
        for (const std::string& value : line.values(QString::fromStdString(name)))
            args.options.emplace(name, value);
    }
    // The upper limit keeps the cast to uint16_t in run_init free of loss.
    if (const auto status = line.read_number("user-number", 0, 65535, "a number from 0 to 65535", args.user_number))
        return status;
    args.positional.assign(words.begin() + 1, words.end());
    if (args.positional.size() != rule->positional)
        return usage(args.command + " takes " + rule->positional_text);
    return std::nullopt;
}

// An empty path stays empty, so callers can still tell an option that was not given from one that
// was.
std::string absolute_text(const std::string& path) { return path.empty() ? path : fs::absolute(path).string(); }

struct active_user {
    // Other code here appends the user name directly, as in pilot_dir + name + "/handheld", and
    // depends on that separator.
    std::string pilot_dir;  // with a trailing separator
    std::string name;
    uint16_t number = 0;
};

// Fills user from the stored settings and the users found in the desktop folder. A missing setting
// is told apart first, since the cure is to run init; other failures print the finder's own
// message.
bool discover_user(const settings_store& settings, active_user& user)
{
    if (!settings.has(pilot_core_section, pilot_path_key)) {
        std::fputs("quillsync: no handheld desktop folder is set up yet; make one with\n"
                   "  quillsync init --pilot-dir DIR --user NAME\n",
                   stderr);
        return false;
    }
    std::string error_text;
    // The order matters: the second call searches the folder that the first one has put into
    // user.pilot_dir.
    if (!find_pilot_dir(settings, user.pilot_dir, error_text) ||
        !find_pilot_user_installer(user.pilot_dir, user.name, user.number, error_text)) {
        std::fputs(error_text.c_str(), stderr);
        return false;
    }
    return true;
}

// Both callers come here only when no --handheld was given, and so receive the folder that init
// made for the user.
std::string handheld_folder(const arguments& args, const active_user& user)
{
    const std::string given = args.option("handheld");
    return given.empty() ? user.pilot_dir + user.name + "/handheld" : given;
}

// An existing file is left as it is and counts as success, so a second init keeps the records
// already there and run_record_trace can call this before every recording.
bool create_empty_database(const std::string& folder, const database_kind& kind)
{
    const std::string path = folder + "/" + kind.name + ".pdb";
    if (fs::exists(path))
        return true;
    palm_database db;
    db.set_name(kind.name);
    db.set_type(kind.type);
    db.set_creator(handheld_creator);
    db.version = 1;
    // Palm databases count time from another starting point than Unix, hence the conversion; a new
    // database carries the same time for creation and modification.
    db.creation_time = db.modification_time = palm_time_from_unix(int64_t(std::time(nullptr)));
    db.unique_id_seed = 1;
    std::string error_text;
    if (!write_palm_database(path, db, error_text)) {
        std::fputs(error_text.c_str(), stderr);
        return false;
    }
    return true;
}

// Makes the folders and databases, then users.dat, and stores the path in the settings last, so a
// run that fails earlier does not redirect later commands to a half-made folder. What was already
// created stays, and a repeated run accepts it.
int run_init(const arguments& args, settings_store& settings)
{
    const std::string pilot_dir = absolute_text(args.option("pilot-dir"));
    std::vector<users_dat_entry> users;
    for (auto [it, end] = args.options.equal_range("user"); it != end; ++it) {
        // The name becomes a folder below pilot_dir, so something like "a/b" must not get through.
        if (!is_single_path_component(it->second)) {
            std::fprintf(stderr, "quillsync: user name \"%s\" is not a single folder name\n", it->second.c_str());
            return 1;
        }
        users.push_back({it->second, it->second, false});
    }
    // This also guarantees that users.front() below has an element.
    if (pilot_dir.empty() || users.empty())
        return usage("init needs --pilot-dir DIR and at least one --user NAME");
    const std::string active = args.option("active", users.front().name);
    bool marked = false;
    // Only the first match is marked: with "--user A --user A" the second entry stays inactive, so
    // there is one active user at most.
    for (users_dat_entry& u : users)
        if (u.name == active && !marked)
            u.active = marked = true;
    if (!marked)
        return usage("--active names no --user: " + active);
    for (const users_dat_entry& u : users) {
        // qm becomes the conduit's exchange folder, Install is emptied by install_pending, and
        // handheld holds the databases.
        for (const char* sub : {"qm", "Install", "handheld"}) {
            std::error_code error;
            // Creates missing parents too, pilot_dir included, and reports no error for folders
            // that already exist.
            fs::create_directories(fs::path(pilot_dir) / u.name / sub, error);
            if (error) {
                std::fprintf(stderr, "quillsync: cannot create the folders of %s: %s\n", u.name.c_str(),
                             error.message().c_str());
                return 1;
            }
        }
        for (const database_kind& kind : handheld_databases)
            if (!create_empty_database((fs::path(pilot_dir) / u.name / "handheld").string(), kind))
                return 1;
    }
    const std::string users_dat = build_users_dat(users.data(), users.size(), uint16_t(args.user_number));
    std::ofstream out(fs::path(pilot_dir) / "users.dat", std::ios::binary | std::ios::trunc);
    out.write(users_dat.data(), std::streamsize(users_dat.size()));
    out.close();
    // Tested after close, because buffered bytes may fail to reach the disk only then; a file that
    // could not be opened ends up here as well.
    if (!out) {
        std::fprintf(stderr, "quillsync: cannot write %s/users.dat\n", pilot_dir.c_str());
        return 1;
    }
    settings.set_text(pilot_core_section, pilot_path_key, pilot_dir);
    // set_text gives no result of its own, so a failed write shows only here.
    if (!settings.flush()) {
        std::fprintf(stderr, "quillsync: cannot write the desktop settings to %s\n", settings.location().c_str());
        return 1;
    }
    std::printf("Pilot directory %s, %zu user(s), active %s\n", pilot_dir.c_str(), users.size(), active.c_str());
    return 0;
}

// Files an installer left in the user's Install folder go onto the handheld
// when the install flag of that user number is set. False when one of them
// could not be installed or the flag not cleared.
bool install_pending(settings_store& settings, const active_user& user, const std::string& handheld)
{
    // The flag belongs to one user: number 1 reads the key Install1.
    const std::string key = format_text("Install%d", int(user.number));
    // A missing flag reads as 0 and, like any value other than 1, means that nothing waits, which
    // counts as success.
    if (settings.get_int(pilot_hotsync_section, key, 0) != 1)
        return true;
    bool done = true;
    std::error_code error;
    const fs::path install = fs::path(user.pilot_dir) / user.name / "Install";
    // Failing to open or advance the listing ends the loop and leaves its reason in error for the
    // check below. Trouble with a single file goes into copy_error instead, so the remaining files
    // still get their turn.
    for (fs::directory_iterator it(install, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file())
            continue;
        const fs::path target = fs::path(handheld) / it->path().filename();
        std::error_code copy_error;
        fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, copy_error);
        // The source is removed only once its copy has succeeded. A failed removal lands in the
        // same copy_error, so that file counts as not installed and the flag stays set.
        if (!copy_error)
            fs::remove(it->path(), copy_error);
        if (copy_error) {
            std::printf("Install: unable to install %s: %s\n", it->path().filename().c_str(),
                        copy_error.message().c_str());
            done = false;
            continue;
        }
        std::printf("Install: installed %s\n", it->path().filename().c_str());
    }
    // Without the folder there is nothing to install.
    if (error && error != std::errc::no_such_file_or_directory) {
        std::printf("Install: unable to read %s: %s\n", install.c_str(), error.message().c_str());
        return false;
    }
    // A file left behind is tried again at the next sync.
    if (!done)
        return false;
    // Cleared only after every file went over; with the flag at 0 the next sync would not look
    // into the folder at all.
    settings.set_int(pilot_hotsync_section, key, 0);
    if (!settings.flush()) {
        std::printf("Install: unable to clear the install flag in %s\n", settings.location().c_str());
        return false;
    }
    return true;
}

// Copies text with its terminator into a field that must offer sync_text_size bytes. The longest
// text accepted has sync_text_size - 1 characters; a longer one is refused with a message rather
// than cut, since a shortened path would name another folder.
bool copy_property(char* field, const std::string& text, const char* what)
{
    if (text.size() >= sync_text_size) {
        std::fprintf(stderr, "quillsync: %s longer than %zu characters\n", what, sync_text_size - 1);
        return false;
    }
    std::memcpy(field, text.c_str(), text.size() + 1);
    return true;
}

// One entry that reports a failure is enough, wherever it stands in the log. run_sync asks before
// it resets the host.
bool log_reports_failure()
{
    for (size_t i = 0; i < sync_host_log_count(); ++i)
        if (reports_failure(sync_host_log_entry(i)))
            return true;
    return false;
}

// Tries the sync software's folder, then the folder of this program, and falls back on the path
// fixed at build time. That last one is not checked here; if it is absent, dlopen in run_sync
// reports it.
std::string default_conduit_path(const active_user& user)
{
    std::error_code error;
    // The conduit the installer put into the sync software's folder.
    const fs::path installed = fs::path(user.pilot_dir) / "libQuillCond.so";
    if (fs::is_regular_file(installed, error))
        return installed.string();
    // On Linux this link leads to the running executable, whatever the working directory or
    // argv[0] may be.
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        const fs::path beside = self.parent_path() / "libQuillCond.so";
        if (fs::exists(beside))
            return beside.string();
    }
    return QUILL_CONDUIT_BUILD_PATH;
}

// Installs waiting files, loads the conduit, runs it once against the handheld folder and prints
// its log and a verdict. Setup failures return 1 before the conduit is opened; from then on every
// outcome reaches the verdict lines at the end.
int run_sync(const arguments& args, settings_store& settings)
{
    const std::string handheld_given = absolute_text(args.option("handheld"));
    active_user user;
    if (!discover_user(settings, user))
        return 1;
    const std::string conduit_path = args.option("conduit").empty() ? default_conduit_path(user)
                                                                    : absolute_text(args.option("conduit"));
    const std::string handheld = handheld_given.empty() ? user.pilot_dir + user.name + "/handheld" : handheld_given;
    if (!fs::is_directory(handheld)) {
        std::fprintf(stderr, "quillsync: no handheld folder %s\n", handheld.c_str());
        return 1;
    }
    // A failure here does not stop the sync; it is remembered and turns the verdict at the end.
    // Installing comes first so that the conduit finds the new files in the handheld folder.
    const bool installed = install_pending(settings, user, handheld);

    // RTLD_NOW resolves the library's functions at once, so an undefined one fails here with a
    // message instead of in the middle of a sync. RTLD_LOCAL keeps its symbols from serving
    // libraries loaded later.
    void* library = dlopen(conduit_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "quillsync: cannot load the conduit: %s\n", dlerror());
        return 1;
    }
    // Looked up by their plain exported names; dlsym gives null for one that is absent, and all
    // four are checked before the first is called.
    auto open_conduit = reinterpret_cast<open_conduit_fn>(dlsym(library, "OpenConduit"));
    auto get_name = reinterpret_cast<get_conduit_name_fn>(dlsym(library, "GetConduitName"));
    auto get_version = reinterpret_cast<get_conduit_version_fn>(dlsym(library, "GetConduitVersion"));
    auto configure = reinterpret_cast<configure_conduit_fn>(dlsym(library, "ConfigureConduit"));
    if (!open_conduit || !get_name || !get_version || !configure) {
        std::fprintf(stderr, "quillsync: %s lacks a conduit entry point\n", conduit_path.c_str());
        dlclose(library);
        return 1;
    }
    // get_name receives no size, so a conduit's name has to fit into 256 characters with its
    // terminator.
    char name[256] = {};
    get_name(name);
    const long version = get_version();
    conduit_preferences preferences;
    configure(preferences);
    // The low eight bits are the minor version and the bits above them the major one: 0x0102
    // prints as 1.2.
    std::printf("Conduit %s, version %ld.%ld\n", name, version >> 8, version & 0xFF);

    sync_properties properties;
    // Stops at the first text that does not fit; copy_property has then already said which one.
    if (!copy_property(properties.Path, user.pilot_dir + user.name + "/qm/", "the exchange folder") ||
        !copy_property(properties.localname, trail_file_name, "the trail file name") ||
        !copy_property(properties.user_name, user.name, "the user name")) {
        dlclose(library);
        return 1;
    }
    properties.m_RemoteName[0] = trace_database_name;

    // The host needs a fresh state and the handheld folder before open_conduit runs, as the
    // conduit reaches the databases through it.
    sync_host_reset();
    sync_host_set_handheld_dir(handheld.c_str());
    int host_object = 0;
    const long result = open_conduit(&host_object, properties);
    for (size_t i = 0; i < sync_host_log_count(); ++i) {
        const std::string entry = sync_host_log_entry(i);
        std::fputs(entry.c_str(), stdout);
        // Adds a line end only where the entry lacks one, so entries neither run together nor
        // leave blank lines between them.
        if (entry.empty() || entry.back() != '\n')
            std::fputc('\n', stdout);
    }
    // The conduit logs what it could not do and goes on; the host's verdict
    // takes those into account as well as the conduit's result.
    const bool failed_call = log_reports_failure();
    const size_t left_open = sync_host_open_count();
    if (left_open != 0)
        std::printf("quillsync: the conduit left %zu database(s) open\n", left_open);
    // The log and the count of open databases have been read by now, so the host can be reset and
    // the library unloaded.
    sync_host_reset();
    dlclose(library);
    // Only the first cause that applies is printed, the conduit's own result before the others.
    // The return below repeats the same four conditions, so a new cause has to be added in both
    // places.
    if (result != 0)
        std::printf("Sync failed: the conduit answered %ld.\n", result);
    else if (failed_call)
        std::printf("Sync failed: the conduit reported errors (see the log above).\n");
    else if (left_open != 0)
        std::printf("Sync failed: databases were left open.\n");
    else if (!installed)
        std::printf("Sync failed: not everything in the Install folder was installed.\n");
    else
        std::printf("Sync succeeded.\n");
    return result == 0 && !failed_call && left_open == 0 && installed ? 0 : 1;
}

// A slash or a .pdb ending marks a path, which is used as it stands. Anything else is a database
// name: PlaceDB with the folder /h gives /h/PlaceDB.pdb.
std::string database_path(const std::string& handheld, const std::string& db)
{
    if (db.find('/') != std::string::npos || (db.size() > 4 && db.substr(db.size() - 4) == ".pdb"))
        return db;
    return handheld + "/" + db + ".pdb";
}

// Prints one line per record, decoded where the database is one of the three known kinds. The
// active user is looked up only when neither --handheld nor a slash in the argument settles the
// place.
int run_dump(const arguments& args, settings_store& settings)
{
    std::string db_arg = args.positional[0];
    if (db_arg.find('/') != std::string::npos)
        db_arg = absolute_text(db_arg);
    std::string handheld = absolute_text(args.option("handheld"));
    if (handheld.empty() && db_arg.find('/') == std::string::npos) {
        active_user user;
        if (!discover_user(settings, user))
            return 1;
        handheld = handheld_folder(args, user);
    }
    const std::string path = database_path(handheld, db_arg);
    palm_database db;
    std::string error_text;
    if (!read_palm_database(path, db, error_text)) {
        std::fputs(error_text.c_str(), stderr);
        return 1;
    }
    std::printf("%s: type %s, creator %s, %zu records\n", db.name().c_str(), db.type_text().c_str(),
                db.creator_text().c_str(), db.records.size());
    // The name stored inside the database picks the decoder, so a copy under another file name
    // still prints decoded.
    const std::string name = db.name();
    // A decoded record goes on to the next with continue; one that does not decode, or belongs to
    // an unknown database, falls through to the plain line with its id and size.
    for (size_t i = 0; i < db.records.size(); ++i) {
        const std::vector<uint8_t>& data = db.records[i].data;
        if (name == "PlaceDB") {
            upload_street street;
            if (decode_place_record(data.data(), data.size(), street)) {
                std::printf("layer %d, %s, %d nodes:", street.layer, street.name_text().c_str(), street.node_count);
                for (const geo_point& node : street.nodes)
                    std::printf(" %d,%d", node.x, node.y);
                std::printf("\n");
                continue;
            }
        } else if (name == "WaypointDB") {
            upload_waypoint waypoint;
            if (decode_waypoint_record(data.data(), data.size(), waypoint)) {
                std::printf("%10ld,%10ld,%s\n", long(waypoint.lat), long(waypoint.lon), waypoint.comment.c_str());
                continue;
            }
        } else if (name == trace_database_name && data.size() == trace_record_size) {
            // decode_trace_record is given no length, which is why the size is compared with
            // trace_record_size first.
            std::string line = format_trace_line(decode_trace_record(data.data()));
            // Cuts the two closing characters of the formatted line, since printf adds the line
            // end itself.
            line.resize(line.size() - 2);
            std::printf("%s\n", line.c_str());
            continue;
        }
        std::printf("record %zu: id %u, %zu bytes\n", i, unsigned(db.records[i].unique_id), data.size());
    }
    return 0;
}

// Puts the breadcrumbs of a trail file into the trace database, as the
// handheld does while it records.
int run_record_trace(const arguments& args, settings_store& settings)
{
    const std::string csv = absolute_text(args.positional[0]);
    std::string handheld = absolute_text(args.option("handheld"));
    if (handheld.empty()) {
        active_user user;
        if (!discover_user(settings, user))
            return 1;
        handheld = handheld_folder(args, user);
    }
    // Closes the file on every return below; a null pointer is not passed to fclose.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(csv.c_str(), "rb"), std::fclose);
    if (!in) {
        std::fprintf(stderr, "quillsync: cannot read %s\n", csv.c_str());
        return 1;
    }
    const std::string path = handheld + "/" + trace_database_name + ".pdb";
    // Makes the database if there is none; an existing one keeps its records and the new points go
    // behind them.
    if (!create_empty_database(handheld, handheld_databases[2]))
        return 1;
    // The points are gathered in memory and the file is written once at the end, so a bad line in
    // the trail leaves the stored records as they were.
    palm_database db;
    std::string error_text;
    if (!read_palm_database(path, db, error_text)) {
        std::fputs(error_text.c_str(), stderr);
        return 1;
    }
    // A trail line is some 50 characters; a longer one, or more points than
    // a database holds, ends the reading before memory grows with it.
    constexpr size_t longest_line = 200;
    std::string line;
    int recorded = 0;
    int line_number = 0;
    while (read_text_line(in.get(), longest_line, line)) {
        // Blank lines are counted too, so the number in a message matches what an editor shows.
        ++line_number;
        if (line.empty())
            continue;
        trace_point point;
        // A line that fills the limit may have been cut there, so it is refused even if its
        // beginning would parse; 199 characters is the longest accepted.
        if (line.size() == longest_line || !parse_trace_line(line, point)) {
            std::fprintf(stderr, "quillsync: %s line %d is no trail line\n", csv.c_str(), line_number);
            return 1;
        }
        // Checked before adding, and records from earlier recordings count towards the limit as
        // well.
        if (db.records.size() >= palm_max_records) {
            std::fprintf(stderr, "quillsync: %s holds more points than a database can (%zu)\n", csv.c_str(),
                         palm_max_records);
            return 1;
        }
        palm_record record;
        // Dirty is Palm's mark for a record changed since the last sync.
        record.attributes = palm_record_dirty;
        record.unique_id = db.fresh_unique_id();
        record.data = encode_trace_record(point);
        db.records.push_back(std::move(record));
        ++recorded;
    }
    // The loop ends in the same way at the end of the file and on a read error; this tells them
    // apart before a partly read trail is saved.
    if (std::ferror(in.get())) {
        std::fprintf(stderr, "quillsync: cannot read %s: %s\n", csv.c_str(), std::strerror(errno));
        return 1;
    }
    db.modification_time = palm_time_from_unix(int64_t(std::time(nullptr)));
    if (!write_palm_database(path, db, error_text)) {
        std::fputs(error_text.c_str(), stderr);
        return 1;
    }
    std::printf("Recorded %d points in %s\n", recorded, path.c_str());
    return 0;
}

// The command's exit status; output that could not be written fails it.
int run_command(const arguments& args, settings_store& settings)
{
    int status;
    if (args.command == "init")
        status = run_init(args, settings);
    else if (args.command == "sync")
        status = run_sync(args, settings);
    else if (args.command == "dump")
        status = run_dump(args, settings);
    else
        status = run_record_trace(args, settings);
    // stdout is buffered, so a full disk may show only at this flush, while ferror remembers
    // writes that failed earlier. Either one turns a command's success into status 1.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "quillsync: cannot write the output: %s\n", std::strerror(errno));
        return 1;
    }
    return status;
}

}  // namespace

// Parses first, so help, version and usage errors end the program before the settings are opened.
// The try block turns an exception from a command, such as one from a throwing filesystem call,
// into a message and status 1.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    arguments args;
    if (const auto status = parse_arguments(argc, argv, args))
        return *status;
    qsettings_store settings(pilot_settings_organisation, pilot_settings_application);
    try {
        return run_command(args, settings);
    } catch (const std::exception& e) {
        // A folder that cannot be examined, memory running out.
        std::fprintf(stderr, "quillsync: %s failed: %s\n", args.command.c_str(), e.what());
        return 1;
    }
}
