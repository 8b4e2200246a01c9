#pragma once
// A replacing_file for Qt's writers of images, drawings and XML, which write
// to a QIODevice: the device is the temporary file (or the special file that
// is written in place), and commit() puts it in place only when Qt reported
// no error on any write or on the close.
#include <QFile>

#include <string>

#include "platform/replacing_file.h"

namespace quill {

class replacing_qfile {
    // QFile answers a write the disk took only in part with the part's
    // length and no error, and Qt's writers of drawings take that as done:
    // this one remembers every short write.
    class checked_file : public QFile {
    public:
        bool short_write = false;
        std::string why;

    protected:
        qint64 writeData(const char* data, qint64 length) override;
    };

public:
    // False, with "Unable to create <path>: <why>\r\n" appended, when
    // nothing can be written there.
    bool open(const std::string& path, std::string& error_text);
    QIODevice& device() { return file_; }
    // Drawn: the writer itself said it wrote everything. False, with
    // "Unable to write <path>: <why>\r\n" appended and the old file as it was,
    // when any step failed.
    bool commit(bool drawn, std::string& error_text);

private:
    replacing_file target_;
    checked_file file_;
    std::string path_;
};

}  // namespace quill
