// quillgps: plays a GPS receiver's NMEA log into a pseudo-terminal, so that
// quilldesk's serial link can be tried without a receiver. The first line of
// output is the device to open. With --handheld it also answers the
// handheld's send-all request with the points of a trail file.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "handheld_lines.h"
#include "nmea_log.h"
#include "platform/qt/command_line_parser.h"
#include "pty_device.h"

namespace {

using clock_type = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A program opening the device purges it and then sets its line: what comes
// in that moment is lost, so the first sentence waits a little.
constexpr auto settle_time = 300ms;
// Once the log is played, time for the program to read the last sentences
// before this end closes.
constexpr auto linger_time = 1s;
constexpr int max_rate = 100000;

volatile std::sig_atomic_t stop_requested = 0;

void request_stop(int)
{
    stop_requested = 1;
}

struct options {
    std::string log;
    std::string trail;
    int rate = 0;  // 0: one fix per second
    bool loop = false;
};

// Reads the command line into out; answers the exit status when the program
// ends here (--help, --version, a usage error).
std::optional<int> parse_options(int argc, char** argv, options& out)
{
    quill::command_line_parser line("quillgps");
    line.parser().setApplicationDescription(
        "Opens a pseudo-terminal, prints the device path to use, and plays the NMEA log into it once\n"
        "a program opens it, one fix per second.");
    line.add_options({{"rate", "Plays N sentences per second instead (1 to 100000).", "N"},
                      {"loop", "Starts again at the end of the log."},
                      {"handheld", "Answers \"QDBSendAll\" with the trail's points as the handheld's \"*\" lines.",
                       "TRAIL.csv"}});
    line.parser().addPositionalArgument("log", "The NMEA log to play.", "[LOG]");
    if (const auto status = line.parse(argc, argv))
        return status;
    const std::vector<std::string> words = line.positional();
    if (words.size() > 1)
        return line.usage_error("one log at a time: " + words[0] + " or " + words[1]);
    long rate = 0;
    if (const auto status =
            line.read_number("rate", 1, max_rate, "a number from 1 to " + std::to_string(max_rate), rate))
        return status;
    out.rate = int(rate);
    out.loop = line.is_set("loop");
    out.trail = line.value("handheld");
    if (!words.empty())
        out.log = words[0];
    if (out.log.empty() && out.trail.empty())
        return line.usage_error("no log to play and no --handheld trail");
    return std::nullopt;
}

void say(const std::string& text)
{
    std::fprintf(stdout, "%s\n", text.c_str());
    std::fflush(stdout);
}

// Plays the log: whole fixes once a second, or single sentences at a rate.
class player {
public:
    player(const std::vector<std::string>& sentences, const options& o)
        : sentences_(sentences), fixes_(quill::gps::group_fixes(sentences)), rate_(o.rate), loop_(o.loop)
    {
    }

    bool done() const { return sentences_.empty() || done_; }
    void restart_at(clock_type::time_point when) { next_ = when; }

    // Queues what is due by now.
    void play(quill::gps::pty_device& pty, clock_type::time_point now)
    {
        // After a pause (no program listening) the pace starts afresh.
        if (now - next_ > 1s)
            next_ = now;
        while (!done() && now >= next_) {
            if (rate_ > 0) {
                pty.queue(sentences_[sentence_] + "\r\n");
                next_ += std::chrono::microseconds(1000000 / rate_);
                advance(++sentence_, sentences_.size());
            } else {
                std::string fix;
                for (const std::string& sentence : fixes_[fix_])
                    fix += sentence + "\r\n";
                pty.queue(fix);  // whole, or not at all when nobody reads
                next_ += 1s;
                advance(++fix_, fixes_.size());
            }
        }
    }

    clock_type::time_point next() const { return next_; }

private:
    void advance(size_t& index, size_t count)
    {
        if (index < count)
            return;
        index = 0;
        if (!loop_)
            done_ = true;
    }

    const std::vector<std::string>& sentences_;
    std::vector<quill::gps::nmea_fix> fixes_;
    int rate_;
    bool loop_;
    bool done_ = false;
    size_t sentence_ = 0;
    size_t fix_ = 0;
    clock_type::time_point next_ = clock_type::now();
};

// Looks for the requests in what the program sent; keeps only a tail that
// may hold the start of one, so the text stays small.
void answer_requests(std::string& heard, quill::gps::pty_device& pty, const std::vector<std::string>& points,
                     bool handheld)
{
    for (;;) {
        const size_t init = heard.find("ASTRAL");
        const size_t all = heard.find("QDBSendAll");
        if (init == std::string::npos && all == std::string::npos)
            break;
        if (all == std::string::npos || (init != std::string::npos && init < all)) {
            say("received ASTRAL");
            heard.erase(0, init + 6);
            continue;
        }
        heard.erase(0, all + 10);
        if (!handheld) {
            say("received QDBSendAll (no --handheld trail to answer with)");
            continue;
        }
        size_t sent = 0;
        for (const std::string& line : points)
            sent += pty.queue(line) ? 1 : 0;
        say("received QDBSendAll, sent " + std::to_string(sent) + " handheld points");
    }
    if (heard.size() > 16)
        heard.erase(0, heard.size() - 16);
}

}  // namespace

int main(int argc, char** argv)
{
    options o;
    if (const auto status = parse_options(argc, argv, o))
        return *status;
    std::string error_text;
    std::vector<std::string> sentences;
    if (!o.log.empty() && !quill::gps::read_nmea_log(o.log, sentences, error_text)) {
        std::fputs(error_text.c_str(), stderr);
        return 1;
    }
    std::vector<std::string> points;
    if (!o.trail.empty() && !quill::gps::handheld_lines_from_trail(o.trail, points, error_text)) {
        std::fputs(error_text.c_str(), stderr);
        return 1;
    }
    quill::gps::pty_device pty;
    if (!pty.open(error_text)) {
        std::fputs(error_text.c_str(), stderr);
        return 1;
    }
    say(pty.path());

    std::signal(SIGINT, request_stop);
    std::signal(SIGTERM, request_stop);
    std::signal(SIGHUP, request_stop);
    std::signal(SIGPIPE, SIG_IGN);

    player log(sentences, o);
    const bool handheld = !o.trail.empty();
    bool connected = false;
    clock_type::time_point finished{};
    bool finish_noted = false;
    std::string heard;
    while (!stop_requested) {
        const auto now = clock_type::now();
        const auto until_next = std::chrono::duration_cast<std::chrono::milliseconds>(log.next() - now);
        const int timeout = int(std::clamp<long long>(until_next.count(), 0, 100));
        const bool listening = pty.wait(timeout, heard);
        if (!listening) {
            if (connected) {
                say("the program closed the device");
                pty.drop_queued();
                heard.clear();
            }
            connected = false;
            // A hang-up is reported at once; wait here instead.
            std::this_thread::sleep_for(50ms);
            continue;
        }
        if (!connected) {
            connected = true;
            say("a program opened the device");
            log.restart_at(clock_type::now() + settle_time);
        }
        answer_requests(heard, pty, points, handheld);
        log.play(pty, clock_type::now());
        if (log.done() && !handheld) {
            if (!finish_noted) {
                finish_noted = true;
                finished = clock_type::now();
            }
            if (pty.idle() && clock_type::now() - finished >= linger_time)
                break;
        }
    }
    return 0;
}
