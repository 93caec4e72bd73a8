#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/serialize/record.h"
#include "engine/serialize/schema.h"

namespace engine::serialize {

struct WriteResult {
    std::vector<uint8_t> bytes;
    std::string error;  // empty on success
    bool ok() const { return error.empty(); }
};

// Writes root and everything it reaches as one MS-NRBF stream: header, library, then the root record,
// then referenced records and arrays in the order they were first referenced, then the end record.
// The first record of each class carries its members' names and types; later ones reuse them by id.
// Object ids: the root is 1, the library 2, everything else 3, 4, ... in the order written or referenced.
// Fails (writing nothing) when a value does not fit the schema or the graph has a cycle.
WriteResult WriteNrbf(const Schema& schema, const RecordPtr& root);

}  // namespace engine::serialize
