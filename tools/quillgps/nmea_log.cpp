/*
 * Turns a captured log into a flat list of sentences and then cuts that list into bursts that
 * belong to one moment. Reading strips line ends and drops comments, so the grouping sees bare
 * sentences in their recorded order. The grouping passes over them once, remembering the second
 * and the timed types of the open fix, and loses or reorders nothing.
 */
#include "nmea_log.h"

#include <algorithm>
#include <fstream>

namespace quill::gps {

namespace {

// "RMC" of "$GPRMC,...": the type without its two-letter talker.
std::string sentence_type(const std::string& sentence)
{
    // In "$GPRMC,..." the comma is at 6, so five characters from 1 give "GPRMC" and then "RMC". An
    // address of another length is kept whole. The sentence must not be empty, or substr throws.
    const size_t comma = sentence.find(',');
    const std::string address = sentence.substr(1, comma == std::string::npos ? std::string::npos : comma - 1);
    return address.size() == 5 ? address.substr(2) : address;
}

// The field'th comma-separated field (0: the address).
std::string field(const std::string& sentence, int index)
{
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        start = sentence.find(',', start);
        if (start == std::string::npos)
            return {};
        ++start;
    }
    // The star before the checksum also ends a field, so a last field comes back without it.
    const size_t end = sentence.find_first_of(",*", start);
    return sentence.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The whole second (hhmmss) a sentence carries, or "" when it carries none.
std::string second_of(const std::string& sentence, const std::string& type)
{
    int index = 0;
    if (type == "RMC" || type == "GGA")
        index = 1;
    else if (type == "GLL")
        index = 5;
    else
        return {};
    // Cutting "123519.00" to "123519" keeps differing fractions from splitting a fix.
    const std::string time = field(sentence, index);
    return time.size() >= 6 ? time.substr(0, 6) : std::string();
}

bool carries_time(const std::string& type)
{
    return type == "RMC" || type == "GGA" || type == "GLL";
}

}  // namespace

bool read_nmea_log(const std::string& path, std::vector<std::string>& sentences, std::string& error_text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error_text += "Unable to open " + path + ".\n";
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        sentences.push_back(line);
    }
    // Reaching the end of the file also stops getline, so only bad() tells a read error.
    if (in.bad()) {
        error_text += "Unable to read " + path + ".\n";
        return false;
    }
    return true;
}

std::vector<nmea_fix> group_fixes(const std::vector<std::string>& sentences)
{
    std::vector<nmea_fix> fixes;
    std::vector<std::string> types;  // the time-carrying types of the fix so far
    std::string second;              // the fix's second, once one was named
    for (const std::string& sentence : sentences) {
        const std::string type = sentence.empty() || sentence[0] != '$' ? std::string() : sentence_type(sentence);
        if (carries_time(type)) {
            const std::string now = second_of(sentence, type);
            const bool repeated = std::find(types.begin(), types.end(), type) != types.end();
            const bool other_second = !now.empty() && !second.empty() && now != second;
            // RMC 120000, GGA 120000, RMC 120001 starts a second fix at the last one. A sentence
            // with an empty time can split only by repeating its type.
            if (!fixes.empty() && (repeated || other_second)) {
                fixes.emplace_back();
                types.clear();
                second.clear();
            }
            types.push_back(type);
            if (second.empty())
                second = now;
        }
        // Untimed sentences at the start open the first fix, and the first timed one joins them.
        if (fixes.empty())
            fixes.emplace_back();
        fixes.back().push_back(sentence);
    }
    return fixes;
}

}  // namespace quill::gps
