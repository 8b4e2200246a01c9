// Bytes from the serial link: received_text hands over exactly the lines
// that arrived, whole and in order, however the bytes were split; a small
// limit only drops whole lines from the front. Every line then goes to the
// NMEA parser or, for "*" lines, to the handheld point reader.
#include <cstring>
#include <vector>

#include "desk/serial/breadcrumb_sink.h"
#include "desk/serial/nmea_parser.h"
#include "desk/serial/received_text.h"
#include "fuzz/fuzz_support.h"

namespace quill {
namespace {

struct quiet_output : nmea_output {
    size_t items = 0;
    void show_parser_status(const std::string&) override {}
    void log_item(const std::string&) override { ++items; }
};

struct counting_trail : breadcrumb_sink {
    size_t points = 0;
    void add_breadcrumb(std::time_t, int32_t, int32_t) override { ++points; }
};

// The complete lines of text: each ends with "\r\n".
std::vector<std::string> complete_lines(std::string_view text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string_view::npos; start = end + 2)
        lines.emplace_back(text.substr(start, end - start));
    return lines;
}

// Feeds text to received in pieces whose sizes come from sizes, taking the
// lines after each piece.
std::vector<std::string> take_all(received_text& received, std::string_view text, std::string_view sizes)
{
    std::vector<std::string> taken;
    std::string line;
    size_t k = 0;
    while (!text.empty()) {
        const size_t n = std::min(text.size(), size_t(sizes.empty() ? 64 : 1 + uint8_t(sizes[k++ % sizes.size()])));
        received.append(text.substr(0, n));
        text.remove_prefix(n);
        // take_line answers false for an empty line too: whether a line
        // waits is seen from the waiting text.
        while (received.waiting().find("\r\n") != std::string::npos) {
            const bool not_empty = received.take_line(line);
            FUZZ_CHECK(not_empty == !line.empty());
            taken.push_back(line);
        }
        FUZZ_CHECK(!received.take_line(line));
    }
    return taken;
}

bool is_subsequence(const std::vector<std::string>& part, const std::vector<std::string>& whole)
{
    size_t i = 0;
    for (const std::string& line : whole)
        if (i < part.size() && part[i] == line)
            ++i;
    return i == part.size();
}

}  // namespace
}  // namespace quill

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace quill;
    fuzz::input in(data, size);
    const std::string_view sizes = in.bytes(in.byte() % 8);
    const std::string_view text = in.rest();
    const std::vector<std::string> lines = complete_lines(text);

    received_text roomy;
    const std::vector<std::string> taken = take_all(roomy, text, sizes);
    FUZZ_CHECK(taken == lines);

    received_text tight(64);
    FUZZ_CHECK(is_subsequence(take_all(tight, text, sizes), lines));

    quiet_output out;
    counting_trail trail;
    for (const std::string& line : taken) {
        if (!line.empty() && line[0] == '$')
            process_sentence(line, out);
        else if (!line.empty() && line[0] == '*')
            add_handheld_point(line, trail);
    }
    return 0;
}
