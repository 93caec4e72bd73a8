/*
 * Keeps a record's fields as an ordered list of name and value pairs, reads them back by name and
 * kind, and compares whole record graphs. The typed getters share one lookup that treats a missing
 * field and a field of another kind alike. Comparison recurses through records, values and arrays,
 * handing one set of visited pairs down the walk.
 */
#include "engine/serialize/record.h"

#include <set>

namespace engine::serialize {

// Replacing keeps the field's place and a new name goes to the end. Order matters because equality
// compares fields position by position.
Record& Record::Set(const std::string& name, Value v) {
    for (auto& [n, val] : fields)
        if (n == name) {
            val = std::move(v);
            return *this;
        }
    fields.emplace_back(name, std::move(v));
    return *this;
}

// The pointer refers into fields, so a later Set that appends can leave it dangling.
const Value* Record::Find(const std::string& name) const {
    for (auto& [n, val] : fields)
        if (n == name) return &val;
    return nullptr;
}

template <class T>
static const T* As(const Record& r, const std::string& name) {
    const Value* v = r.Find(name);
    return v ? std::get_if<T>(v) : nullptr;
}

int32_t Record::GetInt(const std::string& name, int32_t fallback) const {
    auto* p = As<int32_t>(*this, name);
    return p ? *p : fallback;
}
bool Record::GetBool(const std::string& name, bool fallback) const {
    auto* p = As<bool>(*this, name);
    return p ? *p : fallback;
}
std::string Record::GetString(const std::string& name, const std::string& fallback) const {
    auto* p = As<std::string>(*this, name);
    return p ? *p : fallback;
}
// Null can mean a missing field, another kind or a stored null; Find tells them apart.
RecordPtr Record::GetRecord(const std::string& name) const {
    auto* p = As<RecordPtr>(*this, name);
    return p ? *p : nullptr;
}
RecordArrayPtr Record::GetArray(const std::string& name) const {
    auto* p = As<RecordArrayPtr>(*this, name);
    return p ? *p : nullptr;
}

namespace {

// Pairs already compared: shared records are compared once, so graphs with much sharing stay linear.
using Seen = std::set<std::pair<const void*, const void*>>;
bool EqualValue(const Value& a, const Value& b, Seen& seen);

bool EqualRecord(const Record& a, const Record& b, Seen& seen) {
    // A pair met again counts as equal, which also ends the walk on cycles. No difference is lost,
    // since the first mismatch already returns false through the callers.
    if (!seen.insert({&a, &b}).second) return true;
    if (a.className != b.className || a.fields.size() != b.fields.size()) return false;
    for (size_t i = 0; i < a.fields.size(); ++i)
        if (a.fields[i].first != b.fields[i].first || !EqualValue(a.fields[i].second, b.fields[i].second, seen))
            return false;
    return true;
}

bool EqualPtr(const RecordPtr& a, const RecordPtr& b, Seen& seen) {
    if (!a || !b) return !a && !b;
    return EqualRecord(*a, *b, seen);
}

bool EqualValue(const Value& a, const Value& b, Seen& seen) {
    // Must come before the std::get calls below, which throw on a different alternative. It also
    // makes true and 1 unequal.
    if (a.index() != b.index()) return false;
    if (auto* r = std::get_if<RecordPtr>(&a)) return EqualPtr(*r, std::get<RecordPtr>(b), seen);
    if (auto* arr = std::get_if<RecordArrayPtr>(&a)) {
        const auto& x = *arr;
        const auto& y = std::get<RecordArrayPtr>(b);
        if (!x || !y) return !x && !y;
        if (x->elementClass != y->elementClass || x->items.size() != y->items.size()) return false;
        for (size_t i = 0; i < x->items.size(); ++i)
            if (!EqualPtr(x->items[i], y->items[i], seen)) return false;
        return true;
    }
    return a == b;
}

}  // namespace

// Sharing is not compared: one record referenced twice equals two separate records with the same
// contents.
bool Equal(const Record& a, const Record& b) {
    Seen seen;
    return EqualRecord(a, b, seen);
}

bool Equal(const Value& a, const Value& b) {
    Seen seen;
    return EqualValue(a, b, seen);
}

}  // namespace engine::serialize
