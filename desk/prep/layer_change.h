#pragma once
// The seven layer files and the address table of a street folder as one
// import changes them: in one step. The counties' records go to new files
// beside the old ones (with append, copies of them), their address tables
// after the old table in memory, and only commit() writes the table and puts
// the new files in place, all together (replacing_file_set). From begin() to
// the end of the change the folder is locked, so a second import into it
// waits for the first.
#include <array>
#include <memory>
#include <string>

#include "common/progress.h"
#include "desk/address/address_table.h"
#include "desk/prep/tiger_import.h"
#include "platform/binary_file.h"
#include "platform/folder_lock.h"
#include "platform/replacing_file_set.h"

namespace quill {

class layer_change {
public:
    enum class start { ready, failed, cancelled };
    // Locks the folder (waiting while another import holds it; Cancel in
    // progress gives up), completes a change that a killed import left,
    // removes the temporary files killed imports left, and starts the new
    // layer files and address table (appending: reads the old table, which
    // must be whole when it is there). failed: why says why.
    start begin(const std::string& tiger_dir, bool append, progress_sink& progress, std::string& why);
    // Adds a county's records to the end of every new layer file, and takes
    // its address table after the others.
    bool add(encoded_layers& county, std::string& why);
    // Puts the new files in place. False (why says why) when that failed:
    // the old files then stay, unless left_for_completion(), when the next
    // import or opening of the map completes the change.
    bool commit(std::string& why);
    bool left_for_completion() const { return files_ && files_->left_for_completion(); }
    // Whether an append found no address table in the folder (a map made
    // before there were any): the new one holds the appended counties only.
    bool address_table_started() const { return address_table_started_; }

private:
    std::string path_of(int layer) const;
    std::string address_path() const;

    // Destroyed in reverse order: the writers closed, the temporary files
    // removed, then the folder unlocked.
    folder_lock lock_;
    std::string tiger_dir_;
    std::unique_ptr<replacing_file_set> files_;
    std::array<binary_writer, layer_count> writers_;
    replacing_file* address_file_ = nullptr;
    address_table addresses_;
    bool address_table_started_ = false;
};

}  // namespace quill
