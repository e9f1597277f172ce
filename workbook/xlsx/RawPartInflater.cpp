#include "RawPartInflater.h"

#include <isa-l/igzip_lib.h>
#include <zip.h>

#include <memory>
#include <vector>

#include "InflatedBytes.h"

namespace lanxi::workbook {

void InflateRawPart(zip_file* compressed, const RawPartFacts& facts, std::uint64_t limit,
                    const std::string& what, PartSink& sink) {
    constexpr std::uint32_t kChunk = 256 * 1024;
    constexpr std::size_t kInput = 64 * 1024;
    // The state holds its Huffman tables and window: too large for the stack.
    const auto state = std::make_unique<inflate_state>();
    isal_inflate_init(state.get());
    state->crc_flag = ISAL_GZIP_NO_HDR;  // raw deflate; the CRC-32 of what comes out
    std::vector<std::uint8_t> input(kInput);
    bool inputDone = false;
    InflatedBytes inflated(limit, what, facts.size);

    char* space = sink.Space(kChunk);
    state->next_out = reinterpret_cast<std::uint8_t*>(space);
    state->avail_out = kChunk;
    const auto handOn = [&](bool more) {
        const std::uint32_t produced = kChunk - state->avail_out;
        if (produced == 0) return;
        inflated.Add(produced);
        sink.Filled(produced);
        if (!more) return;
        space = sink.Space(kChunk);
        state->next_out = reinterpret_cast<std::uint8_t*>(space);
        state->avail_out = kChunk;
    };
    for (;;) {
        if (state->avail_in == 0 && !inputDone) {
            const zip_int64_t got = zip_fread(compressed, input.data(), input.size());
            if (got < 0) throw inflated.Damaged();
            inputDone = got == 0;
            state->next_in = input.data();
            state->avail_in = static_cast<std::uint32_t>(got);
        }
        const std::uint32_t roomBefore = state->avail_out;
        if (isal_inflate(state.get()) != ISAL_DECOMP_OK) throw inflated.Damaged();
        if (state->block_state == ISAL_BLOCK_FINISH) break;
        if (state->avail_out == 0) {
            handOn(true);
        } else if (inputDone && state->avail_in == 0 && state->avail_out == roomBefore) {
            // Nothing more comes in and nothing more comes out: cut short.
            handOn(false);
            throw inflated.Damaged();
        }
    }
    handOn(false);
    if (inflated.total() != facts.size || state->crc != facts.crc) throw inflated.Damaged();
}

}  // namespace lanxi::workbook
