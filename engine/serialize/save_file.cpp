/*
 * Saves and loads a record graph as one file, going through the NRBF writer and reader and handing
 * failures back as text.
 */
#include "engine/serialize/save_file.h"

#include <cerrno>
#include <sys/stat.h>

#include "engine/platform/atomic_file.h"
#include "engine/serialize/nrbf_reader.h"
#include "engine/serialize/nrbf_writer.h"

namespace engine::serialize {

std::string SaveRecordFile(const std::string& path, const Schema& schema, const RecordPtr& root) {
    WriteResult w = WriteNrbf(schema, root);
    // Encoding finishes before the file is touched, so a graph that fails to encode leaves the old
    // save in place.
    if (!w.ok()) return path + ": " + w.error;
    std::string_view bytes(reinterpret_cast<const char*>(w.bytes.data()), w.bytes.size());
    return platform::WriteFileAtomically(path, bytes);
}

LoadResult LoadRecordFile(const std::string& path, const Schema& schema) {
    LoadResult r;
    struct stat st {};
    // Just ENOENT counts as missing; another stat failure falls through to the read below and is
    // left to its error.
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) {
        r.missing = true;
        r.error = path + ": no such file";
        return r;
    }
    std::string bytes, err;
    if (!platform::ReadWholeFile(path, bytes, &err)) {
        r.error = err;
        return r;
    }
    ReadResult rr = ReadNrbf(schema, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (!rr.ok()) r.error = path + ": " + rr.error;
    else r.root = rr.root;
    return r;
}

}  // namespace engine::serialize
