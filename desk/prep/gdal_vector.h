#pragma once
// The few GDAL vector steps the shapefile readers share: opening a
// shapefile or a zip of shapefiles with the shapefile driver alone, and
// catching what GDAL reports while a file is read, so that a damaged file
// fails with GDAL's reason instead of ending early in silence.
#include <memory>
#include <string>

class GDALDataset;
class OGRLayer;

namespace quill {

struct gdal_dataset_closer {
    void operator()(GDALDataset* dataset) const;
};
using gdal_dataset = std::unique_ptr<GDALDataset, gdal_dataset_closer>;

// Collects the first failure GDAL reports on this thread while it lives;
// warnings are kept from the terminal too.
class gdal_error_capture {
public:
    gdal_error_capture();
    ~gdal_error_capture();
    gdal_error_capture(const gdal_error_capture&) = delete;
    gdal_error_capture& operator=(const gdal_error_capture&) = delete;

    bool failed() const { return !first_failure_.empty(); }
    const std::string& first_failure() const { return first_failure_; }

private:
    std::string first_failure_;
};

// Opens a ".shp" (or a lone ".dbf"), or a ".zip" of either through GDAL's
// zip file system, read-only with the shapefile driver only. Null with GDAL's reason
// in why when it cannot.
gdal_dataset open_shapefiles(const std::string& path, std::string& why);

}  // namespace quill
