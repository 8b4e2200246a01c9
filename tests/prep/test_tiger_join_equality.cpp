#include <gtest/gtest.h>

#include <filesystem>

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
    std::vector<std::string> statuses;
    std::vector<std::string> layers;
};

import_result import_with(const std::string& county_file, chain_store* store)
{
    test::temp_dir out;
    test::scripted_interaction ui;
    street_layers layers;
    import_result result;
    EXPECT_TRUE(import_county(county_file, out.dir(), layers, result.report, false, ui, store));
    result.statuses = ui.statuses;
    for (int k = 1; k <= layer_count; ++k)
        result.layers.push_back(test::read_file_bytes(out.file(layer_file_name(k))));
    return result;
}

void expect_same_import(const std::string& county_file)
{
    test::literal_chain_store literal;
    const import_result slow = import_with(county_file, &literal);
    const import_result fast = import_with(county_file, nullptr);
    EXPECT_EQ(fast.report, slow.report);
    EXPECT_EQ(fast.statuses, slow.statuses);
    for (size_t k = 0; k < slow.layers.size(); ++k)
        EXPECT_TRUE(fast.layers[k] == slow.layers[k]) << "layer " << k + 1 << " differs";
}

TEST(tiger_join_equality, generated_counties_give_the_same_layer_files)
{
    for (const auto& [chains, seed] : {std::pair{60, 1u}, std::pair{400, 2u}, std::pair{3000, 3u}}) {
        const test::generated_county county = test::generate_county(chains, seed);
        test::temp_dir in;
        test::write_file_bytes(in.file("gen.bw1"), county.chains);
        test::write_file_bytes(in.file("gen.BW2"), county.shapes);
        SCOPED_TRACE(chains);
        expect_same_import(in.file("gen.bw1"));
    }
}

TEST(tiger_join_equality, district_of_columbia_gives_the_same_layer_files)
{
    const std::string county = std::string(QUILL_SHARED_DATA_DIR) + "/tiger/11001/TGR11001.RT1";
    if (!std::filesystem::exists(county))
        GTEST_SKIP() << "no " << county;
    expect_same_import(county);
}

}  // namespace
}  // namespace quill
