/*
 * Turns the line features of an edges shapefile into chains for the store and, if asked, address
 * data for a builder. A successful open must come first: it sets the layer, the column indexes,
 * the coordinate transformation and the names map that the reading relies on. read_chains then
 * goes through the features once; chain_of decides on each, and the kept ones go to the builder
 * and the store while their inner points wait in flat arrays. add_shape_points comes last: it
 * looks the records up by TLID, hands them their points and empties the arrays.
 */
#include "desk/prep/edges_input.h"

#include <cpl_string.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "common/text_compare.h"
#include "common/text_format.h"
#include "desk/prep/chain_read_steps.h"
#include "desk/prep/edges_addresses.h"
#include "desk/prep/edges_featnames.h"
#include "desk/prep/full_name_split.h"
#include "desk/prep/gdal_vector.h"
#include "desk/prep/mtfcc_table.h"
#include "desk/prep/prep_input.h"

namespace quill {

namespace fs = std::filesystem;

namespace {

std::string extension_of(const std::string& path)
{
    return ascii_lowered(fs::path(path).extension().string());
}

// The fields the import reads, by name; the first five make an edges file.
enum field {
    // The order must match field_names, since both are indexed by the same number. A new optional
    // field goes after the first five, or required_fields no longer covers the right ones.
    mtfcc, tlid, full_name, tnidf, tnidt, statefp, countyfp,
    left_from, left_to, right_from, right_to, zip_left, zip_right, field_count
};
constexpr const char* field_names[field_count] = {"MTFCC",    "TLID",   "FULLNAME", "TNIDF",    "TNIDT",
                                                  "STATEFP",  "COUNTYFP", "LFROMADD", "LTOADD", "RFROMADD",
                                                  "RTOADD",   "ZIPL",   "ZIPR"};
constexpr int required_fields = 5;

// The map's street names are Latin-1; GDAL hands the attributes over in
// UTF-8. A character Latin-1 lacks becomes '?'.
std::string latin1(const std::string& utf8)
{
    // Plain ASCII is the same in both encodings, so it needs no recoding.
    if (std::all_of(utf8.begin(), utf8.end(), [](unsigned char c) { return c < 0x80; }))
        return utf8;
    char* recoded = CPLRecode(utf8.c_str(), CPL_ENC_UTF8, CPL_ENC_ISO8859_1);
    std::string text(recoded);
    CPLFree(recoded);
    return text;
}

// Millionths of a degree, rounded; false outside the globe's range.
bool to_micro_degrees(double longitude, double latitude, geo_point& point)
{
    // Written as a negated test so that a NaN, for which each comparison is false, is refused too.
    if (!(std::fabs(longitude) <= 180.0 && std::fabs(latitude) <= 90.0))
        return false;
    // Longitude is x and latitude is y: -77.036512 becomes -77036512. The largest value,
    // 180000000, fits 32 bits.
    point = {int32_t(std::lround(longitude * 1e6)), int32_t(std::lround(latitude * 1e6))};
    return true;
}

// The state and county of a file named "tl_YYYY_SSCCC_edges...", for
// editions whose table lacks STATEFP or COUNTYFP; 0 when the name has none.
void codes_from_name(const std::string& path, int& state, int& county)
{
    const std::string name = fs::path(path).filename().string();
    state = county = 0;
    // The length test comes first, as the later ones index up to position 12. In
    // "tl_2010_11001_edges.shp" position 7 is the underscore, 8 and 9 give state 11, and 10 to 12
    // give county 1. The four characters of the year are not checked.
    if (name.size() >= 13 && ascii_lowered(name.substr(0, 3)) == "tl_" && name[7] == '_' &&
        std::all_of(name.begin() + 8, name.begin() + 13, [](unsigned char c) { return std::isdigit(c); })) {
        state = std::stoi(name.substr(8, 2));
        county = std::stoi(name.substr(10, 3));
    }
}

}  // namespace

bool is_edges_file_name(const std::string& path)
{
    const std::string e = extension_of(path);
    return e == ".shp" || e == ".zip";
}

bool is_edges_county_name(const std::string& file_name)
{
    const std::string name = ascii_lowered(fs::path(file_name).filename().string());
    auto ends_with = [&name](const char* tail) {
        const size_t n = std::strlen(tail);
        return name.size() > n && name.compare(name.size() - n, n, tail) == 0;
    };
    return ends_with("_edges.shp") || ends_with("_edges.zip");
}

struct edges_input::impl {
    std::string path;
    gdal_dataset dataset;
    OGRLayer* layer = nullptr;
    int index[field_count] = {};
    // Null when the file's coordinates are used as they are.
    std::unique_ptr<OGRCoordinateTransformation> to_longitude_latitude;
    // From the file name; chain_of falls back on them when the table lacks either code column.
    int name_state = 0, name_county = 0;
    std::unordered_map<int32_t, edge_names> featnames;

    // The inner points of the kept edges, in file order.
    std::vector<int32_t> shaped_tlids;
    std::vector<size_t> shape_starts;  // one more than shaped_tlids
    std::vector<int32_t> longitudes, latitudes;

    bool find_layer(std::string& why);
    bool check_fields(std::string& why);
    bool set_up_transformation(std::string& why);
    // The chain of one feature, with the parts of its name; passed over
    // (with a report line for a damaged one) when it is not kept. A point off
    // the globe shows that the file's coordinates are not longitude and
    // latitude (a projected file without its ".prj"): the county cannot be read.
    enum class edge_use { kept, passed_over, off_the_globe };
    edge_use chain_of(OGRFeature& feature, chain_fields& chain, street_name_parts& name,
                      std::vector<geo_point>& points, std::string& report);
    // A kept edge's address data into addresses.
    void add_addresses(OGRFeature& feature, const chain_fields& chain, const street_name_parts& name,
                       const std::vector<geo_point>& points, address_builder& addresses) const;
};

// The constructor and destructor are defined here because impl is complete only in this file, and
// unique_ptr needs the complete type to delete it.
edges_input::edges_input() : impl_(std::make_unique<impl>()) {}
edges_input::~edges_input() = default;

bool edges_input::impl::find_layer(std::string& why)
{
    const int count = dataset->GetLayerCount();
    if (count == 0) {
        why = "Cannot import " + path + ": it holds no shapefile";
        return false;
    }
    // A zip of several shapefiles: the one named as EDGES files are.
    layer = dataset->GetLayer(0);
    // Layer names come without an extension, so one is added to put them to the same test as file
    // names. Where no name fits, the first layer stays chosen, so a renamed shapefile can still be
    // read.
    for (int k = 0; k < count; ++k) {
        OGRLayer* candidate = dataset->GetLayer(k);
        if (is_edges_county_name(std::string(candidate->GetName()) + ".shp")) {
            layer = candidate;
            break;
        }
    }
    return true;
}

bool edges_input::impl::check_fields(std::string& why)
{
    OGRFeatureDefn* defn = layer->GetLayerDefn();
    for (int k = 0; k < field_count; ++k) {
        index[k] = defn->GetFieldIndex(field_names[k]);
        // An optional field that is missing keeps its negative index, which has to be tested
        // before the field is read.
        if (index[k] < 0 && k < required_fields) {
            why = path + " is not a TIGER/Line edges file (no " + field_names[k] + " field)";
            return false;
        }
    }
    // Flattening drops the Z and M variants, so lines with heights or measures pass as well.
    const OGRwkbGeometryType type = wkbFlatten(layer->GetGeomType());
    if (type != wkbLineString && type != wkbMultiLineString) {
        why = path + " is not a TIGER/Line edges file (no line geometry)";
        return false;
    }
    // Only these fields are decoded: the others are many and unused.
    CPLStringList ignored;
    for (int k = 0; k < defn->GetFieldCount(); ++k) {
        const char* name = defn->GetFieldDefn(k)->GetNameRef();
        // EQUAL ignores case, as GetFieldIndex does; an exact comparison could ignore a column
        // that was found above under another case.
        if (std::find_if(std::begin(field_names), std::end(field_names),
                         [name](const char* wanted) { return EQUAL(name, wanted); }) == std::end(field_names))
            ignored.AddString(name);
    }
    ignored.AddString("OGR_STYLE");
    layer->SetIgnoredFields(const_cast<const char**>(ignored.List()));
    return true;
}

bool edges_input::impl::set_up_transformation(std::string& why)
{
    const OGRSpatialReference* source = layer->GetSpatialRef();
    // The Census Bureau's own system; files without a ".prj" are taken to be in it.
    OGRSpatialReference nad83;
    nad83.importFromEPSG(4269);
    // EPSG defines this system with latitude first. The traditional order puts longitude in x,
    // where chain_of expects it after a transformation.
    nad83.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    // Returning without a transformation makes chain_of take the points unchanged.
    if (!source || source->IsSame(&nad83))
        return true;
    to_longitude_latitude.reset(OGRCreateCoordinateTransformation(source, &nad83));
    if (!to_longitude_latitude) {
        const char* name = source->GetName();
        why = "Cannot import " + path + ": its coordinates (" + (name ? name : "unknown system") +
              ") cannot be turned into longitude and latitude";
        return false;
    }
    return true;
}

bool edges_input::open(const std::string& path, std::string& why)
{
    // A new impl drops the names, codes and points of a file opened before.
    impl_ = std::make_unique<impl>();
    impl& in = *impl_;
    in.path = path;
    std::string reason = why_not_regular_file(path);
    if (reason.empty() && extension_of(path) == ".shp") {
        // The driver reads a shapefile without its table as one without
        // fields; say which part is missing instead.
        for (const char* part : {".shx", ".dbf"}) {
            const std::string wanted = fs::path(path).replace_extension(part).string();
            if (existing_file_any_case(wanted).empty()) {
                why = "Cannot import " + path + ": its " + std::string(part + 1) + " file " + wanted + " is missing";
                return false;
            }
        }
    }
    if (!reason.empty()) {
        why = "Cannot import " + path + ": it " + reason;
        return false;
    }
    in.dataset = open_shapefiles(path, reason);
    if (!in.dataset) {
        why = "Cannot import " + path + ": " + reason;
        return false;
    }
    if (!in.find_layer(why) || !in.check_fields(why) || !in.set_up_transformation(why))
        return false;
    // As a type 1 file without records, a file without edges is no county.
    if (in.layer->GetFeatureCount(FALSE) == 0) {
        why = "Cannot import " + path + ": it holds no edges";
        return false;
    }
    codes_from_name(path, in.name_state, in.name_county);
    const std::string featnames = featnames_beside(path);
    // A missing names table is no failure, as FULLNAME serves instead. One that is there but
    // cannot be read stops the import, so that a county is not read with only part of its names.
    if (!featnames.empty() && !read_featnames(featnames, in.featnames, why)) {
        why = "Cannot import " + path + ": " + why;
        return false;
    }
    return true;
}

edges_input::impl::edge_use edges_input::impl::chain_of(OGRFeature& feature, chain_fields& chain,
                                                        street_name_parts& name, std::vector<geo_point>& points,
                                                        std::string& report)
{
    const GIntBig id = feature.GetFieldAsInteger64(index[tlid]);
    const std::string full = feature.GetFieldAsString(index[full_name]);
    // The lookup cuts the id to 32 bits before its range is checked. A false match from a cut id
    // has no lasting effect, since the edge is turned away below in either case.
    const auto names = featnames.find(int32_t(id));
    const bool named = names != featnames.end() && !names->second.primary.name.empty();
    const bool us_route = is_us_route_name(full) || (names != featnames.end() && names->second.us_route);
    // The class decides whether an edge is kept, and a US route mark from either source, FULLNAME
    // or the names table, can influence it. No class means passed over without a report line; the
    // checks that do report come later and so concern only edges that would have been kept.
    const char* cfcc = cfcc_for_mtfcc(feature.GetFieldAsString(index[mtfcc]), us_route);
    if (!cfcc)
        return edge_use::passed_over;
    if (id <= 0 || id > INT32_MAX) {
        report += format_text("TLID %lld is out of range: edge not kept\r\n", (long long)id);
        return edge_use::passed_over;
    }

    points.clear();
    OGRGeometry* geometry = feature.GetGeometryRef();
    // The transformation changes the feature's own geometry in place. If it fails, the edge is
    // treated as one without a line and reported below.
    if (geometry && to_longitude_latitude && geometry->transform(to_longitude_latitude.get()) != OGRERR_NONE)
        geometry = nullptr;
    std::vector<const OGRLineString*> parts;
    if (geometry && wkbFlatten(geometry->getGeometryType()) == wkbLineString) {
        parts.push_back(geometry->toLineString());
    } else if (geometry && wkbFlatten(geometry->getGeometryType()) == wkbMultiLineString) {
        for (const OGRLineString* part : *geometry->toMultiLineString())
            parts.push_back(part);
    }
    bool in_range = true;
    for (const OGRLineString* part : parts) {
        // Each part after the first points is taken to begin where the one before ended, so its
        // first point is left out: parts of 3 and 4 points give 6 points, not 7.
        for (int k = points.empty() ? 0 : 1; k < part->getNumPoints(); ++k) {
            geo_point point;
            in_range = in_range && to_micro_degrees(part->getX(k), part->getY(k), point);
            points.push_back(point);
        }
    }
    // Tested before the number of points, because a single point off the globe condemns the whole
    // file, while a short line costs only its own edge.
    if (!in_range)
        return edge_use::off_the_globe;
    if (points.size() < 2) {
        report += format_text("TLID %ld has no line: edge not kept\r\n", long(id));
        return edge_use::passed_over;
    }

    // The caller uses the same chain for each feature, so the flags and fields of the edge before
    // must be cleared.
    chain = chain_fields{};
    chain.flags = chain_fields::road;
    std::memcpy(chain.cfcc, cfcc, 3);
    // The names table goes first if it has a primary name for this edge. The name is handed back
    // in UTF-8; only the chain's copies are recoded here, and add_addresses recodes its own.
    name = named ? names->second.primary : split_full_name(full);
    set_chain_field(chain.name, latin1(name.name));
    // The type as the fixed columns of a type 1 record hold it.
    std::string type = latin1(name.type);
    // Recoded first, so that one byte is one character: "St" becomes "St" and two blanks, and a
    // longer type is cut to four. An edge without a type gets an empty field, not four blanks.
    type.resize(4, ' ');
    if (name.type.empty())
        type.clear();
    set_chain_field(chain.feature_type, type);
    int state = name_state, county = name_county;
    // The table's codes are used only as a pair; with one column missing, both come from the file
    // name, so the two sources are never mixed.
    if (index[statefp] >= 0 && index[countyfp] >= 0) {
        state = feature.GetFieldAsInteger(index[statefp]);
        county = feature.GetFieldAsInteger(index[countyfp]);
    }
    // Only when both are 0 is the chain marked; read_chains then writes the report line for it.
    if (state == 0 && county == 0)
        chain.flags |= chain_fields::fips_missing;
    chain.state = int16_t(state);
    chain.county = uint16_t(county);
    chain.tlid = int32_t(id);
    chain.from = points.front();
    chain.to = points.back();
    return edge_use::kept;
}

void edges_input::impl::add_addresses(OGRFeature& feature, const chain_fields& chain, const street_name_parts& name,
                                      const std::vector<geo_point>& points, address_builder& addresses) const
{
    // Street names reach the builder in Latin-1, while the parts from the names table and from
    // chain_of are still UTF-8.
    auto in_latin1 = [](const street_name_parts& p) {
        return street_name_parts{latin1(p.prefix_direction), latin1(p.name), latin1(p.type), latin1(p.suffix_direction)};
    };
    std::vector<street_name_parts> alternates;
    // An edge without an entry in the names table simply has no alternates.
    if (const auto names = featnames.find(chain.tlid); names != featnames.end())
        for (const street_name_parts& alternate : names->second.alternates)
            alternates.push_back(in_latin1(alternate));
    edge_address_fields fields;
    // The columns run in the same order as the texts below, from, to and ZIP, with left as row 0
    // and right as row 1. Changing one order alone would put values into the wrong fields.
    const field columns[2][3] = {{left_from, left_to, zip_left}, {right_from, right_to, zip_right}};
    for (size_t s = 0; s < 2; ++s) {
        std::string* texts[3] = {&fields.from[s], &fields.to[s], &fields.zip[s]};
        // A column the file lacks leaves its text empty, the same as a null value.
        for (size_t k = 0; k < 3; ++k)
            if (index[columns[s][k]] >= 0)
                *texts[k] = feature.GetFieldAsString(index[columns[s][k]]);
    }
    add_edge_addresses(addresses, chain, in_latin1(name), alternates, points, fields);
}

// On false, the chains and addresses taken so far stay in the store and the builder; nothing is
// rolled back, so the caller must not go on with them as a full county.
bool edges_input::read_chains(chain_store& store, std::string& report, user_interaction& ui, progress_sink& progress,
                              address_builder* addresses)
{
    impl& in = *impl_;
    const GIntBig expected = in.layer->GetFeatureCount(FALSE);
    // The total is the file's own claim, so the number passed on is capped at 1048576. Larger
    // files are still read to their end.
    if (expected > 0)
        store.expect(size_t(std::min<GIntBig>(expected, GIntBig(1) << 20)));
    // The leading 0 lets each edge find its points between two neighbouring starts. Edges with 3
    // and 1 inner points give the starts 0, 3, 4, so the second edge has the one point at index 3.
    in.shape_starts.assign(1, 0);
    long read = 0, kept = 0, combined = 0;
    chain_fields chain;
    street_name_parts name;
    std::vector<geo_point> points;
    // Set up before the loop, since a read error may end the iteration just as the end of the file
    // does.
    gdal_error_capture errors;
    in.layer->ResetReading();
    for (auto& feature : *in.layer) {
        ++read;
        // The chain, the name and the points are valid only when the result is kept; otherwise
        // they may be left from an earlier edge or half filled.
        const impl::edge_use use = in.chain_of(*feature, chain, name, points, report);
        if (use == impl::edge_use::off_the_globe) {
            ui.show_message(format_text("%s: its coordinates are not longitude and latitude (the points of TLID "
                                        "%lld lie off the globe; is its .prj missing?)",
                                        in.path.c_str(), (long long)feature->GetFieldAsInteger64(in.index[tlid])));
            return false;
        }
        if (use == impl::edge_use::kept) {
            ++kept;
            if (addresses)
                in.add_addresses(*feature, chain, name, points, *addresses);
            if (store.insert_chain(chain))
                ++combined;
            if (chain.flags & chain_fields::fips_missing)
                report_fips_missing(report, chain.tlid);
            // The two ends are already in the chain as from and to, so a line of 5 points stores
            // the points 1 to 3. An edge of two points has nothing to store and gets no entry,
            // which keeps the TLIDs and the starts in step.
            if (points.size() > 2) {
                in.shaped_tlids.push_back(chain.tlid);
                for (size_t k = 1; k + 1 < points.size(); ++k) {
                    in.longitudes.push_back(points[k].x);
                    in.latitudes.push_back(points[k].y);
                }
                in.shape_starts.push_back(in.longitudes.size());
            }
        }
        if (read % 500 == 0)
            progress.set_status(read_status(read, kept, combined));
        if (errors.failed())
            break;
    }
    if (errors.failed()) {
        ui.show_message(in.path + ": " + errors.first_failure());
        return false;
    }
    // Passed over edges are counted in read as well, so a difference means that rows are missing
    // or surplus, not that edges were left out by class.
    if (expected >= 0 && read != expected) {
        ui.show_message(format_text("%s: it ends after %ld of its %lld edges", in.path.c_str(), read,
                                    (long long)expected));
        return false;
    }
    report += format_text("%ld edges read, %ld kept, %ld combined.\r\n", read, kept, combined);
    return true;
}

void edges_input::add_shape_points(chain_store& store, std::string& report)
{
    impl& in = *impl_;
    long matched = 0;
    for (size_t i = 0; i < in.shaped_tlids.size(); ++i) {
        int segment = 0;
        // A TLID that the store does not find is skipped and shows only as the difference between
        // the two numbers in the report. The call also sets segment, which tells the record which
        // of its parts the points belong to.
        if (tiger_record* record = store.find_segment(in.shaped_tlids[i], segment)) {
            const size_t start = in.shape_starts[i];
            record->insert_shape_points(in.longitudes.data() + start, in.latitudes.data() + start,
                                        int(in.shape_starts[i + 1] - start), segment);
            ++matched;
        }
    }
    report += format_text("%zu edges with shape points, %ld matched.\r\n", in.shaped_tlids.size(), matched);
    // Held only until now.
    in.shaped_tlids = {};
    // The starts index into the coordinate arrays, so all four are emptied together. A second call
    // would find no edges and add nothing.
    in.shape_starts = {};
    in.longitudes = {};
    in.latitudes = {};
}

}  // namespace quill
