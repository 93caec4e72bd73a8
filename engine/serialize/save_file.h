#pragma once
#include <string>

#include "engine/serialize/record.h"
#include "engine/serialize/schema.h"

namespace engine::serialize {

// Writes one record graph to path, replacing the old file atomically so a crash never leaves half a save.
// Empty string on success, else why it failed (nothing is replaced then).
std::string SaveRecordFile(const std::string& path, const Schema& schema, const RecordPtr& root);

struct LoadResult {
    RecordPtr root;       // null when missing or rejected
    bool missing = false;  // no file at all
    std::string error;     // why it was rejected or unreadable, with the path
};
LoadResult LoadRecordFile(const std::string& path, const Schema& schema);

}  // namespace engine::serialize
