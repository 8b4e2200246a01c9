/*
 * Checks the address table's binary file from both sides. A sample table goes through the builder,
 * is written to a temporary directory and read back, and both the table and a second writing of it
 * have to match the first. The other tests spoil the written bytes, by cutting, lengthening or
 * overwriting them, and expect the reader to name the damage and leave the caller's table without
 * chains. The offsets they overwrite follow from the counts of the same sample table, so a change
 * to the sample or to the file's layout has to be carried into them.
 */
#include <gtest/gtest.h>

#include "common/byte_order.h"
#include "desk/address/address_builder.h"
#include "desk/address/address_file.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

// Two counties' chains with every kind of part: places and none, several
// ranges a side, numbers kept as text, imputed flags, alternate names.
address_table sample_table()
{
    address_builder b;
    address_table& t = b.table();
    const uint32_t washington = t.place_id(11, 50000, "Washington");
    const uint32_t nw = t.street_id("", "Pennsylvania", "Ave", "NW");
    // The two points are the chain's from and to ends; the inner points added next go between
    // them.
    const uint32_t k = b.add_chain(76225806, 11, 1, nw, {-77037000, 38898000}, {-77038000, 38899000});
    const geo_point inner[] = {{-77037300, 38898300}, {-77037600, 38898600}};
    b.add_inner_points(k, inner, 2);
    b.add_alternate(k, t.street_id("", "Route 1", "", ""));
    b.add_alternate(k, t.street_id("E", "Capitol", "St", "NE"));
    address_range r;
    // "1611-A" is no plain number, so its range keeps an index into the texts. The chain's left
    // ranges come before its right one in the file, which makes this range 2, the one the damage
    // test below points past the texts.
    for (const auto& [side, from, to, zip] :
         {std::tuple{address_side::left, "1610", "1698", "20502"}, std::tuple{address_side::left, "1700", "1798", ""},
          std::tuple{address_side::right, "1611-A", "1699", "20006"}}) {
        make_address_range(t, from, to, '0', '1', zip, r);
        b.add_range(k, side, r);
    }
    b.set_place(k, address_side::left, washington);
    b.set_place(k, address_side::right, washington);
    // The plain counterpart of the first chain: no inner points, alternates or places, numbers on
    // the right only, and a range that runs downward with blank imputed flags.
    const uint32_t e = b.add_chain(18401089, 37, 143, t.street_id("", "Hickory Cross", "Rd", ""), {-76400000, 36200000},
                                   {-76401000, 36201000});
    make_address_range(t, "388", "100", ' ', ' ', "27919", r);
    b.add_range(e, address_side::right, r);
    return b.finish();
}

// EXPECT and not ASSERT, because the fatal macros of gtest need a function that returns void. The
// file is closed before its bytes are read back.
std::string written(const test::temp_dir& dir, const address_table& table, const std::string& name = "Addresses.binary")
{
    binary_writer out;
    EXPECT_TRUE(out.open(dir.file(name)));
    EXPECT_TRUE(write_address_table(table, out));
    EXPECT_TRUE(out.close());
    return test::read_file_bytes(dir.file(name));
}

TEST(address_file, reads_back_what_was_written)
{
    test::temp_dir dir;
    // The default table is the smallest case, a file without a single chain.
    for (const address_table& table : {sample_table(), address_table()}) {
        const std::string bytes = written(dir, table);
        address_table back;
        std::string why;
        ASSERT_TRUE(read_address_file(dir.file("Addresses.binary"), back, why)) << why;
        EXPECT_EQ(why, "");
        EXPECT_TRUE(back == table);
        // Comparing the bytes as well does not depend on which members operator== looks at.
        EXPECT_EQ(written(dir, back, "again.binary"), bytes);
    }
    // A table read from the file takes more chains as a built one does.
    address_table back;
    std::string why;
    written(dir, sample_table());
    ASSERT_TRUE(read_address_file(dir.file("Addresses.binary"), back, why));
    address_table built = sample_table();
    // append has to recognise the names already in the table. If those that came from the file
    // could not be found again, they would be entered twice here and the two tables would differ.
    built.append(sample_table());
    back.append(sample_table());
    EXPECT_TRUE(back == built);
}

// Every file cut short is refused whole, and so is one with a byte more.
TEST(address_file, refuses_a_file_cut_short_or_too_long)
{
    test::temp_dir dir;
    const std::string bytes = written(dir, sample_table());
    const std::string path = dir.file("Addresses.binary");
    // Runs from the empty file, n = 0, to the one that lacks just its last byte.
    for (size_t n = 0; n < bytes.size(); ++n) {
        test::write_file_bytes(path, bytes.substr(0, n));
        // Filled beforehand, so that the count of 0 below shows that a failed read empties the
        // table it was given.
        address_table table = sample_table();
        std::string why;
        ASSERT_FALSE(read_address_file(path, table, why)) << n;
        // rfind with position 0 matches at the start only, so this tests for a prefix.
        EXPECT_EQ(why.rfind("Error, address file " + path + " is damaged: ", 0), 0u) << why;
        EXPECT_EQ(table.chain_count(), 0u);
    }
    test::write_file_bytes(path, bytes + "x");
    address_table table;
    std::string why;
    EXPECT_FALSE(read_address_file(path, table, why));
    EXPECT_NE(why.find("more than the"), std::string::npos) << why;

    // A file that cannot be opened is told apart from a damaged one and carries the system's own
    // reason.
    EXPECT_FALSE(read_address_file(dir.file("none.binary"), table, why));
    EXPECT_EQ(why, "Error, unable to open address file " + dir.file("none.binary") + ": No such file or directory");
}

// A count or an index that does not fit the rest of the file: refused, with
// what is wrong, before it is used or anything is sized by it.
TEST(address_file, refuses_damaged_counts_and_indexes)
{
    test::temp_dir dir;
    const std::string bytes = written(dir, sample_table());
    const address_table t = sample_table();
    // Where the tables begin: header, text lengths and bytes, 16-byte
    // streets, 9-byte places, 29-byte chains, 4-byte alternates, 15-byte ranges.
    size_t text_bytes = 0;
    for (uint32_t i = 0; i < t.text_count(); ++i)
        text_bytes += t.text(i).size();
    // 44 is the size of the header. The rows below find the version at byte 8, the text count at
    // 12 and the chain count four 4-byte values further on, at 28.
    const size_t streets = 44 + 4 * t.text_count() + text_bytes;
    const size_t places = streets + 16 * t.street_count();
    const size_t chains = places + 9 * t.place_count();
    const size_t alternates = chains + 29 * t.chain_count();
    const size_t ranges = alternates + 4 * t.alternate_count();
    struct row {
        const char* what;
        size_t at;
        uint32_t value;  // written as 4 bytes, or 1 when one_byte
        bool one_byte;
        // A piece of the expected message, which shows that the intended check refused the file
        // and not some other one.
        const char* says;
    };
    // The count rows change the size the file ought to have. One text more asks for 4 more bytes
    // and one chain less leaves 29 over, while 0x7fffffff chains of 29 bytes come to about 62
    // thousand million, far past 32 bits. The index rows keep the size right, so only a look at
    // the entry itself can refuse them. 999 is wrong in range 2 because that number is a text
    // index; in a plain range it would be a valid house number.
    const row rows[] = {
        {"magic", 0, 'X', true, "it is no address table"},
        {"version", 8, 2, false, "its version is 2, not 1"},
        {"text count one more", 12, uint32_t(t.text_count() + 1), false, "bytes its counts give"},
        {"chain count a huge one", 12 + 4 * 4, 0x7fffffff, false, "bytes its counts give"},
        {"chain count one less", 12 + 4 * 4, uint32_t(t.chain_count() - 1), false, "more than the"},
        {"a text longer than the text bytes", 44 + 4, 0x1000, false, "its texts are longer than their bytes"},
        {"the first text not empty", 44, 1, false, "its first text is not the empty one"},
        {"the texts shorter than their bytes", 44 + 4, 0, false, "text lengths do not add up"},
        {"a street's text", streets + 4, 999, false, "street name 0 names a text"},
        {"a place's name", places + 5, 999, false, "place 0 names a text"},
        {"a chain's street", chains + 7, 999, false, "chain 0 names a street"},
        {"a chain's place", chains + 11, 5, false, "chain 0 names a place"},
        {"a chain's points past the others'", chains + 21, 1000, false, "chain 0 has more"},
        {"a chain's ranges fewer", chains + 25, 1, true, "do not own all of"},
        {"an alternate's street", alternates, 999, false, "alternate name 0 names a street"},
        {"a range's flags", ranges + 12, 4, true, "range 0 has unknown flags 4"},
        {"a text number past the texts", ranges + 2 * 15, 999, false, "range 2 names a text"},
    };
    const std::string path = dir.file("Addresses.binary");
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // A fresh copy for each row, so that one damage never hides another.
        std::string damaged = bytes;
        // Keeps the four bytes written below inside the string.
        ASSERT_LT(r.at + 4, damaged.size());
        if (r.one_byte)
            damaged[r.at] = char(r.value);
        else
            put_le32(reinterpret_cast<unsigned char*>(damaged.data() + r.at), r.value);
        test::write_file_bytes(path, damaged);
        address_table table;
        std::string why;
        EXPECT_FALSE(read_address_file(path, table, why));
        EXPECT_EQ(why.rfind("Error, address file " + path + " is damaged: ", 0), 0u) << why;
        EXPECT_NE(why.find(r.says), std::string::npos) << why;
        EXPECT_EQ(table.chain_count(), 0u);
    }
}

}  // namespace
}  // namespace quill
