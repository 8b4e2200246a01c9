#pragma once
// A made-up county in TIGER/Line form with what makes joining hard: many
// chains of one name on walks over a shared grid (so they meet at junctions
// and run both ways), names reused by unrelated walks, layer-1 chains,
// unnamed ones and other features, shape points for part of the chains and
// house numbers for most.
#include <cstdint>
#include <string>
#include <vector>

#include "tiger_fixture.h"

namespace quill::test {

struct generated_county {
    std::string chains;  // type 1 file
    std::string shapes;  // type 2 file
};

inline generated_county generate_county(int chain_count, uint32_t seed)
{
    uint64_t state = seed * 2654435761u + 1;
    auto next = [&](uint32_t n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t((state >> 33) % n);
    };
    const char* classes[] = {"A41", "A41", "A41", "A31", "A21", "A11", "A63", "A15", "B11", "H11"};
    const char* types[] = {"St", "Ave", "Rd", ""};
    const int grid = 1 + int(chain_count / 4 > 400 ? 400 : chain_count / 4);
    auto grid_point = [&](int gx, int gy) { return geo_point{-77100000 + gx * 700, 38800000 + gy * 600}; };

    generated_county out;
    std::vector<std::string> lines, shape_lines;
    long tlid = 1000;
    int made = 0;
    const int name_pool = chain_count / 12 + 3;
    while (made < chain_count) {
        const int walk_length = 1 + int(next(24));
        std::string name = next(20) == 0 ? std::string() : "Street " + std::to_string(next(uint32_t(name_pool)));
        const char* cfcc = classes[next(10)];
        const char* type = types[next(4)];
        int gx = int(next(uint32_t(grid))), gy = int(next(uint32_t(grid)));
        std::vector<tiger_chain> walk;
        for (int i = 0; i < walk_length && made < chain_count; ++i, ++made) {
            const int dir = int(next(4));
            const int nx = gx + (dir == 0) - (dir == 1), ny = gy + (dir == 2) - (dir == 3);
            tiger_chain c{tlid++, name, cfcc, type, grid_point(gx, gy), grid_point(nx, ny)};
            c.state_left = c.state_right = 11;
            c.county_left = c.county_right = 1;
            if (next(3) == 0)
                std::swap(c.from, c.to);  // chains run either way
            walk.push_back(c);
            gx = nx;
            gy = ny;
        }
        // Chains of a walk come in scrambled order, as in the Census files.
        for (size_t i = walk.size(); i > 1; --i)
            std::swap(walk[i - 1], walk[next(uint32_t(i))]);
        for (const tiger_chain& c : walk) {
            lines.push_back(chain_line(c));
            // House numbers on both sides of most chains, from the TLID.
            if (c.tlid % 8 != 0) {
                const long block = (c.tlid % 97) * 100;
                put_columns(lines.back(), 59, 69, std::to_string(block), true);
                put_columns(lines.back(), 70, 80, std::to_string(block + 98), true);
                put_columns(lines.back(), 81, 91, std::to_string(block + 1), true);
                put_columns(lines.back(), 92, 102, std::to_string(block + 99), true);
                put_columns(lines.back(), 107, 116, "2000120001");
            }
            if (next(3) == 0) {
                const int points = 1 + int(next(15));
                std::vector<geo_point> all;
                for (int k = 1; k <= points; ++k)
                    all.push_back({c.from.x + (c.to.x - c.from.x) * k / (points + 1) + int32_t(next(40)),
                                   c.from.y + (c.to.y - c.from.y) * k / (points + 1) + int32_t(next(40))});
                for (int first = 0, sequence = 1; first < points; first += 10, ++sequence)
                    shape_lines.push_back(shape_line(
                        c.tlid, sequence,
                        std::vector<geo_point>(all.begin() + first, all.begin() + std::min(first + 10, points))));
            }
        }
    }
    out.chains = lines_text(lines);
    out.shapes = lines_text(shape_lines);
    return out;
}

}  // namespace quill::test
