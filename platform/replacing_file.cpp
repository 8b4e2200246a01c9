/*
 * Writes new contents under a temporary name and swaps them in once they are complete. start()
 * picks a mode from what the target is, finish() closes, syncs and copies permissions, and
 * install() acts on the mode, refusing until finish() has succeeded. Failure, success and
 * release() all end in abandon(), which takes an empty write_path_ to mean that no temporary file
 * is left to remove. The free functions serve journalled changes, cleanup and whole-file copies.
 */
#include "platform/replacing_file.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <random>

#include "common/text_format.h"
#include "platform/file_access.h"

namespace quill {

namespace {

namespace fs = std::filesystem;

// The file a path names once its symbolic links are followed; a link to
// nothing yet names the file it would point to.
std::string followed(const std::string& path)
{
    std::error_code error;
    // symlink_status() looks at the link itself, where status() would look through it. Only a link
    // in the last part of the path matters here; the system follows links among the folders
    // anyway.
    if (!fs::is_symlink(fs::symlink_status(path, error)))
        return path;
    const fs::path resolved = fs::weakly_canonical(path, error);
    return error ? path : resolved.string();
}

std::string folder_of(const std::string& path)
{
    // A bare name such as "a.txt" has an empty parent, which can't be listed or synced as a
    // folder.
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// A temporary file is named after its target: "<target>.<8 hex digits>.tmp".
std::string temporary_name(const std::string& target, unsigned number)
{
    return target + format_text(".%08x.tmp", number);
}
constexpr size_t temporary_suffix_length = 1 + 8 + 4;

bool is_temporary_of(const std::string& name, const std::string& target_name)
{
    // For target "notes.txt" (9 characters), "notes.txt.0012ab3f.tmp" has 9 + 13 = 22: the dot is
    // at 9, the digits at 10 to 17 and ".tmp" at 18. Checking the length first keeps these indexes
    // in range.
    if (name.size() != target_name.size() + temporary_suffix_length ||
        name.compare(0, target_name.size(), target_name) != 0)
        return false;
    const size_t at = target_name.size();
    if (name[at] != '.' || name.compare(at + 9, 4, ".tmp") != 0)
        return false;
    for (size_t i = at + 1; i < at + 9; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

}  // namespace

bool replacing_file::open(const std::string& path)
{
    return start(path, true);
}

bool replacing_file::prepare(const std::string& path)
{
    return start(path, false);
}

bool replacing_file::start(const std::string& path, bool open_writer)
{
    // An object used again first drops the unfinished file of its previous use.
    abandon();
    error_.clear();
    writing_ = open_writer;
    target_ = followed(path);
    const path_kind kind = kind_of_path(target_);
    if (kind.folder)
        return fail("it is a folder");

    if (kind.exists && !kind.regular) {
        // A device, a FIFO or a socket: there is nothing to rename over.
        mode_ = mode::in_place;
        // mode_ is already in_place here: in the other modes abandon() removes write_path_, and a
        // failed open below would then delete the device itself.
        write_path_ = target_;
        if (open_writer && !writer_.open(target_))
            return fail(last_error_text());
        return true;
    }

    // A name nobody else uses in the target's folder; the folder matters,
    // because only a rename within one file system replaces in one step.
    std::random_device seed;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = temporary_name(target_, unsigned(seed()));
        bool exists = false;
        if (!create_empty_file(candidate, exists)) {
            // Only a name already taken is worth another number; other errors end the search at
            // once.
            if (exists)
                continue;
            return fail(last_error_text());
        }
        // Recorded before the writer opens, so that fail() removes the empty file if opening goes
        // wrong.
        write_path_ = candidate;
        mode_ = kind.links > 1 ? mode::rewrite_linked : mode::replace;
        if (open_writer && !writer_.open(candidate))
            return fail(last_error_text());
        return true;
    }
    return fail("no free temporary name beside it");
}

bool replacing_file::finish()
{
    if (mode_ == mode::none)
        return false;
    // A second call does nothing, so commit() also works after a separate finish().
    if (finished_)
        return true;
    if (writing_ && !writer_.close())
        return fail(last_error_text());
    if (mode_ == mode::in_place)
        return finished_ = true;
    // The new file is on disk before any name points to it.
    if (!sync_path(write_path_))
        return fail(last_error_text());
    // Done before install(), so the new file never shows under the target's name with other
    // permissions.
    if (!copy_permissions(target_, write_path_))
        return fail(last_error_text());
    return finished_ = true;
}

bool replacing_file::install()
{
    if (!finished_)
        return false;
    if (mode_ != mode::in_place) {
        std::string why;
        if (!put_in_place(write_path_, target_, mode_ == mode::rewrite_linked, why))
            return fail(why);
        // The temporary name is gone now; clearing it leaves abandon() nothing to remove.
        write_path_.clear();
    }
    abandon();
    return true;
}

void replacing_file::release()
{
    // An unfinished file keeps its path, so abandon() still removes it.
    if (finished_ && mode_ != mode::in_place)
        write_path_.clear();
    abandon();
}

bool replacing_file::commit()
{
    return finish() && install();
}

bool replacing_file::fail(const std::string& what)
{
    // The text was fetched before this call, so closing and removing in abandon() can't change the
    // system error it reports.
    error_ = what;
    abandon();
    return false;
}

void replacing_file::abandon()
{
    writer_.close();
    if (mode_ != mode::in_place && !write_path_.empty()) {
        std::error_code ignored;
        fs::remove(write_path_, ignored);
    }
    mode_ = mode::none;
    finished_ = false;
    write_path_.clear();
}

bool put_in_place(const std::string& temporary, const std::string& target, bool rewrite, std::string& why)
{
    if (rewrite) {
        // On failure the temporary file stays, so that carry_out() can be run again from its
        // journal; install() removes it through fail().
        if (!rewrite_with(target, temporary)) {
            why = last_error_text();
            return false;
        }
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return true;
    }
    std::error_code error;
    fs::rename(temporary, target, error);
    if (error) {
        why = error.message();
        return false;
    }
    // The rename itself is on disk once the folder is.
    sync_path(folder_of(target));
    return true;
}

void remove_temporaries_of(const std::string& path)
{
    // start() names temporary files after the followed path, so the search must look beside the
    // file a link points to.
    const fs::path target(followed(path));
    const std::string name = target.filename().string();
    std::error_code error;
    for (fs::directory_iterator it(folder_of(target.string()), error), end; !error && it != end; it.increment(error)) {
        if (is_temporary_of(it->path().filename().string(), name)) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

bool copy_file_into_place(const std::string& source, const std::string& target, std::string& why)
{
    if (!kind_of_path(source).regular) {
        why = "it is not a file";
        return false;
    }
    binary_reader in;
    if (!in.open_buffered(source)) {
        why = last_error_text();
        return false;
    }
    // Each early return below destroys this object uncommitted, which removes the temporary file
    // and leaves a regular target as it was.
    replacing_file out;
    if (!out.open(target)) {
        why = out.error();
        return false;
    }
    while (in.remaining() > 0) {
        const size_t n = size_t(std::min<int64_t>(in.remaining(), int64_t(binary_reader::default_chunk)));
        const unsigned char* bytes = in.take(n);
        if (!bytes) {
            why = "it could not be read";
            return false;
        }
        out.writer().write(bytes, n);
    }
    if (!out.commit()) {
        why = out.error();
        return false;
    }
    return true;
}

}  // namespace quill
