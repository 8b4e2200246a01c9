#include "desk/prep/gdal_vector.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "common/text_compare.h"

namespace quill {

namespace fs = std::filesystem;

namespace {

bool has_zip_extension(const std::string& path)
{
    return ascii_lowered(fs::path(path).extension().string()) == ".zip";
}

}  // namespace

void gdal_dataset_closer::operator()(GDALDataset* dataset) const
{
    GDALClose(dataset);
}

gdal_error_capture::gdal_error_capture()
{
    CPLPushErrorHandlerEx(
        [](CPLErr error_class, CPLErrorNum number, const char* message) {
            auto* self = static_cast<gdal_error_capture*>(CPLGetErrorHandlerUserData());
            if ((error_class == CE_Failure || error_class == CE_Fatal) && self->first_failure_.empty())
                self->first_failure_ = message && *message ? message : "error " + std::to_string(number);
        },
        this);
}

gdal_error_capture::~gdal_error_capture()
{
    CPLPopErrorHandler();
}


gdal_dataset open_shapefiles(const std::string& path, std::string& why)
{
    static std::once_flag registered;
    // The shapefile driver alone: the readers take nothing else, and GDAL
    // then loads none of its other drivers and plugins.
    std::call_once(registered, [] { RegisterOGRShape(); });
    // An absolute name, so that it is read as a file of the file system;
    // the braces let a zip's own name hold any characters.
    std::error_code error;
    const std::string absolute = fs::absolute(path, error).string();
    const std::string name = has_zip_extension(path) ? "/vsizip/{" + absolute + "}" : absolute;
    const char* const drivers[] = {"ESRI Shapefile", nullptr};
    const unsigned flags = GDAL_OF_VECTOR | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR;
    gdal_error_capture errors;
    gdal_dataset dataset(GDALDataset::Open(name.c_str(), flags, drivers));
    if (dataset)
        return dataset;
    if (name != absolute) {
        const CPLStringList listing(VSIReadDir(name.c_str()));
        auto holding = [&listing](const char* extension) {
            for (int k = 0; k < listing.size(); ++k)
                if (EQUAL(CPLGetExtension(listing[k]), extension))
                    return std::string(listing[k]);
            return std::string();
        };
        // The driver takes a zip as a folder of shapefiles only: a table
        // alone (a FEATNAMES zip) is opened by its own name.
        const std::string table = holding("dbf");
        if (holding("shp").empty() && !table.empty()) {
            dataset.reset(GDALDataset::Open((name + "/" + table).c_str(), flags, drivers));
            if (dataset)
                return dataset;
        }
        // GDAL's own words name its virtual path; say what is wrong instead.
        why = listing.List() ? "it holds no shapefile" : "it is not a zip archive or it is damaged";
    } else {
        why = errors.failed() ? errors.first_failure() : "GDAL cannot read it as a shapefile";
    }
    return dataset;
}

}  // namespace quill

#if defined(__SANITIZE_THREAD__)
// Under ThreadSanitizer: GDAL's driver registration takes two of its own
// mutexes in both orders on one thread, which TSan reports as a possible
// deadlock inside libgdal. Every program that reads shapefiles links this.
extern "C" const char* __tsan_default_suppressions()
{
    return "deadlock:libgdal.so\n";
}
#endif
