// The serial link over a pseudo-terminal: how long closing takes while the
// reader is blocked waiting for bytes (it must end at once, well inside one
// 100 ms tick), and how many lines per second get from the device end to
// take_line.
#include <benchmark/benchmark.h>

#include <pty.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "common/text_format.h"
#include "desk/serial/serial_port.h"

namespace {

struct pty_ends {
    int master = -1, slave = -1;
    std::string path;
    pty_ends()
    {
        char name[256] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) == 0)
            path = name;
    }
    ~pty_ends()
    {
        ::close(master);
        ::close(slave);
    }
};

void close_with_blocked_reader(benchmark::State& state)
{
    pty_ends pty;
    quill::serial_port port;
    port.device = pty.path;
    for (auto _ : state) {
        state.PauseTiming();
        std::string error_text;
        if (!port.open_port(error_text)) {
            state.SkipWithError(error_text.c_str());
            break;
        }
        // Give the reader time to block in its wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        state.ResumeTiming();
        port.close_port();
    }
}

void lines_through_the_link(benchmark::State& state)
{
    pty_ends pty;
    quill::serial_port port;
    port.device = pty.path;
    port.baud = 4000000;
    std::string error_text;
    if (!port.open_port(error_text)) {
        state.SkipWithError(error_text.c_str());
        return;
    }
    const int lines = int(state.range(0));
    std::string stream;
    for (int i = 0; i < lines; ++i)
        stream += quill::format_text("$GPGSV,3,1,10,03,41,050,46,07,60,317,49,08,34,315,45,%05d*71\r\n", i % 100000);
    for (auto _ : state) {
        std::thread device([&] {
            size_t done = 0;
            while (done < stream.size()) {
                const ssize_t n = ::write(pty.master, stream.data() + done, stream.size() - done);
                if (n <= 0)
                    return;
                done += size_t(n);
            }
        });
        int taken = 0;
        std::string line;
        while (taken < lines)
            if (port.take_line(line))
                ++taken;
        device.join();
    }
    state.SetItemsProcessed(state.iterations() * lines);
    state.SetBytesProcessed(state.iterations() * int64_t(stream.size()));
}

}  // namespace

BENCHMARK(close_with_blocked_reader)->Unit(benchmark::kMicrosecond);
BENCHMARK(lines_through_the_link)->Arg(10000)->Unit(benchmark::kMillisecond);
