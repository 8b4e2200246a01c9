/*
 * Replays recorded receiver logs through a real serial_port and serial_monitor and checks what
 * reaches the display. Each .log capture is cut into lines, sent with CRLF into a pseudo-terminal
 * from a second thread, and taken out again by ticks on the test's own thread. What the monitor
 * showed for a line is then held against expected_statuses, which works the answer out without
 * calling the parser. The count of received lines recorded with a status ties that status to its
 * line.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "desk/serial/serial_monitor.h"
#include "desk/serial/serial_port.h"
#include "serial/serial_fakes.h"
#include "support/pty_pair.h"
#include "support/scripted_interaction.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

// The receiver's lines of a capture, without the capture's own "#" notes
// and without line ends (the files end lines with CRLF or LF alone).
std::vector<std::string> capture_lines(const fs::path& file)
{
    std::vector<std::string> lines;
    const std::string bytes = test::read_file_bytes(file.string());
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        // A last line without a line feed still counts: end becomes the file's size, and start
        // then moves past it, which ends the loop.
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

int hex_value(char c)
{
    // Only for hex digits, since other letters give numbers past 15; expected_statuses checks both
    // characters with isxdigit first. For 'd' the result is 68 - 65 + 10 = 13.
    return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
}

// What the monitor must show for one line, worked out from the line alone.
std::vector<std::string> expected_statuses(const std::string& line, bool& complete, bool& correct)
{
    complete = correct = false;
    if (line[0] != '$')
        return {};
    const size_t star = line.rfind('*');
    // Complete means two hex digits after the last "*" and nothing behind them. A carriage return
    // left on the line would break the length test, so capture_lines has to remove it first.
    complete = star != std::string::npos && star + 3 == line.size() &&
               std::isxdigit(static_cast<unsigned char>(line[star + 1])) &&
               std::isxdigit(static_cast<unsigned char>(line[star + 2]));
    if (complete) {
        unsigned sum = 0;
        for (size_t i = 1; i < star; ++i)
            sum ^= static_cast<unsigned char>(line[i]);
        correct = unsigned(hex_value(line[star + 1]) * 16 + hex_value(line[star + 2])) == sum;
    }
    if (!correct)
        return {"Checksum error"};
    // Without a comma, find gives npos and the type runs to the end of the line, so it matches
    // none of the names below.
    const std::string type = line.substr(1, line.find(',') - 1);
    if (type == "GPRMC" || type == "GPGSV")
        return {"Recognize: " + type};
    if (type == "GPGGA") {
        std::vector<size_t> commas;
        for (size_t i = 0; i < line.size(); ++i)
            if (line[i] == ',')
                commas.push_back(i);
        if (commas.size() != 14)
            return {"Recognize: GPGGA", "$GPGGA parse error: " + std::to_string(commas.size())};
        // The fix field follows the sixth comma, commas[5]. In "$GPGGA,,,,,,0,00,,,M,,M,,*66" that
        // is the 0 before ",00", which gives "Fix 0". atoi stops at the next comma and yields 0
        // for an empty field.
        return {"Recognize: GPGGA", "Fix " + std::to_string(std::atoi(line.c_str() + commas[5] + 1))};
    }
    return {};
}

TEST(capture_replay, real_receivers_pass_the_checksum_and_are_recognised)
{
    const fs::path folder = fs::path(QUILL_SHARED_DATA_DIR) / "nmea";
    if (!fs::is_directory(folder))
        GTEST_SKIP() << "no receiver captures at " << folder;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".log")
            files.push_back(entry.path());
    // A directory is listed in no fixed order; sorting makes runs comparable.
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());

    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const std::vector<std::string> lines = capture_lines(file);
        test::pty_pair pty;
        test::scripted_interaction ui;
        serial_port port(&ui);
        port.device = pty.slave_path();
        test::recorded_display display;
        test::recorded_trail trail;
        serial_monitor monitor(port, display, trail, ui);
        std::string error_text;
        ASSERT_TRUE(port.open_port(error_text)) << error_text;

        // The receiver sends each line with CRLF, as it does on a serial line.
        std::string stream;
        for (const std::string& line : lines)
            stream += line + "\r\n";
        // Sending from a second thread lets the ticks below run while the capture is still on its
        // way.
        std::thread device([&] { pty.send(stream); });
        // A tick takes at most one line, so each poll runs up to 100 of them; the size test stops
        // early once the last line is in.
        ASSERT_TRUE(test::wait_until([&] {
            for (int i = 0; i < 100 && display.received.size() < lines.size(); ++i)
                monitor.tick();
            return display.received.size() == lines.size();
        }));
        device.join();
        EXPECT_EQ(display.received, lines) << "every line, whole and in order";

        size_t sentences = 0, cut_off = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            bool complete = false, correct = false;
            const std::vector<std::string> expected = expected_statuses(lines[i], complete, correct);
            std::vector<std::string> shown;
            // The first line is counted as 1, so the statuses of lines[i] carry i + 1.
            for (const auto& [count, text] : display.parser_statuses)
                if (count == i + 1)
                    shown.push_back(text);
            if (lines[i][0] == '$') {
                ++sentences;
                // A sentence that carries its two checksum digits is right;
                // only a sentence cut off in the capture is not.
                if (complete)
                    EXPECT_TRUE(correct) << lines[i];
                else
                    ++cut_off;
            }
            // Only the start of a checksum error is compared, because expected_statuses does not
            // work out the two numbers that follow it.
            if (!expected.empty() && expected[0] == "Checksum error") {
                ASSERT_EQ(shown.size(), 1u) << lines[i];
                EXPECT_EQ(shown[0].rfind("Checksum error : ", 0), 0u) << lines[i];
            } else {
                EXPECT_EQ(shown, expected) << lines[i];
            }
        }
        EXPECT_GT(sentences, 20u);
        EXPECT_LE(cut_off, 1u);
        EXPECT_TRUE(trail.points.empty()) << "receivers' sentences add no breadcrumbs";
    }
}

}  // namespace
}  // namespace quill
