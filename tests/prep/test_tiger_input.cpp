/*
 * Checks that chain and shape files read in chunks, under several worker settings, give what one
 * pass over each file gives. Both ways of reading are turned into lists of text in file order, so
 * a lost, doubled or moved record shows as a difference. The reference side uses reader_pieces and
 * the record parsers; the other side takes numbered chunks from tiger_input and releases each
 * after use. The last test does the same for a whole county, with its messages, statuses and
 * report.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desk/prep/fixed_columns.h"
#include "desk/prep/text_line_reader.h"
#include "desk/prep/tiger_import.h"
#include "desk/prep/tiger_input.h"
#include "prep/generated_county.h"
#include "prep/tiger_fixture.h"
#include "support/scripted_interaction.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

using test::chain_line;
using test::shape_line;

// Splits a file into pieces of at most limit characters, so a longer line comes back as several
// pieces. Each view is copied into a string before the next read.
std::vector<std::string> reader_pieces(const std::string& path, size_t limit)
{
    text_line_reader in;
    EXPECT_TRUE(in.open(path));
    std::vector<std::string> pieces;
    std::string_view piece;
    while (in.read(piece, limit))
        pieces.emplace_back(piece);
    return pieces;
}

// Appends to pieces instead of returning a list, so that two calls on neighbouring parts of a text
// build one list. cut_text_piece moves pos past what it took; an empty text adds nothing.
void cut_pieces(std::string_view text, size_t limit, std::vector<std::string>& pieces)
{
    const char* pos = text.data();
    while (pos < text.data() + text.size())
        pieces.emplace_back(cut_text_piece(pos, text.data() + text.size(), limit));
}

// Long lines, lines that fill the limit with either line end, short and
// empty lines, a lone "\r", and no line end at the close.
const std::string tricky = "abcdefghijklmnopqrstu\r\nabcdefgh\r\nabcdefgh\nab\n\n\r\nabcdefghi\r\nabcdefg\r\r\n"
                           "a\rb\nabcdefghabcdefgh\nabcdefghabcdefgh\r\nxy";

TEST(tiger_input, chunks_cut_after_any_line_end_give_the_pieces_of_one_pass)
{
    test::temp_dir dir;
    test::write_file_bytes(dir.file("t.txt"), tricky);
    // At 8 the eight-letter lines fill the limit exactly, at 9 they fall one short, and 300 is
    // longer than the whole text.
    for (size_t limit : {1u, 3u, 8u, 9u, 300u}) {
        const std::vector<std::string> whole = reader_pieces(dir.file("t.txt"), limit);
        // Both ends of the text are tried as cuts too. A cut at 5 lies in the first line, whose
        // '\n' is at index 22, so the assertions allow 23 as its earliest start. Used as it stands
        // with limit 8, that cut would give "abcde" first, where one pass gives "abcdefgh".
        for (size_t cut = 0; cut <= tricky.size(); ++cut) {
            const size_t start = chunk_start(tricky, cut);
            ASSERT_TRUE(start == 0 || start == tricky.size() || tricky[start - 1] == '\n') << cut;
            ASSERT_GE(start, cut);
            std::vector<std::string> parts;
            cut_pieces(std::string_view(tricky).substr(0, start), limit, parts);
            cut_pieces(std::string_view(tricky).substr(start), limit, parts);
            EXPECT_EQ(parts, whole) << "limit " << limit << ", cut near " << cut;
        }
    }
}

// Chain and shape files of short, over-long, missing-FIPS and ordinary
// records with both line ends.
struct tricky_county {
    test::temp_dir dir;
    std::string chains, shapes;
    tricky_county()
    {
        const test::tiger_chain road{101, "Main", "A41", "St", {-77000000, 38900000}, {-77000100, 38900200}};
        test::tiger_chain rail{102, "Conrail", "B11", "", {-77000000, 38900000}, {-77000300, 38900000}};
        // chain_line writes a zero code as blanks, which makes this a record with missing FIPS
        // codes; the B class keeps it from counting as a road.
        rail.state_left = rail.county_left = rail.state_right = rail.county_right = 0;
        test::tiger_chain unknown = road;
        unknown.tlid = 103;
        unknown.state_left = unknown.county_left = unknown.state_right = unknown.county_right = 0;
        const std::string r = chain_line(road);
        // Nine pieces that are not empty come from this. r is 228 characters long, so r + "tail"
        // is cut into a good record and an invalid piece of 4, and the 227-character line is too
        // short by one. The last record closes the file without a line end.
        chains = r + "\r\n" + r.substr(0, 100) + "\n" + chain_line(rail) + "\n\r\n" + r + "tail\r\n" +
                 chain_line(unknown) + "\n" + r + "\r\n" + r.substr(0, 227) + "\r\n" + r;
        const std::string s = shape_line(101, 1, {{-77000050, 38900100}});
        shapes = s + "\r\n" + s.substr(0, 20) + "\n" + s + "\n\n" + s + "x\r\n" + s;
        test::write_file_bytes(dir.file("c.bw1"), chains);
        test::write_file_bytes(dir.file("c.BW2"), shapes);
    }
};

// What a single pass with text_line_reader gives, in the form of the chunks.
std::vector<std::string> expected_chain_rows(const std::string& path)
{
    std::vector<std::string> rows;
    for (const std::string& piece : reader_pieces(path, chain_record_length)) {
        if (piece.empty())
            continue;
        if (piece.size() < chain_record_length) {
            rows.push_back("invalid");
            continue;
        }
        std::string report;
        auto record = parse_chain_record(piece, report);
        // The same layout as in chunk_chain_rows; the two must change together. piece[55] is
        // column 56, where the class code starts, so the road mark comes from the raw text and not
        // from the parser. nodes[1] corresponds to f.to on the other side.
        rows.push_back(std::to_string(record->segments[0].tlid) + " " + record->name + " " + record->cfcc + " " +
                       record->feature_type + " " + std::to_string(record->state) + " " +
                       std::to_string(record->county) + " " + std::to_string(record->nodes[1].y) +
                       (report.empty() ? "" : " missing") + (piece[55] == 'A' ? " road" : ""));
    }
    return rows;
}

std::vector<std::string> chunk_chain_rows(tiger_input& input)
{
    std::vector<std::string> rows;
    for (size_t k = 0; k < input.chain_chunk_count(); ++k) {
        for (const chain_fields& f : input.chain(k).records) {
            if (f.flags & chain_fields::invalid) {
                rows.push_back("invalid");
                continue;
            }
            rows.push_back(std::to_string(f.tlid) + " " + f.name + " " + f.cfcc + " " + f.feature_type + " " +
                           std::to_string(f.state) + " " + std::to_string(f.county) + " " + std::to_string(f.to.y) +
                           (f.flags & chain_fields::fips_missing ? " missing" : "") +
                           (f.flags & chain_fields::road ? " road" : ""));
        }
        input.release_chain(k);
    }
    return rows;
}

std::vector<std::string> expected_shape_rows(const std::string& path)
{
    std::vector<std::string> rows;
    for (const std::string& piece : reader_pieces(path, shape_record_length)) {
        if (piece.empty())
            continue;
        if (piece.size() < shape_record_length) {
            rows.push_back("invalid");
            continue;
        }
        int32_t tlid, xs[10], ys[10];
        const int n = parse_shape_record(piece, tlid, xs, ys);
        std::string row = std::to_string(tlid);
        for (int i = 0; i < n; ++i)
            row += " " + std::to_string(xs[i]) + "," + std::to_string(ys[i]);
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> chunk_shape_rows(tiger_input& input)
{
    std::vector<std::string> rows;
    for (size_t k = 0; k < input.shape_chunk_count(); ++k) {
        const shape_chunk& chunk = input.shape(k);
        // One flat array serves the whole chunk: each valid record has its x values, then its y
        // values. With 3 points, p[0] to p[2] are x, p[3] to p[5] are y, and p moves on by 6.
        const int32_t* p = chunk.coordinates.data();
        for (const shape_fields& s : chunk.records) {
            // A negative count marks an invalid record; it has no coordinates in the array, so p
            // stays where it is.
            if (s.point_count < 0) {
                rows.push_back("invalid");
                continue;
            }
            std::string row = std::to_string(s.tlid);
            for (int i = 0; i < s.point_count; ++i)
                row += " " + std::to_string(p[i]) + "," + std::to_string(p[s.point_count + i]);
            p += 2 * s.point_count;
            rows.push_back(row);
        }
        input.release_shape(k);
    }
    return rows;
}

TEST(tiger_input, parses_chunks_of_any_size_on_any_number_of_threads_as_one_pass)
{
    tricky_county county;
    const std::vector<std::string> chains = expected_chain_rows(county.dir.file("c.bw1"));
    const std::vector<std::string> shapes = expected_shape_rows(county.dir.file("c.BW2"));
    ASSERT_EQ(chains.size(), 9u);
    EXPECT_EQ(chains[2], "102 Conrail B11      0 0 38900000 missing");
    EXPECT_EQ(shapes.size(), 6u);
    for (unsigned workers : {0u, 1u, 3u}) {
        // Each size from 1 to 300 is tried, which goes beyond the 230 bytes of a record with
        // "\r\n", so that boundaries fall at many places within records; from there the step is
        // 97.
        for (size_t chunk = 1; chunk <= county.chains.size() + 1; chunk += chunk < 300 ? 1 : 97) {
            tiger_input::settings settings;
            settings.chunk_bytes = chunk;
            // With the threshold at 0 even this small county is big enough for threads.
            settings.threaded_bytes = 0;
            settings.workers = workers;
            tiger_input input(settings);
            ASSERT_TRUE(input.open(county.dir.file("c.bw1"), county.dir.file("c.BW2")));
            ASSERT_TRUE(input.shapes_open());
            // Taken in the other order than the import does, too.
            if (chunk % 2) {
                ASSERT_EQ(chunk_shape_rows(input), shapes) << workers << " workers, chunks of " << chunk;
            }
            ASSERT_EQ(chunk_chain_rows(input), chains) << workers << " workers, chunks of " << chunk;
            if (chunk % 2 == 0) {
                ASSERT_EQ(chunk_shape_rows(input), shapes) << workers << " workers, chunks of " << chunk;
            }
        }
    }
    tiger_input input;
    // Without the chain file open fails; without the shape file it succeeds, and shapes_open tells
    // the difference.
    EXPECT_FALSE(input.open(county.dir.file("none.bw1"), county.dir.file("c.BW2")));
    tiger_input no_shapes;
    ASSERT_TRUE(no_shapes.open(county.dir.file("c.bw1"), county.dir.file("none.BW2")));
    EXPECT_FALSE(no_shapes.shapes_open());
    EXPECT_EQ(chunk_chain_rows(no_shapes), chains);
}

// The import as it read its files before they were read in chunks: one
// pass each with text_line_reader, in the same store.
struct sequential_import {
    std::vector<std::string> messages, statuses;
    std::string report;
    sequential_import(const std::string& chain_file, const std::string& shape_file)
    {
        auto store = make_indexed_chain_store();
        // read counts full-length records only, so invalid and empty pieces do not shift the
        // points at which a status is due.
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
                combined += store->insert(std::move(record));
            }
            if (read % 500 == 0)
                statuses.push_back(format_text("read=%12ld kept=%12ld combined=%ld", read, kept, combined));
        }
        // Runs until a pass combines nothing, and before the shapes, which look up their segments
        // in the finished store.
        while (store->combine_pass() > 0) {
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
            matched += store->find_segment(tlid, segment) != nullptr;
        }
        report += format_text("%ld read, %ld coordinate records matched.\r\n", shapes, matched);
    }
};

TEST(tiger_input, a_county_read_on_threads_reports_as_one_read_in_a_single_pass)
{
    // Large enough for worker threads, with the odd records of the tricky
    // county between the generated ones.
    const test::generated_county generated = test::generate_county(4000, 5);
    tricky_county odd;
    test::temp_dir dir;
    std::string chains, shapes;
    for (size_t at = 0, n = 0; at < generated.chains.size(); ++n) {
        const size_t next = std::min(generated.chains.find('\n', at) + 1, generated.chains.size());
        chains += generated.chains.substr(at, next - at);
        // odd.chains ends without a line end, so the added '\n' keeps the next generated line from
        // running into its last record. n counts lines from 0, so this goes in after the first
        // line, the 701st and so on.
        if (n % 700 == 0)
            chains += odd.chains + "\n";
        at = next;
    }
    shapes = odd.shapes + "\r\n" + generated.shapes + odd.shapes;
    test::write_file_bytes(dir.file("big.bw1"), chains);
    test::write_file_bytes(dir.file("big.BW2"), shapes);
    // Fails if the default threshold outgrows this county, since the test would then no longer
    // reach the threads.
    ASSERT_GT(chains.size(), tiger_input::settings{}.threaded_bytes);

    const sequential_import expected(dir.file("big.bw1"), dir.file("big.BW2"));
    test::scripted_interaction ui;
    street_layers layers;
    std::string report;
    ASSERT_TRUE(read_county(dir.file("big.bw1"), layers, report, ui));
    EXPECT_EQ(ui.messages, expected.messages);
    EXPECT_EQ(report.substr(0, expected.report.size()), expected.report);
    std::vector<std::string> read_statuses;
    for (const std::string& s : ui.statuses)
        if (s.rfind("read=", 0) == 0)
            read_statuses.push_back(s);
    EXPECT_EQ(read_statuses, expected.statuses);
    // There is one status for every 500 records read, so eight of them mean 4000 to 4499
    // full-length records.
    EXPECT_EQ(read_statuses.size(), 8u);
}

}  // namespace
}  // namespace quill
