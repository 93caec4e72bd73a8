#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/serialize/record.h"
#include "engine/serialize/schema.h"

namespace engine::serialize {

struct ReadResult {
    RecordPtr root;
    std::string error;  // "offset N: what was wrong"; empty on success
    bool ok() const { return error.empty(); }
};

// Reads one MS-NRBF stream whose root is the schema's root class. Strict: only the schema's classes with
// exactly their members and member types, every length and count bounded by the bytes that remain, nesting
// bounded by schema.maxDepth, no cycles, nothing after the end record. Never throws; a stream it does not
// accept gives an error and no root.
ReadResult ReadNrbf(const Schema& schema, const uint8_t* data, size_t size);

}  // namespace engine::serialize
