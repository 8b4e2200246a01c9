/*
 * Carries an import's output from first lock to final swap. begin() readies a replacement file for
 * each layer and one for the address table; add() then runs once per county, writing layer records
 * straight to disk while the addresses gather in memory; commit() closes the layers, writes the
 * table and swaps the set in. The calls must come in that order, and a false or failed result ends
 * the change.
 */
#include "desk/prep/layer_change.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "desk/address/address_file.h"
#include "desk/mapdata/layer_reader.h"
#include "platform/file_access.h"

namespace quill {

std::string layer_change::path_of(int layer) const
{
    // Joined without a separator, so a folder that isn't empty must bring its own trailing one; an
    // empty one gives a path relative to the current directory.
    return tiger_dir_ + layer_file_name(layer);
}

std::string layer_change::address_path() const
{
    return tiger_dir_ + address_file_name;
}

layer_change::start layer_change::begin(const std::string& tiger_dir, bool append, progress_sink& progress,
                                        std::string& why)
{
    tiger_dir_ = tiger_dir;
    const std::string folder = tiger_dir.empty() ? std::string(".") : tiger_dir;
    // Only a busy lock is worth waiting for; any other error ends the attempt at once. Cancel is
    // looked at between tries, about every 100 ms.
    while (!lock_.try_lock(folder)) {
        if (!lock_.busy()) {
            why = "Unable to use the street folder " + folder + ": " + lock_.error();
            return start::failed;
        }
        progress.set_status("Waiting for another import into " + folder + " to end");
        if (progress.poll())
            return start::cancelled;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::string unfinished;
    // Must come before the old files are copied or read below, or an append would build on a
    // half-changed folder.
    if (!complete_interrupted_change(folder, unfinished)) {
        why = "An earlier import into " + folder + " was interrupted and cannot be completed: " + unfinished;
        return start::failed;
    }
    files_ = std::make_unique<replacing_file_set>(folder);
    for (int k = 1; k <= layer_count; ++k) {
        const std::string path = path_of(k);
        // Holding the lock, nobody else writes these files.
        remove_temporaries_of(path);
        replacing_file& file = files_->add();
        std::string failed;
        if (!file.prepare(path)) {
            failed = file.error();
        } else if (append && file.write_path() != file.target()) {
            // The old records first: appending needs the old file.
            std::error_code error;
            // Skipped when the write path is the target itself, which already holds the old
            // records. A source that can't be copied, a missing one included, fails the start.
            std::filesystem::copy_file(file.target(), file.write_path(),
                                       std::filesystem::copy_options::overwrite_existing, error);
            if (error)
                failed = error.message();
        }
        if (failed.empty() && !writers_[size_t(k - 1)].open(file.write_path(), true))
            failed = last_error_text();
        if (!failed.empty()) {
            why = "Error, unable to open binary file " + path + ": " + failed;
            return start::failed;
        }
    }
    const std::string path = address_path();
    remove_temporaries_of(path);
    // Owned by files_, so the pointer is good only as long as that set.
    address_file_ = &files_->add();
    if (!address_file_->open(path)) {
        why = "Error, unable to open binary file " + path + ": " + address_file_->error();
        return start::failed;
    }
    addresses_ = address_table();
    address_table_started_ = false;
    if (append) {
        const path_kind old = kind_of_path(address_file_->target());
        address_table_started_ = !old.exists;
        if (old.regular && !read_address_file(address_file_->target(), addresses_, why))
            return start::failed;
    }
    return start::ready;
}

bool layer_change::add(encoded_layers& county, std::string& why)
{
    // Not undone on failure: if layer 3 fails, layers 1 and 2 already hold this county, so the
    // change must not be committed after false.
    for (int k = 1; k <= layer_count; ++k) {
        const std::vector<unsigned char>& records = county.records[size_t(k - 1)];
        if (!writers_[size_t(k - 1)].write(records.data(), records.size())) {
            why = "Error, unable to write binary file " + path_of(k) + ": " + last_error_text();
            return false;
        }
    }
    // The first county's table is already as the map's would be.
    if (addresses_.chain_count() == 0 && addresses_.text_count() == 1)
        addresses_ = std::move(county.addresses);
    else
        addresses_.append(county.addresses);
    county.addresses = address_table();
    return true;
}

bool layer_change::commit(std::string& why)
{
    // Closing can still report a failed write, so every layer is closed and checked before
    // anything is replaced.
    for (int k = 1; k <= layer_count; ++k) {
        if (!writers_[size_t(k - 1)].close()) {
            why = "Error, unable to write binary file " + path_of(k) + ": " + last_error_text();
            return false;
        }
    }
    if (!write_address_table(addresses_, address_file_->writer())) {
        why = "Error, unable to write binary file " + address_path() + ": " + last_error_text();
        return false;
    }
    // The table is on its way to disk and its memory is released; a second commit() would find it
    // empty.
    addresses_ = address_table();
    if (!files_->commit()) {
        why = "Error, unable to put the layer files in place: " + files_->error();
        return false;
    }
    return true;
}

}  // namespace quill
