/*
 * Gives Qt a QIODevice to write to while the bytes go to a file that takes the target's place only
 * at the end. open() has target_ prepare an empty file and opens file_ on its name; the caller
 * then writes through device(). commit() gathers the device's errors, closes it, and hands over to
 * target_, which syncs and renames by name.
 */
#include "platform/qt/replacing_qfile.h"

#include "platform/file_access.h"

namespace quill {

qint64 replacing_qfile::checked_file::writeData(const char* data, qint64 length)
{
    const qint64 written = QFile::writeData(data, length);
    // A result of -1 counts as short too. Only the first reason is kept, as that is the write that
    // broke the file.
    if (written != length && !short_write) {
        short_write = true;
        why = last_error_text();
    }
    return written;
}

bool replacing_qfile::open(const std::string& path, std::string& error_text)
{
    path_ = path;
    if (!target_.prepare(path)) {
        error_text += "Unable to create " + path + ": " + target_.error() + "\r\n";
        return false;
    }
    file_.setFileName(QString::fromStdString(target_.write_path()));
    if (!file_.open(QIODevice::WriteOnly)) {
        error_text += "Unable to create " + path + ": " + file_.errorString().toStdString() + "\r\n";
        target_.abandon();
        return false;
    }
    return true;
}

bool replacing_qfile::commit(bool drawn, std::string& error_text)
{
    // A write that failed part way is known now: QFile::close() forgets it
    // once its own flush succeeds. The flush writes what Qt still buffers.
    bool written = file_.error() == QFileDevice::NoError;
    std::string why = file_.errorString().toStdString();
    if (written && !file_.flush()) {
        // Qt's own words for a failed flush are "Unknown error".
        written = false;
        why = last_error_text();
    }
    file_.close();
    if (written && file_.error() != QFileDevice::NoError) {
        written = false;
        why = file_.errorString().toStdString();
    }
    // Checked after the close, because flushing and closing can still call writeData(), and a
    // short write leaves error() at NoError.
    if (file_.short_write) {
        written = false;
        why = file_.why;
    }
    if (!drawn || !written) {
        if (written)
            why = "the picture could not be made";
        error_text += "Unable to write " + path_ + ": " + why + "\r\n";
        target_.abandon();
        return false;
    }
    if (!target_.commit()) {
        error_text += "Unable to write " + path_ + ": " + target_.error() + "\r\n";
        return false;
    }
    return true;
}

}  // namespace quill
