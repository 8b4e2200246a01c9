#include "platform/replacing_file_set.h"

#include <filesystem>
#include <fstream>

#include "platform/file_access.h"

namespace quill {

const char change_journal_name[] = "Change.journal";

namespace {

namespace fs = std::filesystem;

// The journal: this line, then the temporary file and the file it replaces
// on a line each, for every file.
const char journal_header[] = "quilldesk file change";

struct planned_file {
    std::string temporary, target;
};

std::string journal_path(const std::string& folder)
{
    return (fs::path(folder.empty() ? std::string(".") : folder) / change_journal_name).string();
}

bool write_journal(const std::string& path, const std::vector<planned_file>& files, std::string& why)
{
    std::string text = std::string(journal_header) + "\n";
    for (const planned_file& f : files) {
        if (f.temporary.find('\n') != std::string::npos || f.target.find('\n') != std::string::npos) {
            why = f.target + ": the name holds a line break";
            return false;
        }
        text += f.temporary + "\n" + f.target + "\n";
    }
    replacing_file journal;
    if (!journal.open(path) || !journal.writer().write(text.data(), text.size()) || !journal.commit()) {
        why = path + ": " + journal.error();
        return false;
    }
    return true;
}

bool read_journal(const std::string& path, std::vector<planned_file>& files, std::string& why)
{
    std::ifstream in(path, std::ios::binary);
    std::string line, target;
    if (!std::getline(in, line) || line != journal_header) {
        why = path + ": not the journal of a change";
        return false;
    }
    while (std::getline(in, line)) {
        if (!std::getline(in, target)) {
            why = path + ": the journal ends in the middle of an entry";
            return false;
        }
        files.push_back({line, target});
    }
    if (in.bad()) {
        why = path + ": " + last_error_text();
        return false;
    }
    return true;
}

// Puts the planned files in place, then removes the journal. A temporary
// file that is gone was put in place before.
bool carry_out(const std::string& journal, const std::vector<planned_file>& files, std::string& why)
{
    bool ok = true;
    for (const planned_file& f : files) {
        if (!kind_of_path(f.temporary).exists)
            continue;
        std::string failed;
        if (!put_in_place(f.temporary, f.target, kind_of_path(f.target).links > 1, failed)) {
            if (ok)
                why = f.target + ": " + failed;
            ok = false;
        }
    }
    if (!ok)
        return false;
    std::error_code error;
    fs::remove(journal, error);
    if (error) {
        why = journal + ": " + error.message();
        return false;
    }
    sync_path(fs::path(journal).parent_path().string());
    return true;
}

}  // namespace

replacing_file& replacing_file_set::add()
{
    files_.push_back(std::make_unique<replacing_file>());
    return *files_.back();
}

bool replacing_file_set::commit()
{
    error_.clear();
    left_for_completion_ = false;
    std::vector<planned_file> plan;
    for (const auto& f : files_) {
        if (!f->finish()) {
            error_ = f->target() + ": " + f->error();
            abandon();
            return false;
        }
        // A device or a FIFO was written in place: nothing to rename.
        if (f->write_path() != f->target())
            plan.push_back({f->write_path(), f->target()});
    }
    const std::string journal = journal_path(folder_);
    if (!plan.empty() && !write_journal(journal, plan, error_)) {
        abandon();
        return false;
    }
    // From here on the journal speaks for the temporary files, also when an
    // exception ends the commit.
    left_for_completion_ = !plan.empty();
    for (const auto& f : files_)
        f->release();
    files_.clear();
    if (!plan.empty() && !carry_out(journal, plan, error_))
        return false;
    left_for_completion_ = false;
    return true;
}

void replacing_file_set::abandon()
{
    files_.clear();  // each removes its temporary file
}

bool complete_interrupted_change(const std::string& folder, std::string& why)
{
    const std::string journal = journal_path(folder);
    // A journal still being written names no change yet.
    remove_temporaries_of(journal);
    if (!kind_of_path(journal).exists)
        return true;
    std::vector<planned_file> files;
    return read_journal(journal, files, why) && carry_out(journal, files, why);
}

}  // namespace quill
