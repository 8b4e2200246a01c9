#pragma once
// Import of TIGER/Line county files into the seven street layer files: the
// basic chain records (type 1, ".bw1" or ".RT1") and their shape points
// (type 2, the companion ".BW2" or ".RT2").
#include <array>
#include <string>
#include <vector>

#include "common/road_layer.h"
#include "common/user_interaction.h"
#include "desk/address/address_table.h"
#include "desk/mapdata/street_layers.h"
#include "desk/mapdata/tiger_street.h"
#include "desk/prep/chain_store.h"
#include "desk/prep/tiger_record.h"

namespace quill {

constexpr size_t chain_record_length = 228;  // type 1
constexpr size_t shape_record_length = 208;  // type 2

// Parses a full type 1 record into a new record with one segment and its
// from and to nodes. Adds "County FIPS missing" to report when neither side
// has both codes.
std::unique_ptr<tiger_record> parse_chain_record(std::string_view line, std::string& report);
// The shape points of a type 2 record (at most 10, up to the first with a
// zero coordinate); answers their number.
int parse_shape_record(std::string_view line, int32_t& tlid, int32_t longitudes[10], int32_t latitudes[10]);

// The companion shape-point file of a county file: the extension replaced by
// "BW2" ("RT2" for ".RT1" files, in the same letter case), or a file of that
// name in another letter case when only such a one exists.
std::string shape_file_name(const std::string& county_file);

// Whether a county can be imported, checked before the map is touched: the
// county file is a regular file whose first line is a type 1 record, and its
// shape-point file is a regular file that is empty or begins with a type 2
// record. False with why, naming the file and what is wrong, otherwise.
bool check_county_file(const std::string& file_name, std::string& why);

// Reads a county into layers (which it empties first). The store does the
// joining; null uses the indexed one. With addresses set, the address table
// of its road chains goes there, from the files beside a ".RT1" too. False,
// having said why, when the county file, its shape-point file or a file
// with address data cannot be read whole.
bool read_county(const std::string& file_name, street_layers& layers, std::string& report, user_interaction& ui,
                 chain_store* store = nullptr, address_table* addresses = nullptr);

// The chains of a county as read, before any joining: every full type 1
// record (roads and the rest) in file order, each with the shape points of
// its type 2 records between its from and to node. The import keeps the road
// chains of these and joins them. False as read_county is.
bool read_unjoined_chains(const std::string& file_name, std::vector<std::unique_ptr<tiger_record>>& chains,
                          std::string& report, user_interaction& ui);

// Builds the streets of the kept records into layers, in list order.
void make_roads(const chain_store& store, street_layers& layers, std::string& report, progress_sink& progress);

// The built-in corrections of known errors of the TIGER data, and west
// longitudes for every street.
void apply_corrections(street_layers& layers, std::string& report, progress_sink& progress);

// A county's layer records as the layer files take them, with how many of
// each form (raw, x-short, y-short, both-short) each layer holds, and the
// address table of its road chains that goes beside them.
struct encoded_layers {
    std::array<std::vector<unsigned char>, layer_count> records;
    std::array<std::array<long, 4>, layer_count> forms{};
    address_table addresses;
};
void encode_layers(const street_layers& layers, encoded_layers& out);

// The report line of the forms of a county's records:
// "Long %ld Shortlat %ld Shortlong %ld Short %ld\r\n".
void report_forms(const encoded_layers& layers, std::string& report);

// A county read, corrected and encoded, with its address table, ready to be
// written. False as read_county is.
bool prepare_county(const std::string& file_name, street_layers& layers, std::string& report, user_interaction& ui,
                    chain_store* store, encoded_layers& out);

// How an import ended. Only done changed the map.
enum class import_outcome { done, failed, cancelled };
// The title of the report of an import that ended so: "Tiger imported" only
// when it was done.
const char* import_report_title(import_outcome outcome);

// One county into the layer files (replacing them, or with append adding to
// them) as import_counties does it; true when it was done.
bool import_county(const std::string& file_name, const std::string& tiger_dir, street_layers& layers,
                   std::string& report, bool append, user_interaction& ui, chain_store* store = nullptr);

enum class tiger_import_kind {
    one_file,                 // the chosen file, replacing the layer files
    all_in_directory,         // every county file there, the first replacing
    append_all_in_directory,  // every county file there, appending
};

// The county files of a directory ("*.bw1", and the Census names "*.RT1", in
// any letter case), sorted by name.
std::vector<std::string> county_files_in(const std::string& directory);

// Worker threads that import the counties of a folder by default: one per
// processor, at most 8.
unsigned default_county_threads();

// The import of a command after its file was chosen, as import_counties
// does it: the report is what the dialog at its end shows. The counties of a
// folder are read on county_threads threads and written in order, as one
// thread would.
import_outcome import_tiger(tiger_import_kind kind, const std::string& chosen_file, const std::string& tiger_dir,
                            street_layers& layers, std::string& report, user_interaction& ui,
                            unsigned county_threads = default_county_threads());

// A whole Import Tiger County command: file chooser, import (with Cancel
// in its progress window), report dialog, and the working lists emptied.
void command_import_tiger_county(tiger_import_kind kind, const std::string& tiger_dir, street_layers& layers,
                                 user_interaction& ui);

}  // namespace quill
