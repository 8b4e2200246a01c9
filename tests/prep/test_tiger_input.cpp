/*
 * Holds the reading of county files to known results when line ends are mixed, lines are blank and
 * records are cut short. The first test runs tiger_input over two small hand-built files and
 * compares parsed fields and messages as one ordered list. The second spreads the same odd lines
 * through a large generated county and compares read_county with plain_import, which works out the
 * messages, statuses and report on its own. Both tests use tricky_county, so a change to its lines
 * changes the expected rows and counts in each.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desk/prep/text_line_reader.h"
#include "desk/prep/tiger_import.h"
#include "desk/prep/tiger_input.h"
#include "prep/generated_county.h"
#include "prep/literal_chain_store.h"
#include "prep/tiger_fixture.h"
#include "support/scripted_interaction.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

using test::chain_line;
using test::shape_line;

// Chain and shape files of short, missing-FIPS and ordinary records with
// both line ends and blank lines.
struct tricky_county {
    test::temp_dir dir;
    std::string chains, shapes;
    tricky_county()
    {
        const test::tiger_chain road{101, "Main", "A41", "St", {-77000000, 38900000}, {-77000100, 38900200}};
        test::tiger_chain rail{102, "Conrail", "B11", "", {-77000000, 38900000}, {-77000300, 38900000}};
        rail.state_left = rail.county_left = rail.state_right = rail.county_right = 0;
        test::tiger_chain unknown = road;
        unknown.tlid = 103;
        unknown.state_left = unknown.county_left = unknown.state_right = unknown.county_right = 0;
        const std::string r = chain_line(road);
        // The lines are full, 100 characters, full, blank, full, full, 227 characters, full: five
        // whole records and two short ones. The last has no line end, so the end of the file must
        // close a record too.
        chains = r + "\r\n" + r.substr(0, 100) + "\n" + chain_line(rail) + "\n\r\n" + chain_line(unknown) + "\n" + r +
                 "\r\n" + r.substr(0, 227) + "\r\n" + r;
        const std::string s = shape_line(101, 1, {{-77000050, 38900100}});
        shapes = s + "\r\n" + s.substr(0, 20) + "\n" + s + "\n\n" + s;
        test::write_file_bytes(dir.file("c.bw1"), chains);
        test::write_file_bytes(dir.file("c.BW2"), shapes);
    }
};

// Messages shown among the records read, in the order they came.
class reading_log final : public test::scripted_interaction {
public:
    // The test adds its parsed records to this same list, so each message keeps its place between
    // the records around it.
    std::vector<std::string> rows;
    void show_message(const std::string& text) override { rows.push_back(text); }
};

TEST(tiger_input, reads_full_records_and_tells_each_shorter_piece)
{
    tricky_county county;
    reading_log chains;
    tiger_input chain_input;
    ASSERT_TRUE(chain_input.open(county.dir.file("c.bw1"), chain_record_length));
    std::string_view record;
    // A short line does not end the loop: its message goes to the log and the body next sees the
    // following whole record.
    while (chain_input.next(record, chains)) {
        const chain_fields f = parse_chain_fields(record);
        // The feature type keeps its padding to four characters, so the expected rows have three
        // spaces after St and six after B11, where the type is blank.
        chains.rows.push_back(std::to_string(f.tlid) + " " + f.name + " " + f.cfcc + " " + f.feature_type + " " +
                              std::to_string(f.state) + " " + std::to_string(f.county) + " " +
                              std::to_string(f.to.y) + (f.flags & chain_fields::fips_missing ? " missing" : "") +
                              (f.flags & chain_fields::road ? " road" : ""));
    }
    // A blank line is no record; a 100- and a 227-character line are invalid.
    const std::string road = "101 Main A41 St   19 169 38900200 road";
    EXPECT_EQ(chains.rows, (std::vector<std::string>{road, "Invalid record", "102 Conrail B11      0 0 38900000 missing",
                                                     "103 Main A41 St   0 0 38900200 missing road", road,
                                                     "Invalid record", road}));
    EXPECT_EQ(chain_input.error(), "");

    reading_log shapes;
    tiger_input shape_input;
    ASSERT_TRUE(shape_input.open(county.dir.file("c.BW2"), shape_record_length));
    while (shape_input.next(record, shapes)) {
        // Only the first n entries are read below, as nothing here initializes the rest.
        int32_t tlid, xs[10], ys[10];
        const int n = parse_shape_record(record, tlid, xs, ys);
        std::string row = std::to_string(tlid);
        for (int i = 0; i < n; ++i)
            row += " " + std::to_string(xs[i]) + "," + std::to_string(ys[i]);
        shapes.rows.push_back(row);
    }
    const std::string shape = "101 -77000050,38900100";
    EXPECT_EQ(shapes.rows, (std::vector<std::string>{shape, "Invalid record", shape, shape}));

    tiger_input missing;
    EXPECT_FALSE(missing.open(county.dir.file("none.bw1"), chain_record_length));
}

std::vector<std::string> reader_pieces(const std::string& path, size_t limit)
{
    text_line_reader in;
    EXPECT_TRUE(in.open(path));
    std::vector<std::string> pieces;
    // Each piece is copied into a string, since a view owns no characters and the reader is gone
    // when the function returns.
    std::string_view piece;
    while (in.read(piece, limit))
        pieces.emplace_back(piece);
    return pieces;
}

// The import reading its files the plain way: one pass each with
// text_line_reader, joining in the literal store.
struct plain_import {
    std::vector<std::string> messages, statuses;
    std::string report;
    plain_import(const std::string& chain_file, const std::string& shape_file)
    {
        test::literal_chain_store store;
        long read = 0, kept = 0, combined = 0;
        for (const std::string& line : reader_pieces(chain_file, chain_record_length)) {
            if (line.empty())
                continue;
            if (line.size() < chain_record_length) {
                messages.push_back("Invalid record");
                continue;
            }
            ++read;
            auto record = parse_chain_record(line, report);
            if (record->cfcc[0] == 'A') {
                ++kept;
                combined += store.insert(std::move(record));
            }
            // The counts include the record just inserted. Blank and short lines leave the loop
            // earlier, so they cannot repeat a status at the same multiple of 500.
            if (read % 500 == 0)
                statuses.push_back(format_text("read=%12ld kept=%12ld combined=%ld", read, kept, combined));
        }
        // Passes go on until one combines nothing, and only then are the shape records looked up
        // in the store.
        while (store.combine_pass() > 0) {
        }
        long shapes = 0, matched = 0;
        for (const std::string& line : reader_pieces(shape_file, shape_record_length)) {
            if (line.empty())
                continue;
            if (line.size() < shape_record_length) {
                messages.push_back("Invalid record");
                continue;
            }
            ++shapes;
            int32_t tlid, xs[10], ys[10];
            parse_shape_record(line, tlid, xs, ys);
            int segment;
            matched += store.find_segment(tlid, segment) != nullptr;
        }
        report += format_text("%ld read, %ld coordinate records matched.\r\n", shapes, matched);
    }
};

TEST(tiger_input, a_county_with_odd_records_reports_as_a_plain_single_pass)
{
    // The odd records of the tricky county between generated ones, past the
    // reader's first buffer.
    const test::generated_county generated = test::generate_county(4000, 5);
    tricky_county odd;
    test::temp_dir dir;
    std::string chains, shapes;
    for (size_t at = 0, n = 0; at < generated.chains.size(); ++n) {
        const size_t next = std::min(generated.chains.find('\n', at) + 1, generated.chains.size());
        chains += generated.chains.substr(at, next - at);
        if (n % 700 == 0)
            chains += odd.chains + "\n";
        at = next;
    }
    shapes = odd.shapes + "\r\n" + generated.shapes + odd.shapes;
    test::write_file_bytes(dir.file("big.bw1"), chains);
    test::write_file_bytes(dir.file("big.BW2"), shapes);

    const plain_import expected(dir.file("big.bw1"), dir.file("big.BW2"));
    test::scripted_interaction ui;
    street_layers layers;
    std::string report;
    ASSERT_TRUE(read_county(dir.file("big.bw1"), layers, report, ui));
    // The expected messages all have the same text, so their number is what counts: two from each
    // of six chain blocks and one from each of two shape copies, 14 in all.
    EXPECT_EQ(ui.messages, expected.messages);
    EXPECT_EQ(ui.messages.size(), 6 * 2 + 2 * 1u);
    // Only the start is compared, which leaves read_county free to add text after it.
    EXPECT_EQ(report.substr(0, expected.report.size()), expected.report);
    std::vector<std::string> read_statuses;
    for (const std::string& s : ui.statuses)
        if (s.rfind("read=", 0) == 0)
            read_statuses.push_back(s);
    EXPECT_EQ(read_statuses, expected.statuses);
    // 4000 generated chains and six times five whole odd ones make 4030 records, so statuses fall
    // at 500, 1000 and so on up to 4000.
    EXPECT_EQ(read_statuses.size(), 8u);
}

}  // namespace
}  // namespace quill
