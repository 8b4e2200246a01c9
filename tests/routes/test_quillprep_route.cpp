// quillprep's route command run as a program over a small map written in a
// temporary folder: east-west streets in layer 3, north-south ones in
// layer 4, and in layer 5 the only way up to C St.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/text_format.h"
#include "desk/mapdata/county_index.h"
#include "desk/mapdata/layer_reader.h"
#include "desk/mapdata/place_point.h"
#include "desk/prep/index_builder.h"
#include "mapdata/street_fixture.h"
#include "support/scripted_interaction.h"
#include "support/temp_dir.h"

#ifdef QUILL_PREP_PROGRAM

namespace quill {
namespace {

using test::make_street;

constexpr int32_t x0 = -77000000, y0 = 38900000, s = 10000;  // a block is 0.01 degrees

geo_point at(int i, int j) { return {x0 + i * s, y0 + j * s}; }

class quillprep_route : public testing::Test {
protected:
    void SetUp() override
    {
        //  C St  (0,2)-(1,2)-(2,2)       layer 3
        //                 | Alley         layer 5
        //  B St  (0,1)-(1,1)-(2,1)       layer 3
        //          |            |        1st St, 2nd St: layer 4
        //  A St  (0,0)-(1,0)-(2,0)       layer 3
        test::write_streets(dir.file(layer_file_name(3)),
                            {make_street(11, 1, 1, "A St", {at(0, 0), at(1, 0), at(2, 0)}),
                             make_street(11, 1, 2, "B St", {at(0, 1), at(1, 1), at(2, 1)}),
                             make_street(11, 1, 3, "C St", {at(0, 2), at(1, 2), at(2, 2)})});
        test::write_streets(dir.file(layer_file_name(4)), {make_street(11, 1, 11, "1st St", {at(0, 0), at(0, 1)}),
                                                           make_street(11, 1, 12, "2nd St", {at(2, 0), at(2, 1)})});
        test::write_streets(dir.file(layer_file_name(5)), {make_street(11, 1, 21, "Alley", {at(1, 1), at(1, 2)})});
        for (int layer : {1, 2, 6, 7})
            test::write_streets(dir.file(layer_file_name(layer)), {});
        test::write_file_bytes(dir.file(points_file_name), "");
        county_list index;
        test::scripted_interaction ui;
        ASSERT_TRUE(build_indices(index, dir.dir(), dir.dir(), ui));
    }

    // Runs quillprep over the map with settings of its own; answers the exit
    // status, with stdout in `output` and stderr in `errors`.
    int quillprep(const std::string& arguments)
    {
        const std::string command = "XDG_CONFIG_HOME='" + dir.file("config") + "' LSAN_OPTIONS='suppressions=" +
                                    QUILL_LSAN_SUPPRESSIONS + "' '" + QUILL_PREP_PROGRAM +
                                    "' --tiger-dir '" + dir.dir() + "' --data-dir '" + dir.dir() + "' " +
                                    arguments + " 2>'" + dir.file("stderr") + "'";
        std::FILE* pipe = popen(command.c_str(), "r");
        output.clear();
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, got);
        const int status = pclose(pipe);
        errors = test::read_file_bytes(dir.file("stderr"));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    test::temp_dir dir;
    std::string output, errors;
};

TEST_F(quillprep_route, prints_the_leg_the_routes_and_the_best_route)
{
    struct row {
        const char* what;
        const char* arguments;
        int status;
        const char* output;
    };
    const row rows[] = {
        // Forward along A St, then the turns at its start; the deeper
        // alternatives come first. The way by 1st St runs a little further
        // north, where a block east is a little shorter.
        {"every route, corner to corner, degrees", "route 38.9 -77.0 38.91 -76.98", 0,
         "A St:0 -> B St:2\n"
         "Search: every route\n"
         "Streets=6 Length=1.78 miles\n"
         "Streets=6 Length=1.78 miles\n"
         "Streets=6 Length=1.78 miles\n"
         "Streets=6 Length=1.78 miles\n"
         "Best route: 1.78 miles, 29 search steps\n"
         "    A St 0.00 miles\n    1st St 0.70 miles\n    B St 1.08 miles\n"},
        // Along A St first (nearer), but B St is entered at its target node,
        // which the greedy search never stops on; so back to 1st St.
        {"the greedy search, micro-degrees", "route 38900000 -77000000 38910000 -76980000 --likely", 0,
         "A St:0 -> B St:2\n"
         "Search: likely streets\n"
         "Streets=4 Length=1.78 miles\n"
         "Best route: 1.78 miles, 7 search steps\n"
         "    A St 0.00 miles\n    1st St 0.70 miles\n    B St 1.08 miles\n"},
        // The points' own leg box holds no street; the snapped corners do.
        {"points between the streets: the leg widens to the snapped nodes",
         "route 38.904 -76.999 38.906 -76.981 --box -77.01 38.93 -76.97 38.89", 0,
         "A St:0 -> B St:2\n"
         "Search: every route\n"
         "Streets=6 Length=1.78 miles\n"
         "Streets=6 Length=1.78 miles\n"
         "Streets=6 Length=1.78 miles\n"
         "Streets=6 Length=1.78 miles\n"
         "Best route: 1.78 miles, 29 search steps\n"
         "    A St 0.00 miles\n    1st St 0.70 miles\n    B St 1.08 miles\n"},
        {"the points' own box loads only the cross streets", "route 38.904 -76.999 38.906 -76.981", 1,
         "1st St:0 -> 2nd St:1\n"
         "Search: every route\n"
         "No routes reached the destination\n"},
        {"a box that loads A St and the cross streets only",
         "route 38.9 -77.0 38.91 -76.98 --box -77.001 38.9001 -76.979 38.8999", 0,
         "A St:0 -> 2nd St:1\n"
         "Search: every route\n"
         "Streets=5 Length=1.78 miles\n"
         "Best route: 1.78 miles, 13 search steps\n"
         "    A St 1.08 miles\n    2nd St 0.70 miles\n"},
        {"layer 5 switched off: memory has no way up to C St", "route 38.9 -77.0 38.92 -76.98 --layers-off 5", 1,
         "A St:0 -> C St:2\n"
         "Search: every route\n"
         "No routes reached the destination\n"},
        {"layer 5 switched off: the layer files have the alley",
         "route 38.9 -77.0 38.92 -76.98 --layers-off 5 --files", 0,
         "A St:0 -> C St:2\n"
         "Search: every route\n"
         "Streets=9 Length=2.47 miles\n"
         "Streets=11 Length=3.56 miles\n"
         "Streets=9 Length=2.47 miles\n"
         "Best route: 2.47 miles, 55 search steps\n"
         "    A St 0.00 miles\n    1st St 0.70 miles\n    B St 0.54 miles\n    Alley 0.70 miles\n"
         "    C St 0.54 miles\n"},
        {"layer 5 dropped by the display cut-off", "route 38.9 -77.0 38.92 -76.98 --cutoff 6 --likely", 1,
         "A St:0 -> C St:2\n"
         "Search: likely streets\n"
         "No routes reached the destination\n"},
        {"layer 5 dropped by the display cut-off: the files have it",
         "route 38.9 -77.0 38.92 -76.98 --cutoff 6 --files --likely", 0,
         "A St:0 -> C St:2\n"
         "Search: likely streets\n"
         "Streets=5 Length=2.47 miles\n"
         "Best route: 2.47 miles, 8 search steps\n"
         "    A St 0.00 miles\n    1st St 0.70 miles\n    B St 0.54 miles\n    Alley 0.70 miles\n"
         "    C St 0.54 miles\n"},
        {"only the shortest route", "route 38.9 -77.0 38.92 -76.98 --layers-off 5 --files --shortest", 0,
         "A St:0 -> C St:2\n"
         "Search: shortest route\n"
         "Streets=9 Length=2.47 miles\n"
         "Best route: 2.47 miles, 18 search steps\n"
         "    A St 0.00 miles\n    1st St 0.70 miles\n    B St 0.54 miles\n    Alley 0.70 miles\n"
         "    C St 0.54 miles\n"},
        {"no street near the points", "route 40.0 -100.0 40.1 -100.1", 1,
         "No street loaded to start or end the route at\n"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(quillprep(r.arguments), r.status) << r.what << "\n" << output << errors;
        EXPECT_EQ(output, r.output) << r.what;
        EXPECT_EQ(errors, "") << r.what;
    }
}

// A search that reaches its memory budget keeps and prints the routes it
// found, says on standard error why it stopped, and ends with status 3.
TEST_F(quillprep_route, stops_at_the_memory_budget_and_says_so)
{
    // Every way across a 7 by 7 grid is far more than a megabyte of routes.
    std::vector<tiger_street> east, north;
    for (int i = 0; i < 7; ++i) {
        std::vector<geo_point> e, n;
        for (int k = 0; k < 7; ++k) {
            e.push_back({x0 + k * 1000, y0 + i * 1000});
            n.push_back({x0 + i * 1000, y0 + k * 1000});
        }
        east.push_back(make_street(11, 1, 100 + i, "East", e));
        north.push_back(make_street(11, 1, 200 + i, "North", n));
    }
    test::write_streets(dir.file(layer_file_name(3)), east);
    test::write_streets(dir.file(layer_file_name(4)), north);
    test::write_streets(dir.file(layer_file_name(5)), {});
    county_list index;
    test::scripted_interaction ui;
    ASSERT_TRUE(build_indices(index, dir.dir(), dir.dir(), ui));

    const std::string leg = "route 38.9 -77.0 38.906 -76.994 --box -77.01 38.91 -76.99 38.89";
    EXPECT_EQ(quillprep(leg + " --memory 1"), 3) << errors;
    EXPECT_EQ(output.rfind("East:0 -> East:6\nSearch: every route\nStreets=", 0), 0u) << output;
    EXPECT_NE(output.find("Best route: "), std::string::npos) << output;
    const size_t routes = size_t(std::count(output.begin(), output.end(), '=')) / 2;
    EXPECT_EQ(errors, format_text("Route search stopped after %d routes: memory limit reached\n", int(routes)));

    EXPECT_EQ(quillprep(leg + " --shortest --memory 1"), 0) << errors;
    EXPECT_EQ(errors, "");
}

TEST_F(quillprep_route, refuses_arguments_it_cannot_read)
{
    const char* rows[] = {
        "route 38.9 -77.0 38.91",
        "route 38.9 -77.0 38.91 -76.98 -76.97",
        "route 38.9 east 38.91 -76.98",
        "route 38.9 -77.0 38.91 -76.98x",
        "route 1e300 -77.0 38.91 -76.98",
        "route 38.9 -77.0 38.91 -76.98 --box -77.01 38.93 -76.97",
        "route 38.9 -77.0 38.91 -76.98 --box -77.01 38.93 -76.97 south",
        "route 38.9 -77.0 38.91 -76.98 --box -76.97 38.93 -77.01 38.89",  // west and east swapped
        "route 38.9 -77.0 38.91 -76.98 --box -77.01 38.89 -76.97 38.93",  // north and south swapped
        "route 38.9 -77.0 38.91 -76.98 --fastest",
        "route 38.9 -77.0 38.91 -76.98 --likely --shortest",
        "route 38.9 -77.0 38.91 -76.98 --memory 0",
        "route 38.9 -77.0 38.91 -76.98 --memory lots",
    };
    for (const char* arguments : rows) {
        EXPECT_EQ(quillprep(arguments), 2) << arguments;
        EXPECT_EQ(output, "") << arguments;
        EXPECT_NE(errors, "") << arguments;
    }
    quillprep("route 38.9 -77.0");
    EXPECT_NE(errors.find("route LAT1 LON1 LAT2 LON2"), std::string::npos) << errors;
}

}  // namespace
}  // namespace quill

#endif
