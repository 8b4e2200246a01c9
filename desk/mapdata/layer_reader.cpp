/*
 * Walks the counties in list order, seeks to each one's offset for the layer and reads street
 * records until the run ends. Streets in view move into the target list, and a street that is not
 * kept goes into a spare slot for the next read. The record count starts afresh in each call,
 * while total belongs to the caller and carries on, so one cut-off can span several layers.
 */
#include "desk/mapdata/layer_reader.h"

#include <memory>

#include "common/road_layer.h"
#include "common/text_format.h"

namespace quill {

std::string layer_file_name(int layer)
{
    return format_text("TigerA%d.binary", layer);
}

bool read_layer_streets(const std::string& directory, const std::string& file_name, int layer,
                        const geo_box& view_box, street_list& target, const county_list& counties,
                        std::string& error_text, long& total, long cutoff, progress_sink* progress,
                        street_arena* memory)
{
    // Refused before the file is opened and without an error line; the overload below checks again
    // because it can be called directly.
    if (layer < first_layer || layer > last_layer)
        return false;
    binary_reader file;
    if (!file.open(directory + file_name)) {
        error_text += "Error, unable to open map binary file " + directory + file_name + "\r\n";
        return false;
    }
    return read_layer_streets(file, layer, view_box, target, counties, error_text, total, cutoff, progress, memory);
}

bool read_layer_streets(binary_reader& file, int layer, const geo_box& view_box, street_list& target,
                        const county_list& counties, std::string& error_text, long& total, long cutoff,
                        progress_sink* progress, street_arena* memory)
{
    if (layer < first_layer || layer > last_layer || !file.is_open())
        return false;
    std::pmr::memory_resource* resource = memory ? memory->resource() : std::pmr::new_delete_resource();
    long records_read = 0;
    tiger_street* tail = target.last();
    // A street read out of view is used again for the next record.
    std::unique_ptr<tiger_street> spare;
    for (const county_index_entry& county : counties) {
        // The layer number is used as the slot itself, and slot 0 belongs to the places file, so
        // the range check above has to come first.
        const int32_t offset = county.offsets[layer];
        if (offset == no_offset || !file.seek(offset))
            continue;
        // With a cut-off of 4000 the run stops once total is 4001; the first street of a later
        // county, if in view, still makes it 4002.
        for (;;) {
            std::unique_ptr<tiger_street> street =
                spare ? std::move(spare) : std::unique_ptr<tiger_street>(new (resource) tiger_street(resource));
            if (!street->read(file, error_text) || !county.is_county(street->state, street->county)) {
                spare = std::move(street);
                break;
            }
            // The count is raised before it is printed, so the status shows 1, 3001, 6001 and so
            // on, counted across counties.
            if (records_read++ % 3000 == 0 && progress)
                progress->set_status(format_text("%12ld Streets in county %02d%03d", records_read,
                                                 int(county.state), int(county.county)));
            if (street->overlaps(view_box)) {
                tail = target.insert_after(std::move(street), tail);
                ++total;
            } else {
                spare = std::move(street);
            }
            // Checked after every record, so that a county reached with the
            // cut-off already passed has its first record read and no more.
            if (total > cutoff)
                break;
        }
    }
    error_text += format_text("%ld streets in layer %d, total=%ld.\r\n", records_read, layer, total);
    return true;
}

}  // namespace quill
