#pragma once
// GPX texts for the tests, read through the program's reader.
#include <gtest/gtest.h>

#include <string>

#include "desk/exchange/gpx_file.h"
#include "desk/exchange/iso_time.h"

namespace quill::test {

struct gpx_read_result {
    bool ok = false;
    gpx_contents contents;
    std::string errors;
};

inline gpx_read_result read_gpx_text(const std::string& text)
{
    gpx_read_result result;
    result.ok = read_gpx_bytes(text, result.contents, result.errors);
    return result;
}

// The seconds of a time the test writes.
inline int64_t utc(const char* text)
{
    int64_t t = 0;
    EXPECT_TRUE(parse_iso_time(text, t)) << text;
    return t;
}

// A GPX 1.1 document around body.
inline std::string gpx_document(const std::string& body,
                                const std::string& ns = "http://www.topografix.com/GPX/1/1")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"test\" xmlns=\"" + ns +
           "\">\n" + body + "</gpx>\n";
}

}  // namespace quill::test
