#pragma once
// The address table of a county of TIGER/Line record-type files: the
// address columns of its road chains' type 1 records and the shape points
// of their type 2 records, taken as the import reads those, then from the
// files beside the county file that are there: the alternate names of
// types 4 and 5, the further ranges of type 6 and the place names of type C.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/user_interaction.h"
#include "desk/address/address_builder.h"
#include "desk/prep/tiger_input.h"

namespace quill {

// The file of a record type beside a county file: its extension's last
// character replaced by type ("TGR11001.RT1" -> "TGR11001.RT4") in the
// same letter case, or a file of that name in another letter case when only
// such a one exists; the name in the same case when neither does.
std::string record_file_beside(const std::string& county_file, char type);

// What keeps the files of types 4, 5, 6 and C beside a ".RT1" county from
// being read, as "its type 6 file NAME ..."; empty when nothing does (a
// file that is not there is no address data, not an error).
std::string why_not_address_files(const std::string& county_file);

class tiger_address_reader {
public:
    // A road chain's type 1 record, with its fields as read.
    void add_chain(std::string_view record, const chain_fields& fields);
    // The shape points of a type 2 record, for the chain they belong to.
    void add_shape_points(int32_t tlid, const int32_t* longitudes, const int32_t* latitudes, int n);
    // Reads the files of types 4, 5, 6 and C beside a ".RT1" county file.
    // False, having said why, when one of them cannot be read whole.
    bool read_files_beside(const std::string& county_file, user_interaction& ui, progress_sink& progress);
    // The table of the chains that have a range; leaves the reader empty.
    address_table finish();

private:
    struct side_place {
        uint32_t chain;
        address_side side;
        uint8_t state;
        uint32_t code;
    };
    bool read_names(const std::string& path, user_interaction& ui);
    bool read_alternates(const std::string& path, user_interaction& ui);
    bool read_ranges(const std::string& path, user_interaction& ui);
    bool read_places(const std::string& path, user_interaction& ui);
    void add_ranges(uint32_t chain, std::string_view record, size_t first_column);

    struct text_hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    address_builder builder_;
    std::unordered_map<std::string, uint32_t, text_hash, std::equal_to<>> street_of_columns_;
    std::vector<side_place> places_;
    // The type 5 names by feature number and the type C place names by
    // state and code, while the files beside are read.
    std::unordered_map<int32_t, std::array<std::string, 4>> feature_names_;
    std::unordered_map<uint64_t, std::string> place_names_;
};

}  // namespace quill
