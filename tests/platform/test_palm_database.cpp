/*
 * Checks the reading, building and writing of Palm databases against sample files with known
 * header fields, against a small database whose layout is worked out by hand, and by round trips
 * from fields to bytes and back. The database from sample_database feeds the layout, damage, block
 * and writing tests, so changing its sizes moves the offsets they expect. Refusals are checked by
 * a fragment of the message and its closing line break. Tests on sample files are skipped when the
 * file is absent. The last test covers the choice of record ids.
 */
#include "platform/palm_database.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace quill {
namespace {

namespace fs = std::filesystem;

// The data folder is a string macro that must be defined when compiling. The closing slash lets
// callers append a file name directly.
std::string palm_dir() { return std::string(QUILL_SHARED_DATA_DIR) + "/palm/"; }

// Converting each char to uint8_t keeps the byte value even where char is signed, and gives the
// type build_palm_database returns, so the two compare directly.
std::vector<uint8_t> file_bytes(const std::string& path)
{
    const std::string text = test::read_file_bytes(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

struct real_file {
    const char* file;
    const char* name;
    const char* type;
    const char* creator;
    size_t records;
    size_t app_info;  // bytes, 0 when absent
    // Sizes in bytes of the data in the first and last record, not offsets or indexes. A database
    // with records of one fixed size has the same number twice.
    size_t first_record;
    size_t last_record;
    bool canonical;  // laid out exactly as our writer lays out a database
};

// Read with an outside tool's eye (header fields and record offsets) when
// the files were added.
const real_file real_files[] = {
    {"GeocachingDB.PDB", "GeocachingDB", "DATA", "Brat", 10, 0, 206, 928, true},
    {"TrkDB-GPil.pdb", "TrkDB-GPil", "Trks", "GPil", 2, 340, 4518, 4590, true},
    {"UKultralight.pdb", "CoPilot Waypoint", "wayp", "GXBU", 324, 91, 73, 59, true},
    {"cetus-track.pdb", "Track 012", "strm", "cGPS", 11, 0, 4104, 1768, true},
    {"cototestmarker.pdb", "cotoGPS MarkerDB", "DATA", "coGP", 2, 275, 109, 70, true},
    {"cototesttrack.pdb", "cotoGPS TrackDB", "TRCK", "coGP", 135, 0, 64, 64, true},
    {"geoniche.pdb", "reference/geoniche.pdb", "PEND", "GeoN", 10, 0, 11, 148, true},
    {"gpilots.pdb", "blah.pdb", "Wpts", "GPil", 9, 0, 288, 288, true},
    {"magnav.pdb", "Companion Waypoints", "Twpt", "MGtz", 9, 276, 83, 84, true},
    {"pathaway.pdb", "20050116_Fahrradtour Gerd", "UsTr", "KnWr", 496, 478, 80, 80, true},
    {"txt2pdbdoc-sample.pdb", "Sample Doc", "TEXt", "REAd", 2, 0, 16, 40, false},
};

// GoogleTest finds this by argument lookup and prints the file name for a parameter. Without it a
// failure would show the struct as raw bytes.
void PrintTo(const real_file& f, std::ostream* out) { *out << f.file; }

class real_palm_file : public testing::TestWithParam<real_file> {
protected:
    // A skip in SetUp keeps the test body from running, so a missing sample is reported as skipped
    // and not as a failed read.
    void SetUp() override
    {
        if (!fs::exists(palm_dir() + GetParam().file))
            GTEST_SKIP() << "no " << palm_dir() << GetParam().file;
    }
};

TEST_P(real_palm_file, reads_header_and_records_and_writes_them_back)
{
    const real_file& f = GetParam();
    const std::vector<uint8_t> original = file_bytes(palm_dir() + f.file);
    palm_database db;
    std::string error;
    ASSERT_TRUE(read_palm_database(palm_dir() + f.file, db, error)) << error;
    EXPECT_EQ(db.name(), f.name);
    EXPECT_EQ(db.type_text(), f.type);
    EXPECT_EQ(db.creator_text(), f.creator);
    ASSERT_EQ(db.records.size(), f.records);
    EXPECT_EQ(db.has_app_info, f.app_info != 0);
    EXPECT_EQ(db.app_info.size(), f.app_info);
    EXPECT_EQ(db.records.front().data.size(), f.first_record);
    EXPECT_EQ(db.records.back().data.size(), f.last_record);

    // The image is built from the parsed fields alone, so equality with the original shows that
    // parsing lost nothing the layout needs. A file laid out in another way cannot match byte for
    // byte; for it the second parse below compares the contents instead.
    const std::vector<uint8_t> rebuilt = build_palm_database(db);
    if (f.canonical) {
        EXPECT_EQ(rebuilt, original) << "a file in the standard layout comes back byte for byte";
    }
    palm_database again;
    ASSERT_TRUE(parse_palm_database(rebuilt.data(), rebuilt.size(), again, error)) << error;
    EXPECT_EQ(again.name_field, db.name_field);
    EXPECT_EQ(again.creation_time, db.creation_time);
    EXPECT_EQ(again.app_info, db.app_info);
    ASSERT_EQ(again.records.size(), db.records.size());
    // Ids and attributes are compared along with the data, because they live in the record list
    // and not in the record's own bytes.
    for (size_t i = 0; i < db.records.size(); ++i) {
        EXPECT_EQ(again.records[i].data, db.records[i].data);
        EXPECT_EQ(again.records[i].unique_id, db.records[i].unique_id);
        EXPECT_EQ(again.records[i].attributes, db.records[i].attributes);
    }
}

INSTANTIATE_TEST_SUITE_P(shared_data, real_palm_file, testing::ValuesIn(real_files),
                         [](const auto& info) {
                             std::string n = info.param.file;
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return n;
                         });

TEST(palm_database, reads_the_file_an_outside_tool_made)
{
    const std::string path = palm_dir() + "txt2pdbdoc-sample.pdb";
    if (!fs::exists(path))
        GTEST_SKIP() << "no " << path;
    palm_database db;
    std::string error;
    ASSERT_TRUE(read_palm_database(path, db, error)) << error;
    EXPECT_EQ(db.attributes, 0);
    EXPECT_EQ(db.version, 0);
    // As a plain number this is 3880438634 seconds from 1904. Taking off the 2082844800 seconds up
    // to 1970 leaves 1797593834, which the year check below turns into about 2026.96.
    EXPECT_EQ(db.creation_time, 0xE74ACB6Au);
    EXPECT_EQ(db.modification_time, 0xE74ACB6Au);
    EXPECT_EQ(db.records[0].unique_id, 0x6F8000u);
    EXPECT_EQ(db.records[1].unique_id, 0x6F8001u);
    // This is the same bit as palm_record_dirty, which the layout test below finds as 0x40 in its
    // first entry.
    EXPECT_EQ(db.records[0].attributes, 0x40);
    // The document header record: version 2, text length 46, one text record of 4096.
    EXPECT_EQ(db.records[0].data, (std::vector<uint8_t>{0, 2, 0, 0, 0, 0, 0, 0x2e, 0, 1, 0x10, 0, 0, 0, 0, 0}));
    EXPECT_EQ(std::string(db.records[1].data.begin(), db.records[1].data.begin() + 5), "Story");
    // 1904-based seconds: 2026 for these dates.
    EXPECT_EQ(unix_from_palm_time(db.creation_time) / (365.2425 * 86400) + 1970 >= 2026, true);
}

// Everything here is fixed, the creation time included, so building it twice gives the same image
// and the tests can name exact byte positions.
palm_database sample_database()
{
    palm_database db;
    db.set_name("PlaceDB");
    db.set_type("Plac");
    db.set_creator("QMap");
    db.creation_time = palm_time_from_unix(0);
    db.has_app_info = true;
    db.app_info = {1, 2, 3};
    // Record i holds i + 1 bytes of value i, so the data is {0}, {1, 1} and {2, 2, 2}, and its
    // attributes are 0x40, 0x41 and 0x42. Different sizes and values make swapped or shifted
    // records visible. Each id is drawn before its record is added.
    for (uint8_t i = 0; i < 3; ++i)
        db.records.push_back({uint8_t(palm_record_dirty | i), db.fresh_unique_id(), std::vector<uint8_t>(i + 1u, i)});
    return db;
}

TEST(palm_database, lays_out_the_standard_header)
{
    const std::vector<uint8_t> image = build_palm_database(sample_database());
    // Header 78, three list entries of 8 and 2 bytes of padding reach 104. Application info fills
    // 104 to 106, and the records start at 107, 108 and 110, ending the image at 113.
    ASSERT_EQ(image.size(), 78u + 3 * 8 + 2 + 3 + 1 + 2 + 3);
    // The length is given because the closing zero belongs to the comparison; a plain literal
    // would stop before it.
    EXPECT_EQ(std::string(image.begin(), image.begin() + 8), std::string("PlaceDB\0", 8));
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + 36, image.begin() + 40), (std::vector<uint8_t>{0x7C, 0x25, 0xB0, 0x80}))
        << "1970-01-01 counted from 1904, big-endian";
    // The application info offset, 104, is the first byte after the list and its padding.
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + 52, image.begin() + 56), (std::vector<uint8_t>{0, 0, 0, 104}));
    EXPECT_EQ(std::string(image.begin() + 60, image.begin() + 68), "PlacQMap");
    // The record count is two bytes, high byte first.
    EXPECT_EQ(image[76] * 256 + image[77], 3);
    // First entry: offset 107, attributes, id 000001.
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + 78, image.begin() + 86),
              (std::vector<uint8_t>{0, 0, 0, 107, 0x40, 0, 0, 1}));
    // The second entry starts at 86 and its last byte is the low byte of the id.
    EXPECT_EQ(image[86 + 7], 2) << "fresh ids count up";
}

TEST(palm_database, refuses_damaged_files_with_a_message)
{
    const std::vector<uint8_t> good = build_palm_database(sample_database());
    // Each case cuts the good image short or changes one byte of it. Position 0 stands for no
    // change, so the first byte of the name cannot be a target.
    struct damage {
        const char* what;
        size_t keep;     // bytes of the image kept
        size_t at;       // byte to overwrite (0: none)
        uint8_t value;
        const char* message;
    } cases[] = {
        {"truncated header", 77, 0, 0, "Database header truncated"},
        {"count larger than the file", good.size(), 77, 200, "larger than the file"},
        {"record past the end", good.size(), 78 + 8 + 2, 0xFF, "points outside the file"},
        {"record inside the list", good.size(), 78 + 3, 20, "points outside the file"},
        {"overlapping records", good.size(), 78 + 8 + 3, 106, "overlaps"},
        {"app info past the records", good.size(), 55, 200, "application info"},
        {"resource database", good.size(), 33, 1, "Resource"},
    };
    // The positions follow from the sample layout. Byte 77 is the low byte of the count, and 200
    // entries would need 1600 bytes of a 113-byte image. Byte 88 turns the second offset from 108
    // into 65388, byte 81 moves the first from 107 to 20, inside the header, and byte 89 puts the
    // second at 106, before the first. Byte 55 moves the application info from 104 to 200.
    for (const damage& d : cases) {
        std::vector<uint8_t> bad(good.begin(), good.begin() + d.keep);
        if (d.at)
            bad[d.at] = d.value;
        palm_database db;
        std::string error;
        EXPECT_FALSE(parse_palm_database(bad.data(), bad.size(), db, error)) << d.what;
        EXPECT_NE(error.find(d.message), std::string::npos) << d.what << ": " << error;
        EXPECT_EQ(error.substr(error.size() - 2), "\r\n");
    }
}

// Takes plain pairs of hex digits without spaces; a single digit left at the end is dropped.
std::vector<uint8_t> from_hex(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

TEST(palm_database, rebuild_keeps_every_block_as_read)
{
    // The sort info stands before an empty application info block at the
    // file's end.
    const std::vector<uint8_t> sort_before_empty_app = from_hex(
        "5465737400000000000000000000000000000000000000000000000000000000000000010000000000000000000000000000"
        "000000000058000000504441544174657374000000000000000000000000534f5254494e464f");
    // Bytes 52 to 55 give the application info offset as 88, which is the file size, and bytes 56
    // to 59 give the sort info offset as 80. The eight bytes from 80 to 87 are therefore all sort
    // info, and the application info is empty.
    ASSERT_EQ(sort_before_empty_app.size(), 88u);
    palm_database read;
    std::string error;
    ASSERT_TRUE(parse_palm_database(sort_before_empty_app.data(), sort_before_empty_app.size(), read, error));
    // A block with an offset but no bytes counts as present. Telling it apart from an absent one
    // is what lets the rebuilt header keep its offset.
    EXPECT_TRUE(read.has_app_info && read.app_info.empty());
    EXPECT_EQ(std::string(read.sort_info.begin(), read.sort_info.end()), "SORTINFO");

    // Every combination of present, empty and filled blocks, with and
    // without records behind them.
    const std::vector<uint8_t> none, four = {1, 2, 3, 4}, two = {9, 8};
    struct layout {
        bool app;
        std::vector<uint8_t> app_info;
        bool sort;
        std::vector<uint8_t> sort_info;
    };
    // The layout just read goes first, so it is rebuilt along with the made-up ones.
    std::vector<layout> layouts = {{true, read.app_info, true, read.sort_info}};
    // The loops add 16 layouts, of which 9 differ: an absent block is stored without bytes
    // whichever vector was picked. Leaving bytes in a block marked absent would make the
    // comparison with the parsed result fail.
    for (bool app : {false, true})
        for (const auto* a : {&none, &four})
            for (bool sort : {false, true})
                for (const auto* b : {&none, &two})
                    layouts.push_back({app, app ? *a : none, sort, sort ? *b : none});
    // With records the last block ends where the first record starts; without them it ends at the
    // end of the file. The header stores offsets and no lengths, so both ways of finding a size
    // need a test.
    for (bool with_records : {false, true})
        for (const layout& l : layouts) {
            palm_database db = sample_database();
            if (!with_records)
                db.records.clear();
            db.has_app_info = l.app;
            db.app_info = l.app_info;
            db.has_sort_info = l.sort;
            db.sort_info = l.sort_info;
            const std::vector<uint8_t> image = build_palm_database(db);
            palm_database again;
            ASSERT_TRUE(parse_palm_database(image.data(), image.size(), again, error)) << error;
            SCOPED_TRACE(testing::Message() << "app " << l.app << "/" << l.app_info.size() << ", sort " << l.sort
                                            << "/" << l.sort_info.size() << ", records " << with_records);
            EXPECT_EQ(again.has_app_info, l.app);
            EXPECT_EQ(again.app_info, l.app_info);
            EXPECT_EQ(again.has_sort_info, l.sort);
            EXPECT_EQ(again.sort_info, l.sort_info);
            ASSERT_EQ(again.records.size(), db.records.size());
            for (size_t i = 0; i < db.records.size(); ++i)
                EXPECT_EQ(again.records[i].data, db.records[i].data);
            // Building again from the parsed copy must give the same image, which also covers
            // header fields not compared one by one above.
            EXPECT_EQ(build_palm_database(again), image);
        }
}

TEST(palm_database, writes_through_a_temporary_file)
{
    test::temp_dir dir;
    const std::string path = dir.file("PlaceDB.pdb");
    std::string error;
    ASSERT_TRUE(write_palm_database(path, sample_database(), error)) << error;
    palm_database db;
    ASSERT_TRUE(read_palm_database(path, db, error)) << error;
    EXPECT_EQ(db.records.size(), 3u);
    // Counts the entries of the folder: the finished database must be the only one.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
        << "no temporary file stays behind";

    // A write that cannot be put in place leaves what was there and no
    // temporary file (a folder stands where the database should go).
    const std::string blocked = dir.file("WaypointDB.pdb");
    // The folder holds a file, so the check below can tell whether the failed write touched its
    // contents.
    fs::create_directory(blocked);
    test::write_file_bytes(blocked + "/keep", "x");
    // Clearing the text first makes sure that what is found below comes from this write.
    error.clear();
    EXPECT_FALSE(write_palm_database(blocked, db, error));
    EXPECT_NE(error.find("Unable to create database file " + blocked + ": it is a folder"), std::string::npos)
        << error;
    EXPECT_EQ(test::read_file_bytes(blocked + "/keep"), "x");
    // The two entries are the database written first and the blocking folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

// Files that are no database, or cannot be one, are refused by their kind
// and size before anything is read: none of these may take more than the
// time of an open and a status call, nor memory beyond a message.
TEST(palm_database, refuses_what_is_no_regular_file_or_too_large)
{
    test::temp_dir dir;
    const std::string fifo = dir.file("pipe.pdb");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A sparse file one byte past what 32-bit offsets and a last record of
    // 65535 bytes can describe: no disk space, but reading it would take 4 GiB.
    const std::string huge = dir.file("huge.pdb");
    {
        // The unnamed stream creates the file and closes it at the end of the statement, as
        // resize_file needs an existing file. The limit is 4294967295 for the largest offset plus
        // 65535 for the last record, 4295032830, so one byte more gives the 4295032831 in the
        // expected message.
        std::ofstream(huge).put('\0');
        fs::resize_file(huge, palm_max_file_size + 1);
    }
    // The path must appear in the message whatever the reason, so that the user can tell which
    // file was refused.
    struct refusal {
        std::string path;
        const char* reason;
    } cases[] = {
        {"/dev/zero", "not a regular file"},  // endless
        {fifo, "not a regular file"},         // no writer: an open that waited would never return
        {dir.dir(), "not a regular file"},
        {huge, "4295032831 bytes, more than a database holds"},
        {dir.file("missing.pdb"), ""},
    };
    for (const refusal& r : cases) {
        palm_database db;
        std::string error;
        EXPECT_FALSE(read_palm_database(r.path, db, error)) << r.path;
        EXPECT_NE(error.find(r.path), std::string::npos) << "the message names the file: " << error;
        EXPECT_NE(error.find(r.reason), std::string::npos) << error;
        EXPECT_EQ(error.substr(error.size() - 2), "\r\n") << error;
    }
}

}  // namespace
}  // namespace quill

namespace quill {
namespace {

// With 0xFFFFFF in use the next id up would need a 25th bit, so the search goes back to the low
// ids, where 1 and 2 are taken and 3 is free.
TEST(palm_database, fresh_ids_stay_within_24_bits_and_free)
{
    palm_database db;
    db.records.push_back({0, 0xFFFFFF, {}});
    db.records.push_back({0, 1, {}});
    db.records.push_back({0, 2, {}});
    EXPECT_EQ(db.fresh_unique_id(), 3u) << "past the top the first free id is taken";
    db.records = {{0, 7, {}}};
    // The seed is set below the id in use, so counting on from it alone would give a value under
    // 7. The second call gives 9 although no record took 8, because handing out an id moves the
    // seed on.
    db.unique_id_seed = 3;
    EXPECT_EQ(db.fresh_unique_id(), 8u) << "never below an id in use";
    EXPECT_EQ(db.fresh_unique_id(), 9u);
}

}  // namespace
}  // namespace quill
