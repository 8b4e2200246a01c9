// Taking lines from a backlog of received text: dropping each line from the
// front of the text copies everything behind it, so a backlog of n lines
// costs n squared; advancing an offset costs the length of the lines.
#include <benchmark/benchmark.h>

#include <string>

#include "common/text_format.h"
#include "desk/serial/received_text.h"

namespace {

std::string backlog(int lines)
{
    std::string all;
    for (int i = 0; i < lines; ++i)
        all += quill::format_text("$GPGSV,3,1,10,03,41,050,46,07,60,317,49,08,34,315,45,%05d*71\r\n", i);
    return all;
}

void take_by_erasing_the_front(benchmark::State& state)
{
    const std::string all = backlog(int(state.range(0)));
    for (auto _ : state) {
        std::string text = all;
        std::string line;
        for (;;) {
            const size_t end = text.find("\r\n");
            if (end == std::string::npos)
                break;
            line.assign(text, 0, end);
            text.erase(0, end + 2);
            benchmark::DoNotOptimize(line.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void take_by_offset(benchmark::State& state)
{
    const std::string all = backlog(int(state.range(0)));
    for (auto _ : state) {
        quill::received_text text;
        text.append(all);
        std::string line;
        while (text.take_line(line))
            benchmark::DoNotOptimize(line.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(take_by_erasing_the_front)->Arg(1000)->Arg(10000)->Arg(40000);
BENCHMARK(take_by_offset)->Arg(1000)->Arg(10000)->Arg(40000);
