// Our reading of a real county's chains, before any joining, against an
// outside TIGER/Line reader (ogr2ogr, run as a program; its GeoJSON gives
// degrees, we hold millionths).
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "common/text_format.h"
#include "desk/prep/tiger_import.h"
#include "support/scripted_interaction.h"
#include "support/temp_dir.h"
#include "prep/tiger_fixture.h"

namespace quill {
namespace {

// State 11 and county 001, the form in which differences prints the two codes.
const std::string dc_dir = std::string(QUILL_SHARED_DATA_DIR) + "/tiger/11001";

// The common form for both readers: peer_chains fills it from GeoJSON and differences copies our
// records into it, so that one comparison and one print format serve both.
struct peer_chain {
    long long tlid = 0;
    std::string name, feature_type, cfcc;
    int state = 0, county = 0;
    std::vector<geo_point> points;
};

// Rounds instead of cutting off, because a decimal degree is seldom exact in binary: a product
// such as -77049598.99999999 must give -77049599. Degrees up to 180 stay well within 32 bits.
int32_t millionths(const QJsonValue& degrees)
{
    return int32_t(std::llround(degrees.toDouble() * 1e6));
}

// The chains as the peer reads them, in its order; empty (with a failure)
// when it could not be run or its output not read.
std::vector<peer_chain> peer_chains(const QString& ogr2ogr, const std::string& county_dir, const test::temp_dir& out)
{
    const QString geojson = QString::fromStdString(out.file("chains.geojson"));
    QProcess run;
    // The whole county directory is the input, from which only the CompleteChain layer is
    // converted.
    run.start(ogr2ogr, {"-f", "GeoJSON", geojson, QString::fromStdString(county_dir), "CompleteChain"});
    // Waits at most two minutes; the result is also false when the program could not be started.
    // The failure is recorded without leaving, and the missing output file then ends the function.
    const bool finished = run.waitForFinished(120000);
    EXPECT_TRUE(finished && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0)
        << run.readAllStandardError().toStdString();
    QFile file(geojson);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no output from ogr2ogr";
        return {};
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    // Broken JSON leaves an empty document, so the loop below makes no chains and the caller gets
    // an empty list along with this failure.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();

    std::vector<peer_chain> chains;
    for (const QJsonValue& feature : doc.object().value("features").toArray()) {
        const QJsonObject properties = feature.toObject().value("properties").toObject();
        peer_chain c;
        c.tlid = properties.value("TLID").toInteger();
        // Blank fields are left out of the output.
        c.name = properties.value("FENAME").toString().toStdString();
        // A key that is absent reads as an empty string here, and as 0 with toInt below, so a
        // blank field needs no check of its own.
        c.feature_type = properties.value("FETYPE").toString().toStdString();
        c.cfcc = properties.value("CFCC").toString().toStdString();
        // The import takes the left side when both its codes are set.
        const int state_left = properties.value("STATEL").toInt(), county_left = properties.value("COUNTYL").toInt();
        // One blank code is enough to reject the left side: state 11 with county 0 on the left and
        // 24, 31 on the right gives 24031.
        const bool left = state_left != 0 && county_left != 0;
        c.state = left ? state_left : properties.value("STATER").toInt();
        c.county = left ? county_left : properties.value("COUNTYR").toInt();
        for (const QJsonValue& point : feature.toObject().value("geometry").toObject().value("coordinates").toArray())
            c.points.push_back({millionths(point.toArray().at(0)), millionths(point.toArray().at(1))});
        chains.push_back(std::move(c));
    }
    return chains;
}

// Our feature type can keep the padding of its fixed columns, which the peer drops. Names are
// compared as they are, so padding left on a name would count as a difference.
std::string trailing_blanks_cut(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

std::string points_text(const std::vector<geo_point>& points)
{
    std::string text;
    for (const geo_point& p : points)
        text += format_text(" (%d %d)", p.x, p.y);
    return text;
}

// Our chains against the peer's, one by one in file order: a line for
// each of the first differences, and their number.
long differences(const std::vector<std::unique_ptr<tiger_record>>& chains, const std::vector<peer_chain>& expected,
                 std::string& shown)
{
    // Runs to the end of the longer list; a chain without a partner is counted but not printed.
    // Chains are paired by position alone, so one chain lost in the middle makes nearly everything
    // after it differ too.
    long count = 0;
    for (size_t i = 0; i < chains.size() || i < expected.size(); ++i) {
        if (i >= chains.size() || i >= expected.size()) {
            ++count;
            continue;
        }
        const tiger_record& ours = *chains[i];
        const peer_chain& theirs = expected[i];
        // The values follow the field order of peer_chain, so a change there must be repeated
        // here. A record without segments gets the id 0 instead of reading a first segment that
        // does not exist.
        const peer_chain mine{ours.segments.empty() ? 0 : ours.segments.front().tlid,
                              ours.name,
                              trailing_blanks_cut(ours.feature_type),
                              ours.cfcc,
                              ours.state,
                              ours.county,
                              {ours.nodes.begin(), ours.nodes.end()}};
        // A chain that has not been joined holds exactly one segment; more would mean that joining
        // had already begun.
        if (ours.segment_count() == 1 && mine.tlid == theirs.tlid && mine.name == theirs.name &&
            mine.feature_type == theirs.feature_type && mine.cfcc == theirs.cfcc && mine.state == theirs.state &&
            mine.county == theirs.county && mine.points == theirs.points)
            continue;
        // Every difference is counted, but only the first ten are written out, each as our line
        // followed by the peer's, so a broken reader gives at most twenty lines.
        if (++count <= 10)
            for (const peer_chain* c : {&mine, &theirs})
                shown += format_text("%s %lld '%s' '%s' %s %02d%03d%s\n", c == &mine ? "ours" : "peer", c->tlid,
                                     c->name.c_str(), c->feature_type.c_str(), c->cfcc.c_str(), c->state, c->county,
                                     points_text(c->points).c_str());
    }
    return count;
}

// The result is empty when the program is not on the search path, which both tests take as a
// reason to skip.
QString find_ogr2ogr()
{
    return QStandardPaths::findExecutable("ogr2ogr");
}
constexpr const char* no_ogr2ogr = "no ogr2ogr (Debian package gdal-bin; tools/setup.sh installs it)";

TEST(tiger_peer_reader, chains_of_a_real_county_agree_with_ogr2ogr_before_joining)
{
    if (!std::filesystem::exists(dc_dir + "/TGR11001.RT1"))
        GTEST_SKIP() << "no " << dc_dir;
    const QString ogr2ogr = find_ogr2ogr();
    if (ogr2ogr.isEmpty())
        GTEST_SKIP() << no_ogr2ogr;

    test::temp_dir out;
    const std::vector<peer_chain> expected = peer_chains(ogr2ogr, dc_dir, out);

    test::scripted_interaction ui;
    std::vector<std::unique_ptr<tiger_record>> chains;
    std::string report;
    ASSERT_TRUE(read_unjoined_chains(dc_dir + "/TGR11001.RT1", chains, report, ui));
    EXPECT_TRUE(ui.messages.empty());
    // Every type 2 record belongs to a chain of the county.
    EXPECT_EQ(report, "1686 read, 1686 coordinate records matched.\r\n");
    EXPECT_EQ(chains.size(), 16208u);
    std::string shown;
    EXPECT_EQ(differences(chains, expected, shown), 0) << shown;
    // A chain has two end nodes, so more than two means shape points. The 1686 type 2 records
    // serve only 1658 chains because one with more than ten shape points needs several records.
    long shaped = 0;
    for (const auto& c : chains)
        shaped += c->node_count() > 2;
    EXPECT_EQ(shaped, 1658);
}

// What the real county does not show: sides that differ or are blank, the
// later form of the coordinates (sign and 9 digits), full-width fields, and
// shape points over several type 2 records ended by zero places.
TEST(tiger_peer_reader, edge_cases_agree_with_ogr2ogr)
{
    const QString ogr2ogr = find_ogr2ogr();
    if (ogr2ogr.isEmpty())
        GTEST_SKIP() << no_ogr2ogr;
    // Each inner list of shape_records becomes one type 2 record, numbered from 1 within its
    // chain.
    struct row {
        test::tiger_chain chain;
        bool nine_digit_form;
        std::vector<std::vector<geo_point>> shape_records;
    };
    const geo_point a{-77049599, 38927111}, b{-77048591, 38923769};
    std::vector<geo_point> twelve;
    // Twelve points overflow the ten places of one record, so chain 1006 splits them into ten and
    // two, which leaves eight places unused in its second record.
    for (int i = 1; i <= 12; ++i)
        twelve.push_back({a.x + 100 * i, a.y - 200 * i});
    // Chains 1002 and 1003 have half a left side each and fall back to 24031, while 1004 has none
    // and gives 24003. The name of 1006 is 30 characters long. 1007 runs from b to a with neither
    // name nor type.
    const std::vector<row> rows = {
        {{1001, "Left Side", "A41", "St", a, b, 11, 1, 24, 31}, false, {}},
        {{1002, "Left County Blank", "A41", "Ave", a, b, 11, 0, 24, 31}, false, {}},
        {{1003, "Left State Blank", "A31", "Rd", a, b, 0, 1, 24, 31}, false, {}},
        {{1004, "Right Only", "A21", "", a, b, 0, 0, 24, 3}, false, {}},
        {{1005, "Nine Digit Form", "A41", "Pl", a, b}, true, {{{a.x + 5, a.y + 5}}}},
        {{1006, "Abcdefghijklmnopqrstuvwxyz Abc", "A63", "Expy", a, b}, false,
         {{twelve.begin(), twelve.begin() + 10}, {twelve.begin() + 10, twelve.end()}}},
        {{1007, "", "H11", "", b, a}, false, {{{b.x - 7, b.y + 7}, {b.x - 9, b.y + 9}}}},
    };
    std::vector<std::string> chain_lines, shape_lines;
    for (const row& r : rows) {
        std::string line = test::chain_line(r.chain);
        if (r.nine_digit_form) {
            // The width includes the sign: -77049599 becomes -077049599, filling the ten columns
            // of an x, and 38927111 becomes +38927111 for the nine of a y.
            test::put_columns(line, 191, 200, format_text("%+010d", r.chain.from.x));
            test::put_columns(line, 201, 209, format_text("%+09d", r.chain.from.y));
            test::put_columns(line, 210, 219, format_text("%+010d", r.chain.to.x));
            test::put_columns(line, 220, 228, format_text("%+09d", r.chain.to.y));
        }
        chain_lines.push_back(line);
        for (size_t k = 0; k < r.shape_records.size(); ++k)
            shape_lines.push_back(test::shape_line(r.chain.tlid, int(k + 1), r.shape_records[k]));
    }
    // The GeoJSON goes to a directory of its own, so it never lies among the files the peer is
    // asked to read.
    test::temp_dir county, out;
    test::write_file_bytes(county.file("TGR99001.RT1"), test::lines_text(chain_lines));
    // Only the RT1 path is passed to our reader, so this file must share its stem and directory to
    // be found.
    test::write_file_bytes(county.file("TGR99001.RT2"), test::lines_text(shape_lines));

    const std::vector<peer_chain> expected = peer_chains(ogr2ogr, county.path().string(), out);
    ASSERT_EQ(expected.size(), rows.size());
    test::scripted_interaction ui;
    std::vector<std::unique_ptr<tiger_record>> chains;
    std::string report;
    ASSERT_TRUE(read_unjoined_chains(county.file("TGR99001.RT1"), chains, report, ui));
    // One record each for 1005 and 1007, and two for 1006.
    EXPECT_EQ(report, "4 read, 4 coordinate records matched.\r\n");
    ASSERT_EQ(chains.size(), rows.size());
    // Twelve shape points and the two ends of chain 1006; the zero places in its second record
    // must not become nodes.
    EXPECT_EQ(chains[5]->node_count(), 14);
    std::string shown;
    EXPECT_EQ(differences(chains, expected, shown), 0) << shown;
}

}  // namespace
}  // namespace quill
