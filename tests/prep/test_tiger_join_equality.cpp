/*
 * Checks that different ways of running an import give the same result, down to the bytes of the
 * layer files. Some tests import one county twice, with the indexed store and with the literal
 * one, and compare reports, statuses, messages and layers. Another imports a folder of five
 * counties on one thread and then on several, and compares the order of messages and progress
 * events as well. Each import writes to a temporary folder of its own, whose name is replaced in
 * the report before anything is compared.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "desk/mapdata/layer_reader.h"
#include "desk/prep/tiger_import.h"
#include "prep/generated_county.h"
#include "prep/literal_chain_store.h"
#include "support/scripted_interaction.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

struct import_result {
    std::string report;
    std::vector<std::string> statuses, messages;
    std::vector<std::string> layers;
};

// The report with the folder imported into named "OUT/", as it differs
// from one import to the next.
std::string report_of(std::string report, const test::temp_dir& out)
{
    // The search starts again from the front after each replacement and ends because OUT/ does not
    // itself contain the folder's path.
    for (size_t at; (at = report.find(out.dir())) != std::string::npos;)
        report.replace(at, out.dir().size(), "OUT/");
    return report;
}

// The literal store, or with none the indexed one.
import_result import_with(const std::string& county_file, chain_store* store)
{
    test::temp_dir out;
    test::scripted_interaction ui;
    street_layers layers;
    import_result result;
    EXPECT_TRUE(import_county(county_file, out.dir(), layers, result.report, false, ui, store));
    result.report = report_of(result.report, out);
    result.statuses = ui.statuses;
    result.messages = ui.messages;
    // The files are read into memory here because the output folder is local to this function.
    // Layer k is stored at index k - 1.
    for (int k = 1; k <= layer_count; ++k)
        result.layers.push_back(test::read_file_bytes(out.file(layer_file_name(k))));
    return result;
}

void expect_same(const import_result& fast, const import_result& slow)
{
    EXPECT_EQ(fast.report, slow.report);
    EXPECT_EQ(fast.statuses, slow.statuses);
    EXPECT_EQ(fast.messages, slow.messages);
    // The comparison sits inside EXPECT_TRUE so that a failure prints the layer number and not the
    // bytes of two whole files. Both results must hold the same number of layers, as import_with
    // ensures.
    for (size_t k = 0; k < slow.layers.size(); ++k)
        EXPECT_TRUE(fast.layers[k] == slow.layers[k]) << "layer " << k + 1 << " differs";
}

void expect_same_import(const std::string& county_file)
{
    test::literal_chain_store literal;
    // The two arguments may be evaluated in either order. That does not matter, because each
    // import has its own folder, interaction and layers, and the literal store serves one import
    // only.
    expect_same(import_with(county_file, nullptr), import_with(county_file, &literal));
}

// A generated county with more to get wrong: the streets the corrections
// mend; with twins, chains of one TLID in different groups, with shape
// points that belong to the first of them alone; with sparse, TLIDs too far
// apart for a table.
test::generated_county varied_county(int chains, uint32_t seed, bool twins, bool sparse)
{
    test::generated_county county = test::generate_county(chains, seed);
    std::vector<std::string> extra_chains, extra_shapes;
    // Each k gives three chains with the same TLID and the same ends but different names, and one
    // shape record for that TLID. For k = 1 the TLID is 2037, the chains run from x -77050900 to
    // -77051600 and the shape point is at -77051200. Steps of 900 against a length of 700 keep the
    // chains of one k from touching those of the next.
    for (int k = 0; k < (twins ? 40 : 0); ++k) {
        const long tlid = 2000 + k * 37;
        for (const char* name : {"Twin A", "Twin B", "Twin C"}) {
            test::tiger_chain c{tlid, name, k % 2 ? "A41" : "A21", "Rd", {-77050000 - k * 900, 38810000},
                               {-77050000 - k * 900 - 700, 38810000 + 600}};
            extra_chains.push_back(test::chain_line(c));
        }
        extra_shapes.push_back(test::shape_line(tlid, 1, {{-77050000 - k * 900 - 300, 38810000 + 250}}));
    }
    // This chain sets its own state and county codes, 48 and 121, on both sides; the other added
    // chains keep the defaults of tiger_chain.
    extra_chains.push_back(test::chain_line({103364139, "Brooklace", "A41", "Dr", {-97100000, 33200000},
                                             {-97100700, 33200600}, 48, 121, 48, 121}));
    extra_chains.push_back(test::chain_line({65952699, "Ontario", "A41", "St", {-93665000, 42034285},
                                             {-93664000, 42034285}}));
    extra_chains.push_back(test::chain_line({65945741, "Ontario", "A41", "St", {-93699000, 42034385},
                                             {-93698000, 42034385}}));
    // At 179 degrees east, this road lies some 256 degrees of longitude from the twins, so the
    // county's extent is very wide.
    extra_chains.push_back(test::chain_line({9000001, "Far East", "A31", "Rd", {179000000, 38800000},
                                             {179000700, 38800600}}));
    // The TLID is far above the others added here but still fits the int32_t that TLIDs are parsed
    // into.
    if (sparse)
        extra_chains.push_back(test::chain_line({1900000000, "Far Off", "A41", "St", {-77000000, 38900000},
                                                 {-77000700, 38900600}}));
    county.chains += test::lines_text(extra_chains);
    county.shapes += test::lines_text(extra_shapes);
    return county;
}

// The county's two files in a folder of their own.
struct county_files {
    test::temp_dir dir;
    explicit county_files(const test::generated_county& county)
    {
        test::write_file_bytes(dir.file("gen.bw1"), county.chains);
        test::write_file_bytes(dir.file("gen.BW2"), county.shapes);
    }
    std::string chains() const { return dir.file("gen.bw1"); }
};

// The text with the line put after every so many of its lines.
std::string with_line_after_every(const std::string& text, int every, const std::string& line)
{
    std::string out;
    int n = 0;
    for (size_t at = 0; at < text.size(); ++n) {
        const size_t next = text.find('\n', at) + 1;
        out += text.substr(at, next - at);
        if (n % every == 0)
            out += line;
        at = next;
    }
    return out;
}

TEST(tiger_join_equality, generated_counties_give_the_same_layer_files)
{
    for (const auto& [chains, seed] : {std::pair{60, 1u}, std::pair{400, 2u}, std::pair{3000, 3u}}) {
        const county_files in(test::generate_county(chains, seed));
        SCOPED_TRACE(chains);
        expect_same_import(in.chains());
    }
}

TEST(tiger_join_equality, varied_counties_give_the_same_layer_files)
{
    // The first county has twins alone, the second has neither twins nor the distant TLID, and the
    // third has both in a larger file.
    for (const auto& [chains, seed, twins, sparse] :
         {std::tuple{400, 7u, true, false}, std::tuple{1200, 9u, false, false}, std::tuple{3000, 8u, true, true}}) {
        const county_files in(varied_county(chains, seed, twins, sparse));
        SCOPED_TRACE(chains);
        expect_same_import(in.chains());
    }
}

// Everything a command shows, in the order shown.
class logging_interaction final : public test::scripted_interaction {
public:
    std::vector<std::string> events;

    void show_message(const std::string& text) override { events.push_back("message " + text); }
    std::unique_ptr<progress_sink> open_progress(bool) override
    {
        events.push_back("open progress");
        // The sink writes to this object's list through a reference, so it must be destroyed
        // before the interaction is. Its destructor logs the closing, which gives that event a
        // place in the order too.
        return std::make_unique<logged_progress>(events);
    }

private:
    struct logged_progress final : progress_sink {
        explicit logged_progress(std::vector<std::string>& log) : log(log) {}
        ~logged_progress() override { log.push_back("close progress"); }
        void set_status(const std::string& text) override { log.push_back("status " + text); }
        bool poll() override { return false; }
        std::vector<std::string>& log;
    };
};

struct folder_import {
    bool ok = false;
    std::string report;
    std::vector<std::string> events;
    std::vector<std::string> layers;
};

folder_import import_folder(tiger_import_kind kind, const test::temp_dir& in, unsigned threads)
{
    test::temp_dir out;
    // Every layer file starts with some content, so a run that treats existing files differently,
    // by replacing or appending, shows up in the bytes compared.
    for (int k = 1; k <= layer_count; ++k)
        test::write_file_bytes(out.file(layer_file_name(k)), "earlier counties");
    logging_interaction ui;
    street_layers layers;
    folder_import result;
    result.ok = import_tiger(kind, in.file("a.bw1"), out.dir(), layers, result.report, ui, threads) ==
                import_outcome::done;
    // Only the output folder differs between runs; the input folder is shared, so its name can
    // stay in the report.
    result.report = report_of(result.report, out);
    result.events = ui.events;
    for (int k = 1; k <= layer_count; ++k)
        result.layers.push_back(test::read_file_bytes(out.file(layer_file_name(k))));
    return result;
}

TEST(tiger_join_equality, counties_on_worker_threads_give_the_one_thread_import)
{
    // Counties of every kind: with bad records, without shape points, large
    // and small.
    test::temp_dir in;
    auto put = [&in](const std::string& name, const test::generated_county& county, bool shapes = true) {
        test::write_file_bytes(in.file(name + ".bw1"), county.chains);
        // Without shape points the second file still exists but is empty.
        test::write_file_bytes(in.file(name + ".BW2"), shapes ? county.shapes : "");
    };
    test::generated_county bad = varied_county(900, 10u, false, false);
    bad.chains = with_line_after_every(bad.chains, 37, "10301      77  short\r\n");
    bad.shapes = with_line_after_every(bad.shapes, 11, "20301\r\n");
    put("a", varied_county(400, 7u, true, false));
    put("b", bad);
    put("c", test::generate_county(300, 4u), false);
    put("d", test::generate_county(60, 1u));
    // The largest county comes last and a small one just before it, so the work per county is very
    // uneven and worker threads may finish out of order.
    put("e", varied_county(3000, 8u, true, true));
    for (const tiger_import_kind kind : {tiger_import_kind::all_in_directory, tiger_import_kind::append_all_in_directory}) {
        const folder_import one = import_folder(kind, in, 1);
        EXPECT_TRUE(one.ok);
        // Two and three threads are fewer than the five counties, and eight are more, so some
        // threads then have no county of their own.
        for (unsigned threads : {2u, 3u, 8u}) {
            SCOPED_TRACE(testing::Message() << threads << " threads");
            const folder_import many = import_folder(kind, in, threads);
            EXPECT_EQ(many.ok, one.ok);
            EXPECT_EQ(many.report, one.report);
            EXPECT_EQ(many.events, one.events);
            for (size_t k = 0; k < one.layers.size(); ++k)
                EXPECT_TRUE(many.layers[k] == one.layers[k]) << "layer " << k + 1 << " differs";
        }
    }
}

TEST(tiger_join_equality, district_of_columbia_gives_the_same_layer_files)
{
    const std::string county = std::string(QUILL_SHARED_DATA_DIR) + "/tiger/11001/TGR11001.RT1";
    // The shared data may be absent, in which case the test is skipped and does not fail.
    if (!std::filesystem::exists(county))
        GTEST_SKIP() << "no " << county;
    expect_same_import(county);
}

}  // namespace
}  // namespace quill
