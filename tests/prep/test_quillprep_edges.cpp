// quillprep's imports of EDGES shapefiles as a user meets them, on a map in a
// folder of its own: a file that is no edges county is refused with its
// name and the reason and leaves every map file as it was; a county's zip
// gives the map its shapefile gives; the imported streets are what a view
// of the place lists; a folder imports each county once, whatever its form.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/road_layer.h"
#include "desk/mapdata/layer_reader.h"
#include "prep/edges_shapefile.h"
#include "prep/generated_county.h"
#include "prep/perquimans_map.h"
#include "support/file_snapshot.h"
#include "support/program_run.h"

#ifdef QUILL_PREP_PROGRAM

namespace quill {
namespace {

namespace fs = std::filesystem;

// Gives each test a working map in a folder of its own, with one small county imported by the
// program itself. The tests run further imports on it and compare layer files or snapshots of the
// folder. The blank in "Map Data" puts a path with a blank through every run.
class quillprep_edges : public testing::Test {
protected:
    // The bundled map, where there is one, is copied first, and the import then replaces its
    // layers. The last check makes sure layer 4 holds something, as "unchanged" would say little
    // about an empty map. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        fs::create_directories(map_dir);
        fs::create_directories(counties);
        if (fs::is_directory(QUILL_BUNDLED_MAP))
            for (const auto& entry : fs::directory_iterator(QUILL_BUNDLED_MAP))
                fs::copy_file(entry.path(), map_dir / entry.path().filename());
        ASSERT_EQ(test::write_shapefile(small_county(), test::edges_fields(), test::small_edges_county()), "");
        const test::program_run made = quillprep("import-county '" + small_county() + "'");
        ASSERT_EQ(made.status, 0) << made.out;
        ASSERT_GT(fs::file_size(map_dir / layer_file_name(4)), 0u);
    }

    std::string small_county() const { return (counties / "tl_2020_11001_edges.shp").string(); }
    // The closing slash matters to the text as well: the import-dir message is expected to name
    // the folder in this very form.
    std::string map() const { return map_dir.string() + "/"; }
    test::program_run quillprep(const std::string& arguments) const
    {
        return test::run_quillprep_on(map(), arguments, scratch.file("config"), scratch);
    }
    // The layer files of the map, byte for byte.
    std::vector<std::string> layer_files() const
    {
        // Layer k stands at index k - 1, so layer 4 is element 3.
        std::vector<std::string> files;
        for (int k = 1; k <= layer_count; ++k)
            files.push_back(test::read_file_bytes((map_dir / layer_file_name(k)).string()));
        return files;
    }
    // The small county's files copied into a folder of their own under a
    // name of the Census form, less any part named.
    std::string small_county_in(const std::string& folder, const std::string& left_out = "") const
    {
        // Each copy has the same file name, so callers must give different folders. left_out is an
        // extension with its dot, such as ".dbf".
        const fs::path dir = scratch.path() / folder;
        fs::create_directories(dir);
        for (const std::string& part : test::shapefile_parts(small_county()))
            if (fs::path(part).extension() != left_out)
                fs::copy_file(part, dir / fs::path(part).filename());
        return (dir / "tl_2020_11001_edges.shp").string();
    }

    // Has to stay declared before map_dir and counties: members are initialised in the order of
    // their declaration, and both paths are built from this one.
    test::temp_dir scratch;
    fs::path map_dir = scratch.path() / "Map Data", counties = scratch.path() / "counties";
};

// The bad inputs are all made first, outside the map folder; then one snapshot is taken and one
// import is run for each. The snapshot is not renewed, so a map file changed by one row would be
// reported by the rows after it too.
TEST_F(quillprep_edges, a_file_that_is_no_edges_county_is_refused_and_leaves_every_map_file)
{
    const fs::path in = scratch.path() / "in";
    fs::create_directories(in);
    auto put = [&](const std::string& name, const std::string& bytes) {
        test::write_file_bytes((in / name).string(), bytes);
        return (in / name).string();
    };
    const std::string polygons = (in / "polygons.shp").string();
    ASSERT_EQ(test::write_shapefile(polygons, test::edges_fields(), test::small_edges_county(), {wkbPolygon}), "");
    // The fields of an edges file less MTFCC. The geometry is left right, so the missing field is
    // the one thing to object to.
    std::vector<test::shapefile_field> no_mtfcc;
    for (const test::shapefile_field& f : test::edges_fields())
        if (f.name != "MTFCC")
            no_mtfcc.push_back(f);
    const std::string lines = (in / "lines.shp").string();
    ASSERT_EQ(test::write_shapefile(lines, no_mtfcc, test::small_edges_county()), "");
    const std::string readme = put("readme.txt", "The streets of the county\n");
    const std::string no_shapefile = (in / "readme.zip").string();
    ASSERT_EQ(test::write_zip(no_shapefile, {readme}), "");
    // Opens with the four bytes that start an entry of a zip file, so a look at these alone would
    // take it for one. The blank behind \x04 also ends the hex escape; the b of "but" straight
    // after it would be read as another digit.
    const std::string not_a_zip = put("tl_2020_11001_edges.zip", "PK\x03\x04 but no zip after all");
    const std::string no_dbf = small_county_in("no dbf", ".dbf");
    const std::string no_shx = small_county_in("no shx", ".shx");
    const std::string cut = small_county_in("cut");
    // Read before the cut, since the header-only case is made from the same bytes. Losing 30 bytes
    // at the end leaves the header whole and breaks the last record.
    const std::string whole = test::read_file_bytes(cut);
    test::write_file_bytes(cut, whole.substr(0, whole.size() - 30));
    const std::string header_only = small_county_in("header only");
    // The header of a shapefile is 100 bytes long, so 60 bytes break off inside it.
    test::write_file_bytes(header_only, whole.substr(0, 60));
    fs::create_directories(in / "empty");
    const std::string empty = (in / "empty" / "tl_2020_11001_edges.shp").string();
    ASSERT_EQ(test::write_shapefile(empty, test::edges_fields(), {}), "");
    fs::create_directories(in / "projected");
    const std::string projected = (in / "projected" / "tl_2020_11001_edges.shp").string();
    ASSERT_EQ(
        test::write_shapefile(projected, test::edges_fields(), test::small_edges_county(), {wkbLineString, 26918}), "");
    // Without the .prj nothing says that the coordinates are projected. The numbers themselves
    // have to give it away, as they are too large for degrees, and the expected message names the
    // edge, TLID 101, where this was seen.
    fs::remove(fs::path(projected).replace_extension(".prj"));
    const std::string cut_table = small_county_in("cut table");
    const std::string dbf = fs::path(cut_table).replace_extension(".dbf").string();
    const std::string table = test::read_file_bytes(dbf);
    // The shapes stay whole here; the attribute table alone loses its last 200 bytes.
    test::write_file_bytes(dbf, table.substr(0, table.size() - 200));

    // The reason is ours, or where GDAL finds the fault, GDAL's words
    // after the message's start.
    const struct {
        std::string file, message;
        bool gdal_reason = false;
    } rows[] = {
        {polygons, polygons + " is not a TIGER/Line edges file (no line geometry)"},
        {lines, lines + " is not a TIGER/Line edges file (no MTFCC field)"},
        {no_shapefile, "Cannot import " + no_shapefile + ": it holds no shapefile"},
        {not_a_zip, "Cannot import " + not_a_zip + ": it is not a zip archive or it is damaged"},
        {no_dbf, "Cannot import " + no_dbf + ": its dbf file " + fs::path(no_dbf).replace_extension(".dbf").string() +
                     " is missing"},
        {no_shx, "Cannot import " + no_shx + ": its shx file " + fs::path(no_shx).replace_extension(".shx").string() +
                     " is missing"},
        {empty, "Cannot import " + empty + ": it holds no edges"},
        {projected, projected + ": its coordinates are not longitude and latitude (the points of TLID 101 lie off "
                                "the globe; is its .prj missing?)"},
        {cut, cut + ": ", true},
        {header_only, "Cannot import " + header_only + ": ", true},
        {cut_table, cut_table + ": ", true},
    };
    const test::folder_snapshot before = test::snapshot_of_folder(map());
    for (const auto& r : rows) {
        SCOPED_TRACE(r.file);
        const test::program_run run = quillprep("import-county '" + r.file + "'");
        EXPECT_EQ(run.status, 1);
        const size_t at = run.out.find(r.message);
        EXPECT_NE(at, std::string::npos) << run.out;
        if (at != std::string::npos) {
            const size_t end = run.out.find('\n', at);
            // Where the reason is ours, the line has to end right behind the message; where it is
            // GDAL's, more text has to follow, so a blank reason fails. For the county without
            // edges the newline stands at at + size and both sides are true; for the cut file the
            // line runs on and both are false.
            EXPECT_EQ(end == at + r.message.size(), !r.gdal_reason) << run.out;
        }
        EXPECT_NE(run.out.find("Import failed; the map is unchanged.\n"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("Tiger imported"), std::string::npos) << run.out;
        // Compared as a list of names, so a failure prints which map files were changed.
        EXPECT_EQ(test::changed_files(before, test::snapshot_of_folder(map())), std::vector<std::string>{});
    }
}

// The county's zip as the Census publishes it and the shapefile unpacked
// from it give the same map files.
TEST_F(quillprep_edges, the_zip_of_a_county_gives_the_map_its_shapefile_gives)
{
    if (!test::have_perquimans())
        GTEST_SKIP() << "no " << test::perquimans_edges;
    const std::string zip = (counties / "tl_2020_37143_edges.zip").string();
    ASSERT_EQ(test::write_zip(zip, test::shapefile_parts(test::perquimans_edges)), "");
    const test::program_run unpacked = quillprep("import-county '" + test::perquimans_edges + "'");
    ASSERT_EQ(unpacked.status, 0) << unpacked.out;
    const std::vector<std::string> from_shapefile = layer_files();
    // Two empty maps would be equal too; more than 10000 bytes in layer 4 show that the county
    // came in.
    EXPECT_GT(from_shapefile[3].size(), 10000u);
    const test::program_run zipped = quillprep("import-county '" + zip + "'");
    ASSERT_EQ(zipped.status, 0) << zipped.out;
    // Inside EXPECT_TRUE a difference fails the test without printing the layers' bytes.
    EXPECT_TRUE(layer_files() == from_shapefile);
    EXPECT_NE(zipped.out.find("3260 edges read, "), std::string::npos) << zipped.out;
}

// A view of Hertford, the county seat, as a map window loads it.
TEST_F(quillprep_edges, a_view_of_the_imported_county_lists_its_streets)
{
    if (!test::have_perquimans())
        GTEST_SKIP() << "no " << test::perquimans_edges;
    ASSERT_EQ(quillprep("import-county '" + test::perquimans_edges + "'").status, 0);
    // Has to follow the import, so that the county is in the index when the view is asked for.
    ASSERT_EQ(quillprep("build-index").status, 0);
    const test::program_run view = quillprep("view -76.50 36.20 -76.45 36.17");
    ASSERT_EQ(view.status, 0) << view.err;
    // The newline in front ties the text to the start of a line.
    EXPECT_NE(view.out.find("\nIndex 37143 "), std::string::npos) << view.out;
    // Street lines: layer, name, box.
    std::vector<std::string> streets;
    // Walks the output line by line. The body sets end and the step moves past it; a last line
    // without a newline runs to the end of the text, and at then becomes size + 1, which ends the
    // loop.
    for (size_t at = 0, end; at < view.out.size(); at = end + 1) {
        end = view.out.find('\n', at);
        if (end == std::string::npos)
            end = view.out.size();
        const std::string line = view.out.substr(at, end - at);
        if (line.size() > 2 && line[0] >= '1' && line[0] <= '7' && line[1] == ' ')
            streets.push_back(line);
    }
    EXPECT_GT(streets.size(), 50u);
    for (const char* word : {"Church", "Grubb", "Market", "Dobbs"}) {
        // The blanks on both sides make it a whole-word match: Market would not be found in
        // Marketplace.
        const bool listed = std::any_of(streets.begin(), streets.end(), [&](const std::string& line) {
            return line.find(" " + std::string(word) + " ") != std::string::npos;
        });
        EXPECT_TRUE(listed) << word << "\n" << view.out;
    }
}

// A folder holding a county in type 1/2 files, one as a shapefile with its
// zip beside, and one as a zip alone: three counties, as one import of each
// gives them (the two read from shapefiles at once).
TEST_F(quillprep_edges, a_folder_imports_each_county_once_whatever_its_form)
{
    const fs::path folder = scratch.path() / "folder";
    fs::create_directories(folder);
    const test::generated_county county = test::generate_county(400, 3);
    test::write_file_bytes((folder / "TGR11001.RT1").string(), county.chains);
    test::write_file_bytes((folder / "TGR11001.RT2").string(), county.shapes);
    const std::string shp = (folder / "tl_2020_37143_edges.shp").string();
    // The small county again, with its state and county codes replaced so that it passes for
    // county 37143.
    ASSERT_EQ(test::write_shapefile(shp, test::edges_fields(),
                                    test::small_edges_county({{"STATEFP", "37"}, {"COUNTYFP", "143"}})),
              "");
    // Holds the same county as the shapefile beside it. The folder thus has four sources for three
    // counties, and a count of 4 would mean this one was taken twice.
    ASSERT_EQ(test::write_zip((folder / "tl_2020_37143_edges.zip").string(), test::shapefile_parts(shp)), "");
    // The shapefile is made outside the folder, because just its zip is meant to stand in there.
    const fs::path other = scratch.path() / "other";
    fs::create_directories(other);
    const std::string other_shp = (other / "tl_2020_37041_edges.shp").string();
    ASSERT_EQ(test::write_shapefile(other_shp, test::edges_fields(),
                                    test::small_edges_county({{"STATEFP", "37"}, {"COUNTYFP", "041"}})),
              "");
    const std::string other_zip = (folder / "tl_2020_37041_edges.zip").string();
    ASSERT_EQ(test::write_zip(other_zip, test::shapefile_parts(other_shp)), "");

    // Without --append this import also clears the small county that SetUp put in the map. The
    // order 11001, 37041, 37143 matters, since the layers are compared byte for byte with those of
    // import-dir.
    ASSERT_EQ(quillprep("import-county '" + (folder / "TGR11001.RT1").string() + "'").status, 0);
    ASSERT_EQ(quillprep("import-county '" + other_zip + "' --append").status, 0);
    ASSERT_EQ(quillprep("import-county '" + shp + "' --append").status, 0);
    const std::vector<std::string> one_by_one = layer_files();
    const test::program_run run = quillprep("import-dir '" + folder.string() + "'");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("3 counties imported into " + map() + ": the layer files were replaced.\n"),
              std::string::npos)
        << run.out;
    // The map still held these three counties when import-dir ran, so equal files also show that
    // it replaced the layers and did not add to them.
    EXPECT_TRUE(layer_files() == one_by_one);
}

}  // namespace
}  // namespace quill

#endif
