#pragma once
// A generic value graph of plain records, the in-memory side of the binary save format. Game code maps
// its own classes onto these; the schema decides which shapes are legal.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine::serialize {

struct Record;
struct RecordArray;
using RecordPtr = std::shared_ptr<Record>;
using RecordArrayPtr = std::shared_ptr<RecordArray>;

// Null (an empty reference or string), bool, int, string, a record, or an array of records.
using Value = std::variant<std::monostate, bool, int32_t, std::string, RecordPtr, RecordArrayPtr>;

struct Record {
    std::string className;
    std::vector<std::pair<std::string, Value>> fields;  // in declared order

    explicit Record(std::string cls = {}) : className(std::move(cls)) {}

    Record& Set(const std::string& name, Value v);
    const Value* Find(const std::string& name) const;
    // Typed reads; the fallback when the field is missing or of another kind.
    int32_t GetInt(const std::string& name, int32_t fallback = 0) const;
    bool GetBool(const std::string& name, bool fallback = false) const;
    std::string GetString(const std::string& name, const std::string& fallback = {}) const;
    RecordPtr GetRecord(const std::string& name) const;
    RecordArrayPtr GetArray(const std::string& name) const;
};

// A single-dimension array of references to records of one class; null entries are empty slots.
struct RecordArray {
    std::string elementClass;
    std::vector<RecordPtr> items;

    explicit RecordArray(std::string cls = {}, size_t n = 0) : elementClass(std::move(cls)), items(n) {}
};

inline RecordPtr MakeRecord(std::string cls) { return std::make_shared<Record>(std::move(cls)); }
inline RecordArrayPtr MakeArray(std::string cls, size_t n) { return std::make_shared<RecordArray>(std::move(cls), n); }

// Deep structural equality (class names, field names, values, array contents).
bool Equal(const Value& a, const Value& b);
bool Equal(const Record& a, const Record& b);

}  // namespace engine::serialize
