#pragma once
// Shapefiles for the EDGES import tests, written with GDAL: fields by name,
// features as lines (or other shapes) given in micro-degrees of longitude and
// latitude, stored as such or in a projected system, with or without a
// ".prj"; a table alone (".dbf") for FEATNAMES; and zips of such files.
#include <cpl_conv.h>
#include <cpl_string.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/geo_types.h"

namespace quill::test {

struct shapefile_field {
    std::string name;
    OGRFieldType type = OFTString;
    int width = 0;
};

// The fields of an edges file the import reads, in the Census order.
inline std::vector<shapefile_field> edges_fields()
{
    return {{"STATEFP", OFTString, 2},  {"COUNTYFP", OFTString, 3},  {"TLID", OFTInteger64, 10},
            {"MTFCC", OFTString, 5},    {"FULLNAME", OFTString, 100}, {"TNIDF", OFTInteger64, 10},
            {"TNIDT", OFTInteger64, 10}};
}

// The fields of a FEATNAMES table.
inline std::vector<shapefile_field> featnames_fields()
{
    std::vector<shapefile_field> fields{{"TLID", OFTInteger64, 10}, {"FULLNAME", OFTString, 100}};
    for (const char* name : {"NAME", "PREDIRABRV", "PRETYPABRV", "PREQUALABR", "SUFDIRABRV", "SUFTYPABRV",
                             "SUFQUALABR", "PAFLAG"})
        fields.push_back({name, OFTString, 40});
    return fields;
}

struct shapefile_feature {
    // By field name; a field left out is null, a value of a field the table
    // lacks is not written.
    std::map<std::string, std::string> values;
    std::vector<geo_point> points;  // micro-degrees
};

struct shapefile_options {
    OGRwkbGeometryType geometry = wkbLineString;  // wkbNone: a table alone
    int epsg = 4269;                              // the stored system; 0: none, and no ".prj"
    const char* encoding = "UTF-8";               // of the table, as its ".cpg" says
};

namespace detail {

inline GDALDriver* shapefile_driver()
{
    static GDALDriver* driver = [] {
        RegisterOGRShape();
        return GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    }();
    return driver;
}

}  // namespace detail

struct gdal_closer {
    void operator()(GDALDataset* d) const { GDALClose(d); }
};
using gdal_dataset_ptr = std::unique_ptr<GDALDataset, gdal_closer>;

// A vector file opened read-only by GDAL, as a check against what the
// import reads; null when GDAL cannot open it.
inline gdal_dataset_ptr open_vector_file(const std::string& path)
{
    detail::shapefile_driver();
    return gdal_dataset_ptr(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
}

// Writes the shapefile path (".shp" with ".shx" and ".dbf", or a ".dbf"
// alone). Answers GDAL's reason when it cannot; empty when written.
inline std::string write_shapefile(const std::string& path, const std::vector<shapefile_field>& fields,
                                   const std::vector<shapefile_feature>& features,
                                   const shapefile_options& options = {})
{
    std::filesystem::remove(path);
    gdal_dataset_ptr dataset(detail::shapefile_driver()->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!dataset)
        return "cannot create " + path + ": " + CPLGetLastErrorMsg();
    OGRSpatialReference stored, longitude_latitude;
    std::unique_ptr<OGRCoordinateTransformation> projection;
    if (options.epsg != 0) {
        stored.importFromEPSG(options.epsg);
        stored.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        longitude_latitude.importFromEPSG(4269);
        longitude_latitude.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        if (!stored.IsSame(&longitude_latitude))
            projection.reset(OGRCreateCoordinateTransformation(&longitude_latitude, &stored));
    }
    const std::string stem = std::filesystem::path(path).stem().string();
    CPLStringList layer_options;
    layer_options.SetNameValue("ENCODING", options.encoding);
    const bool with_system = options.epsg != 0 && options.geometry != wkbNone;
    OGRLayer* layer =
        dataset->CreateLayer(stem.c_str(), with_system ? &stored : nullptr, options.geometry, layer_options.List());
    if (!layer)
        return "cannot create the layer of " + path + ": " + CPLGetLastErrorMsg();
    for (const shapefile_field& f : fields) {
        OGRFieldDefn definition(f.name.c_str(), f.type);
        definition.SetWidth(f.width);
        if (layer->CreateField(&definition) != OGRERR_NONE)
            return "cannot add the field " + f.name + " to " + path;
    }
    for (const shapefile_feature& f : features) {
        const std::unique_ptr<OGRFeature> feature(OGRFeature::CreateFeature(layer->GetLayerDefn()));
        for (const auto& [name, value] : f.values)
            if (feature->GetFieldIndex(name.c_str()) >= 0)
                feature->SetField(name.c_str(), value.c_str());
        OGRLineString line;
        for (const geo_point& p : f.points)
            line.addPoint(p.x / 1e6, p.y / 1e6);
        if (projection && line.transform(projection.get()) != OGRERR_NONE)
            return "cannot project a line of " + path;
        if (options.geometry == wkbLineString) {
            feature->SetGeometry(&line);
        } else if (options.geometry == wkbPolygon) {
            OGRLinearRing ring;
            ring.addSubLineString(&line);
            ring.closeRings();
            OGRPolygon polygon;
            polygon.addRing(&ring);
            feature->SetGeometry(&polygon);
        }
        if (layer->CreateFeature(feature.get()) != OGRERR_NONE)
            return "cannot write a feature of " + path + ": " + CPLGetLastErrorMsg();
    }
    dataset.reset();
    return {};
}

// The files of a shapefile: path and those beside it of the same stem.
inline std::vector<std::string> shapefile_parts(const std::string& path)
{
    std::vector<std::string> parts;
    const std::filesystem::path p(path);
    for (const char* extension : {".shp", ".shx", ".dbf", ".prj", ".cpg"}) {
        const std::filesystem::path part = std::filesystem::path(p).replace_extension(extension);
        if (std::filesystem::exists(part))
            parts.push_back(part.string());
    }
    return parts;
}

// A zip holding the files under their own names, as the Census packs a
// county. Answers why it could not be made; empty when it was.
inline std::string write_zip(const std::string& zip_path, const std::vector<std::string>& files)
{
    std::filesystem::remove(zip_path);
    void* zip = CPLCreateZip(zip_path.c_str(), nullptr);
    if (!zip)
        return "cannot create " + zip_path;
    std::string why;
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::string name = std::filesystem::path(file).filename().string();
        if (CPLCreateFileInZip(zip, name.c_str(), nullptr) != CE_None ||
            CPLWriteFileInZip(zip, bytes.data(), int(bytes.size())) != CE_None || CPLCloseFileInZip(zip) != CE_None) {
            why = "cannot add " + file + " to " + zip_path;
            break;
        }
    }
    if (CPLCloseZip(zip) != CE_None && why.empty())
        why = "cannot finish " + zip_path;
    return why;
}

// TNIDF and TNIDT of edges: one number for each distinct end point.
class node_numbers {
public:
    std::string of(const geo_point& p)
    {
        return std::to_string(numbers_.emplace(std::pair{p.x, p.y}, long(numbers_.size()) + 1).first->second);
    }

private:
    std::map<std::pair<int32_t, int32_t>, long> numbers_;
};

// Where the small county lies.
constexpr int32_t small_county_x = -77000000, small_county_y = 38900000;

// A few edges of county 11001 about one place: two parts of a street that
// join, one with an inner point, a crossing street, an unnamed one and a
// stream. Values of extra are set on every edge, in place of its own.
inline std::vector<shapefile_feature> small_edges_county(const std::map<std::string, std::string>& extra = {})
{
    const int32_t x = small_county_x, y = small_county_y;
    struct edge {
        long tlid;
        const char* mtfcc;
        const char* full_name;
        std::vector<geo_point> line;
    };
    const edge edges[] = {
        {101, "S1400", "Oak St", {{x, y}, {x + 500, y + 100}, {x + 1000, y}}},
        {102, "S1400", "Oak St", {{x + 1000, y}, {x + 2000, y}}},
        {103, "S1200", "Elm Ave", {{x + 1000, y}, {x + 1000, y + 1000}}},
        {104, "S1400", nullptr, {{x + 2000, y}, {x + 2000, y - 800}}},
        {105, "H3010", "Rock Crk", {{x, y - 500}, {x + 2000, y - 500}}},
    };
    node_numbers nodes;
    std::vector<shapefile_feature> features;
    for (const edge& e : edges) {
        shapefile_feature f{{{"STATEFP", "11"},
                             {"COUNTYFP", "001"},
                             {"TLID", std::to_string(e.tlid)},
                             {"MTFCC", e.mtfcc},
                             {"TNIDF", nodes.of(e.line.front())},
                             {"TNIDT", nodes.of(e.line.back())}},
                            e.line};
        if (e.full_name)
            f.values["FULLNAME"] = e.full_name;
        for (const auto& [name, value] : extra)
            f.values[name] = value;
        features.push_back(std::move(f));
    }
    return features;
}

}  // namespace quill::test
