#pragma once
// The read of a large county with its joining shared out among threads by
// candidate group (see join_shard.h). The calling thread takes the parsed
// chunks in file order, hands them to the shards and plays back, in the same
// order, the messages, report lines and progress texts one store would have
// given; the shards join their chains, match their shape points and make
// their records ready to become streets.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/user_interaction.h"
#include "desk/prep/tiger_input.h"
#include "desk/prep/tiger_record.h"

namespace quill {

// Shards a county read uses by default: none (the calling thread joins) on
// a machine of few processors.
unsigned default_join_shards();

struct joined_county {
    // The kept records in list order, each with its reversed segments
    // fixed and reduced, become a street.
    std::vector<std::unique_ptr<tiger_record>> records;
    int nodes_cut = 0;  // by reduce

    // When asked for, each street (as records) was also corrected
    // (correct_street) and encoded for its layer file on its shard's thread.
    struct written_street {
        const unsigned char* bytes;  // in buffers
        uint32_t size;
        uint8_t form;         // as encode_street_record sets it
        uint8_t corrections;  // street_correction flags
    };
    std::vector<written_street> written;
    std::vector<std::vector<unsigned char>> buffers;
};

// Reads the opened input's chains (roads only) and shape points with
// `shards` threads (at least 2), and with for_writing corrects and encodes
// the streets as well. False, having read nothing, when the threads could
// not be started. Throws what joining threw.
bool read_joined_in_parallel(tiger_input& input, const std::string& shape_file, unsigned shards,
                             size_t expected_chains, bool for_writing, std::string& report, user_interaction& ui,
                             progress_sink& progress, joined_county& out);

}  // namespace quill
