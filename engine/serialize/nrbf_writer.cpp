/*
 * Writes a graph of records as one stream, in two stages joined by WriteNrbf. Validator walks the
 * graph depth first and returns the first mismatch with the schema. Emitter runs only when there
 * is none, and so takes classes, field counts and value types as given. It works breadth first: a
 * field holding a record or array becomes a reference with an id, and the object itself waits in
 * queue_ for its turn, while strings are written in place. Apart from the root, strings, records
 * and arrays draw their ids from one counter.
 */
#include "engine/serialize/nrbf_writer.h"

#include <deque>
#include <map>
#include <set>
#include <variant>

#include "engine/serialize/nrbf_format.h"

namespace engine::serialize {
namespace {

using namespace nrbf;

constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;

// Checks the graph against the schema before anything is written.
class Validator {
public:
    explicit Validator(const Schema& s) : s_(s) {}

    std::string Run(const RecordPtr& root) {
        if (std::string e = s_.Check(); !e.empty()) return "schema: " + e;
        if (!root) return "the root is null";
        if (root->className != s_.rootClass)
            return "the root is a " + root->className + ", not a " + s_.rootClass;
        Visit(*root, root->className, 0);
        return error_;
    }

private:
    void Fail(const std::string& e) {
        // Keeps the first failure; the loops stop once it is set, and a later message would only
        // hide the cause.
        if (error_.empty()) error_ = e;
    }

    // onPath_ holds the records and arrays from the root down to the current one, so meeting one
    // again means a cycle. On false nothing was added, so callers leave without erasing.
    bool Enter(const void* p, const std::string& where, int depth) {
        if (depth > s_.maxDepth) {
            Fail(where + ": nested deeper than " + std::to_string(s_.maxDepth));
            return false;
        }
        if (!onPath_.insert(p).second) {
            Fail(where + ": refers back to a record that contains it");
            return false;
        }
        return true;
    }

    void Visit(const Record& r, const std::string& where, int depth) {
        // A record shared by many holders is checked once; depth still counts from its deepest holder
        // only as far as checked, which the reader bounds again.
        if (!error_.empty() || done_.count(&r)) return;
        if (!Enter(&r, where, depth)) return;
        const ClassSchema* cls = s_.Find(r.className);
        if (!cls) {
            Fail(where + ": class \"" + r.className + "\" is not in the schema");
        } else if (r.fields.size() != cls->members.size()) {
            Fail(where + ": has " + std::to_string(r.fields.size()) + " fields, " + cls->name + " declares " +
                 std::to_string(cls->members.size()));
        } else {
            for (size_t i = 0; i < cls->members.size() && error_.empty(); ++i) {
                const MemberSchema& m = cls->members[i];
                // The size test above makes r.fields[i] valid. Fields are matched by position and
                // then by name, so the right fields in a different order fail.
                const auto& [name, v] = r.fields[i];
                // The path grows as the walk goes down, for example
                // GameData.m_EpisodeData[0].m_LevelData[3].Unlock.
                std::string at = where + "." + m.name;
                if (name != m.name) {
                    Fail(at + ": field " + std::to_string(i) + " is named \"" + name + "\"");
                    break;
                }
                CheckValue(m.type, v, at, depth);
            }
        }
        // The record leaves the path but is remembered as done, so a second holder may share it
        // without that looking like a cycle.
        onPath_.erase(&r);
        done_.insert(&r);
    }

    // Records and arrays may be null, either as monostate or as an empty pointer, and a string may
    // be monostate. Bool and Int32 need a real value, since they are written without a tag byte
    // that could mark a null.
    void CheckValue(const MemberType& t, const Value& v, const std::string& at, int depth) {
        const bool isNull = std::holds_alternative<std::monostate>(v);
        switch (t.kind) {
        case MemberKind::Bool:
            if (!std::holds_alternative<bool>(v)) Fail(at + ": expected a bool");
            break;
        case MemberKind::Int32:
            if (!std::holds_alternative<int32_t>(v)) Fail(at + ": expected an int");
            break;
        case MemberKind::String:
            if (!isNull && !std::holds_alternative<std::string>(v)) Fail(at + ": expected a string");
            break;
        case MemberKind::Record: {
            if (isNull) break;
            auto* p = std::get_if<RecordPtr>(&v);
            if (!p) {
                Fail(at + ": expected a " + t.className);
            } else if (*p) {
                if ((*p)->className != t.className) Fail(at + ": holds a " + (*p)->className + ", not a " + t.className);
                else Visit(**p, at, depth + 1);
            }
            break;
        }
        case MemberKind::RecordArray: {
            if (isNull) break;
            auto* p = std::get_if<RecordArrayPtr>(&v);
            if (!p) {
                Fail(at + ": expected an array of " + t.className);
                break;
            }
            if (!*p) break;
            const RecordArray& a = **p;
            if (a.elementClass != t.className) {
                Fail(at + ": is an array of " + a.elementClass + ", not of " + t.className);
                break;
            }
            // An array counts as a level of its own, so its items sit at depth + 2, the same count
            // the reader makes.
            if (!Enter(&a, at, depth + 1)) break;
            for (size_t i = 0; i < a.items.size() && error_.empty(); ++i) {
                const RecordPtr& item = a.items[i];
                std::string ai = at + "[" + std::to_string(i) + "]";
                if (!item) continue;
                if (item->className != t.className) Fail(ai + ": holds a " + item->className);
                else Visit(*item, ai, depth + 2);
            }
            onPath_.erase(&a);
            break;
        }
        }
    }

    const Schema& s_;
    std::set<const void*> onPath_, done_;
    std::string error_;
};

class Emitter {
public:
    explicit Emitter(const Schema& s) : s_(s) {}

    std::vector<uint8_t> Run(const RecordPtr& root) {
        U8(kSerializedStreamHeader);
        I32(kRootId);
        I32(kHeaderId);
        I32(kMajorVersion);
        I32(kMinorVersion);
        U8(kBinaryLibrary);
        I32(kLibraryId);
        Lps(s_.libraryName);
        // The root's id is entered by hand, because RefId would give it 3 from next_.
        ids_[root.get()] = kRootId;
        queue_.push_back({root, nullptr, kRootId});
        while (!queue_.empty()) {
            // Copied out first: pop_front destroys the element, and writing may add to the queue.
            Pending p = queue_.front();
            queue_.pop_front();
            if (p.record) WriteRecord(*p.record, p.id);
            else WriteArray(*p.array, p.id);
        }
        U8(kMessageEnd);
        // out_ is a member, so without the move it would be copied. This leaves the emitter spent
        // after one run.
        return std::move(out_);
    }

private:
    struct Pending {
        RecordPtr record;
        RecordArrayPtr array;
        int32_t id;
    };

    void U8(uint8_t v) { out_.push_back(v); }
    void I32(int32_t v) {
        auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(u >> (8 * i)));
    }
    // Length-prefixed string: the byte length in 7-bit groups, low group first, then the UTF-8 bytes.
    void Lps(const std::string& s) {
        // 300 is written as AC 02: 300 & 0x7f = 0x2c with the high bit set because more follows,
        // then 300 >> 7 = 2. An empty string still gets its one zero byte, because the loop tests
        // at the end.
        auto n = static_cast<uint32_t>(s.size());
        do {
            uint8_t b = n & 0x7f;
            n >>= 7;
            U8(n ? (b | 0x80) : b);
        } while (n);
        out_.insert(out_.end(), s.begin(), s.end());
    }

    // Exactly one of r and a is set. The address is the key, so an object with several holders
    // keeps one id and is queued once. Queueing it at the moment the id is given ensures that each
    // referenced object gets written.
    int32_t RefId(const RecordPtr& r, const RecordArrayPtr& a) {
        const void* key = r ? static_cast<const void*>(r.get()) : static_cast<const void*>(a.get());
        auto it = ids_.find(key);
        if (it != ids_.end()) return it->second;
        int32_t id = next_++;
        ids_[key] = id;
        queue_.push_back({r, a, id});
        return id;
    }

    void TypeInfo(const MemberType& t) {
        switch (t.kind) {
        case MemberKind::Bool:
        case MemberKind::Int32: U8(kPrimitive); break;
        case MemberKind::String: U8(kString); break;
        case MemberKind::Record:
        case MemberKind::RecordArray: U8(kClass); break;
        }
    }
    void AdditionalInfo(const MemberType& t) {
        switch (t.kind) {
        case MemberKind::Bool: U8(kBoolean); break;
        case MemberKind::Int32: U8(kInt32); break;
        case MemberKind::String: break;
        case MemberKind::Record:
            Lps(t.className);
            I32(kLibraryId);
            break;
        case MemberKind::RecordArray:
            Lps(t.className + "[]");
            I32(kLibraryId);
            break;
        }
    }

    void WriteRecord(const Record& r, int32_t id) {
        const ClassSchema& cls = *s_.Find(r.className);
        // The first record of a class carries the names and types, later ones only the first one's
        // id. Of ten LevelData records, one describes the class and nine point to it.
        auto meta = metadata_.find(cls.name);
        if (meta != metadata_.end()) {
            U8(kClassWithId);
            I32(id);
            I32(meta->second);
        } else {
            metadata_[cls.name] = id;
            U8(kClassWithMembersAndTypes);
            I32(id);
            Lps(cls.name);
            I32(static_cast<int32_t>(cls.members.size()));
            for (auto& m : cls.members) Lps(m.name);
            // Kinds for all members come before any of the extra data, the order in which the
            // reader takes them.
            for (auto& m : cls.members) TypeInfo(m.type);
            for (auto& m : cls.members) AdditionalInfo(m.type);
            I32(kLibraryId);
        }
        for (size_t i = 0; i < cls.members.size(); ++i) WriteValue(cls.members[i].type, r.fields[i].second);
    }

    void WriteValue(const MemberType& t, const Value& v) {
        if (std::holds_alternative<std::monostate>(v)) {
            U8(kObjectNull);
            return;
        }
        switch (t.kind) {
        case MemberKind::Bool: U8(std::get<bool>(v) ? 1 : 0); break;
        case MemberKind::Int32: I32(std::get<int32_t>(v)); break;
        case MemberKind::String:
            // The id is not kept, so equal strings are written out each time. It still has to come
            // from next_, as the reader refuses an id used twice.
            U8(kBinaryObjectString);
            I32(next_++);
            Lps(std::get<std::string>(v));
            break;
        case MemberKind::Record:
        case MemberKind::RecordArray: {
            RecordPtr r = t.kind == MemberKind::Record ? std::get<RecordPtr>(v) : nullptr;
            RecordArrayPtr a = t.kind == MemberKind::RecordArray ? std::get<RecordArrayPtr>(v) : nullptr;
            if (!r && !a) {
                U8(kObjectNull);
                break;
            }
            U8(kMemberReference);
            I32(RefId(r, a));
            break;
        }
        }
    }

    void WriteArray(const RecordArray& a, int32_t id) {
        U8(kBinaryArray);
        I32(id);
        U8(kSingle);
        I32(1);  // rank
        I32(static_cast<int32_t>(a.items.size()));
        U8(kClass);
        Lps(a.elementClass);
        I32(kLibraryId);
        for (size_t i = 0; i < a.items.size();) {
            if (a.items[i]) {
                U8(kMemberReference);
                I32(RefId(a.items[i], nullptr));
                ++i;
                continue;
            }
            size_t run = 0;
            while (i + run < a.items.size() && !a.items[i + run]) ++run;
            // Picks the shortest form: one byte for a single null, two for a run of 2 to 255, and
            // five from 256 on, where the length no longer fits in a byte.
            if (run == 1) {
                U8(kObjectNull);
            } else if (run < 256) {
                U8(kObjectNullMultiple256);
                U8(static_cast<uint8_t>(run));
            } else {
                U8(kObjectNullMultiple);
                I32(static_cast<int32_t>(run));
            }
            i += run;
        }
    }

    const Schema& s_;
    std::vector<uint8_t> out_;
    std::map<const void*, int32_t> ids_;
    std::map<std::string, int32_t> metadata_;
    std::deque<Pending> queue_;
    // 1 and 2 are taken by the root and the library.
    int32_t next_ = 3;
};

}  // namespace

WriteResult WriteNrbf(const Schema& schema, const RecordPtr& root) {
    WriteResult r;
    r.error = Validator(schema).Run(root);
    if (r.error.empty()) r.bytes = Emitter(schema).Run(root);
    return r;
}

}  // namespace engine::serialize
