#pragma once
// Several files of one folder replaced in one step: each is written as a
// replacing_file, and they are put in place together or not at all. The
// renames come one after the other, so a process killed between two of them
// would leave old and new files mixed; a journal in the folder closes that
// gap:
// 1. every new file is written, checked and synced beside its target;
// 2. the journal, naming each temporary file and the file it replaces, is
//    written and synced (itself through a replacing_file, so it is whole or
//    absent);
// 3. the files are put in place one by one;
// 4. the journal is removed.
// Killed before 2, a change leaves temporary files only and the old files
// as they were. Killed after, complete_interrupted_change() puts in place
// the temporary files the journal names that are still there (the others
// were) and removes the journal. Whoever changes a folder's files this way,
// or completes a change, holds the folder's lock (folder_lock) meanwhile.
#include <memory>
#include <string>
#include <vector>

#include "platform/replacing_file.h"

namespace quill {

// The journal of a change that is being put in place.
extern const char change_journal_name[];

class replacing_file_set {
public:
    // The journal goes to folder (the files' folder).
    explicit replacing_file_set(std::string folder) : folder_(std::move(folder)) {}

    // A new file of the change, for the caller to open() or prepare().
    replacing_file& add();
    // Finishes every file and puts them all in place. False (error() says
    // why) when a step failed: before the journal was written the old files
    // all stay as they were; after it (left_for_completion()) those not yet
    // replaced are replaced by complete_interrupted_change().
    bool commit();
    // Drops every file written.
    void abandon();
    bool left_for_completion() const { return left_for_completion_; }
    const std::string& error() const { return error_; }

private:
    std::string folder_;
    std::vector<std::unique_ptr<replacing_file>> files_;
    std::string error_;
    bool left_for_completion_ = false;
};

// Completes a change that a process ended after writing its journal left in
// folder, and removes what one ended while writing its journal left. True
// when there was none or it is complete now; false (why says why) when the
// journal cannot be read or a file cannot be put in place (the journal then
// stays for another try).
bool complete_interrupted_change(const std::string& folder, std::string& why);

}  // namespace quill
