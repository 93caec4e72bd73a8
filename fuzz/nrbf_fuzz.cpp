// Fuzz target of the save-file reader: any input is read without a crash, and whatever it accepts
// writes back and reads again to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/serialize/game_data_schema.h"
#include "engine/serialize/nrbf_reader.h"
#include "engine/serialize/nrbf_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace engine::serialize;
    ReadResult r = ReadNrbf(GameDataSchema(), data, size);
    if (!r.ok()) {
        if (r.root || r.error.empty()) std::abort();
        return 0;
    }
    WriteResult w = WriteNrbf(GameDataSchema(), r.root);
    if (!w.ok()) std::abort();
    ReadResult again = ReadNrbf(GameDataSchema(), w.bytes.data(), w.bytes.size());
    if (!again.ok() || !Equal(*again.root, *r.root)) std::abort();
    return 0;
}
