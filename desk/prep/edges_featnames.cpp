/*
 * Finds the feature names table that lies beside an edges file and reads it into a map from TLID
 * to the names of that edge. The table's path is built from the edges file's own name, and an
 * empty path means there is none. The reader first finds its columns, then takes the rows one by
 * one, several of which may add to the same entry. A missing column, a GDAL failure or a wrong row
 * count makes it return false, and the map may then be partly filled.
 */
#include "desk/prep/edges_featnames.h"

#include <ogrsf_frmts.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "common/text_compare.h"
#include "desk/prep/gdal_vector.h"
#include "desk/prep/mtfcc_table.h"
#include "desk/prep/prep_input.h"

namespace quill {

namespace fs = std::filesystem;

namespace {

// Words joined by single spaces, empty ones left out.
std::string joined(std::initializer_list<const char*> words)
{
    std::string text;
    for (const char* word : words) {
        if (!word || !*word)
            continue;
        if (!text.empty())
            text += ' ';
        text += word;
    }
    return text;
}

}  // namespace

std::string featnames_beside(const std::string& edges_file)
{
    const fs::path path(edges_file);
    const std::string name = path.filename().string();
    // Lowering ASCII letters keeps the length, so the position also holds in name, whose own
    // spelling goes into the stem: "tl_2010_11001_edges.shp" gives "tl_2010_11001_featnames".
    const size_t at = ascii_lowered(name).rfind("_edges.");
    if (at == std::string::npos)
        return {};
    const std::string stem = name.substr(0, at) + "_featnames";
    for (const char* extension : {".dbf", ".zip"}) {
        const std::string found = existing_file_any_case((path.parent_path() / (stem + extension)).string());
        if (!found.empty())
            return found;
    }
    return {};
}

bool read_featnames(const std::string& path, std::unordered_map<int32_t, edge_names>& names, std::string& why)
{
    names.clear();
    why = why_not_regular_file(path);
    if (!why.empty()) {
        why = path + " " + why;
        return false;
    }
    const gdal_dataset dataset = open_shapefiles(path, why);
    if (!dataset || dataset->GetLayerCount() < 1) {
        why = path + ": " + (dataset ? std::string("it holds no table") : why);
        return false;
    }
    OGRLayer* layer = dataset->GetLayer(0);
    OGRFeatureDefn* defn = layer->GetLayerDefn();
    const char* const fields[] = {"TLID",       "FULLNAME",   "NAME",       "PREDIRABRV", "PRETYPABRV",
                                  "PREQUALABR", "SUFDIRABRV", "SUFTYPABRV", "SUFQUALABR", "PAFLAG"};
    enum { tlid, full_name, name, predir, pretype, prequal, sufdir, suftype, sufqual, paflag, field_count };
    int index[field_count];
    for (int k = 0; k < field_count; ++k) {
        index[k] = defn->GetFieldIndex(fields[k]);
        if (index[k] < 0) {
            why = path + " is not a TIGER/Line feature names table (no " + fields[k] + " field)";
            return false;
        }
    }
    gdal_error_capture errors;
    long read = 0;
    for (auto& feature : *layer) {
        ++read;
        const GIntBig id = feature->GetFieldAsInteger64(index[tlid]);
        // The row has been counted already, so skipping it does not upset the row count checked at
        // the end.
        if (id <= 0 || id > INT32_MAX)
            continue;
        // A row of either kind makes an entry, so an edge with alternate rows alone is in the map
        // with an empty primary name.
        edge_names& entry = names[int32_t(id)];
        if (is_us_route_name(feature->GetFieldAsString(index[full_name])))
            entry.us_route = true;
        street_name_parts parts;
        parts.prefix_direction = feature->GetFieldAsString(index[predir]);
        parts.name = joined({feature->GetFieldAsString(index[prequal]), feature->GetFieldAsString(index[pretype]),
                             feature->GetFieldAsString(index[name])});
        // A qualifier such as "Byp" or "Ext" stands for the type where there
        // is none, so that a bypass stays apart from the road it bypasses.
        const char* type = feature->GetFieldAsString(index[suftype]);
        parts.type = *type ? type : feature->GetFieldAsString(index[sufqual]);
        parts.suffix_direction = feature->GetFieldAsString(index[sufdir]);
        // The first primary row with a name wins. One without a name leaves the place open for a
        // later row; further primary rows are dropped.
        if (std::string_view(feature->GetFieldAsString(index[paflag])) != "P")
            entry.alternates.push_back(std::move(parts));
        else if (entry.primary.name.empty())
            entry.primary = std::move(parts);
    }
    if (errors.failed()) {
        why = path + ": " + errors.first_failure();
        return false;
    }
    // A negative count means that the driver does not know it, and the check is left out.
    const GIntBig expected = layer->GetFeatureCount(FALSE);
    if (expected >= 0 && read != expected) {
        why = path + ": it ends after " + std::to_string(read) + " of its " + std::to_string(expected) + " rows";
        return false;
    }
    return true;
}

}  // namespace quill
