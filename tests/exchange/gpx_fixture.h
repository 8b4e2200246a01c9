#pragma once
// GPX texts and files for the tests: a file written from a string, read back
// through the program's reader.
#include <QBuffer>
#include <QByteArray>

#include <string>

#include "desk/exchange/qt/gpx_file.h"

namespace quill::test {

struct gpx_read_result {
    bool ok = false;
    gpx_contents contents;
    std::string errors;
};

// Through the reader files take: the quick one, or Qt's where it leaves
// the document to it.
inline gpx_read_result read_gpx_text(const std::string& text)
{
    gpx_read_result result;
    result.ok = read_gpx_bytes(text, result.contents, result.errors);
    return result;
}

// Through Qt's reader alone.
inline gpx_read_result read_gpx_text_with_qt(const std::string& text)
{
    QByteArray bytes = QByteArray::fromStdString(text);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    gpx_read_result result;
    result.ok = read_gpx(buffer, result.contents, result.errors);
    return result;
}

// A GPX 1.1 document around body.
inline std::string gpx_document(const std::string& body,
                                const std::string& ns = "http://www.topografix.com/GPX/1/1")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"test\" xmlns=\"" + ns +
           "\">\n" + body + "</gpx>\n";
}

}  // namespace quill::test
