/*
 * Turns a byte stream into a graph of records, or into an error. Run walks the records in one
 * forward pass: ClassRecord, MemberValue and Array call one another for objects nested in place,
 * while references are only noted as fixups, because their target may come later. After the end
 * record, CheckGraph tests the references and the shape of the whole graph, and only then does
 * Link fill the noted slots. That order matters, since Link relies on targets CheckGraph has found
 * and matched. Failures travel as exceptions, which ReadNrbf turns into error text.
 */
#include "engine/serialize/nrbf_reader.h"

#include <algorithm>
#include <map>
#include <set>
#include <variant>
#include <vector>

#include "engine/serialize/nrbf_format.h"

namespace engine::serialize {
namespace {

using namespace nrbf;

// Not derived from std::exception, so ReadNrbf needs a handler for it beside the one for library
// exceptions such as a failed allocation.
struct Failure {
    std::string message;
};

// Decodes each code point rather than only checking byte patterns, because overlong forms and
// surrogates are made of well-formed bytes. C3 A9 gives 3 << 6 | 0x29 = 0xe9 and passes; C0 80
// gives 0, below the 0x80 that a two-byte form must reach, and is refused.
bool ValidUtf8(const std::string& s) {
    static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t extra;
        uint32_t cp;
        if (c < 0x80) extra = 0, cp = c;
        else if ((c >> 5) == 0x6) extra = 1, cp = c & 0x1f;
        else if ((c >> 4) == 0xe) extra = 2, cp = c & 0x0f;
        else if ((c >> 3) == 0x1e) extra = 3, cp = c & 0x07;
        else return false;
        if (s.size() - i <= extra) return false;
        for (size_t k = 1; k <= extra; ++k) {
            auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3f);
        }
        if (cp < kMin[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        i += extra + 1;
    }
    return true;
}

class Reader {
public:
    Reader(const Schema& s, const uint8_t* d, size_t n) : s_(s), d_(d), n_(n) {}

    RecordPtr Run() {
        // A schema that fails its own check is reported before a byte is read, since the lookups
        // and member walks below take its class list as given.
        if (std::string e = s_.Check(); !e.empty()) throw Failure{"schema: " + e};
        if (U8() != kSerializedStreamHeader) Fail(0, "not a serialized stream (no header record)");
        const int32_t rootId = I32();
        const int32_t headerId = I32();
        const int32_t major = I32();
        const int32_t minor = I32();
        (void)headerId;
        if (major != kMajorVersion || minor != kMinorVersion)
            Fail(1, "unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
        for (;;) {
            const size_t at = pos_;
            const uint8_t type = U8();
            // Tested outside the switch, where break leaves the loop; inside it, break would only
            // end the case.
            if (type == kMessageEnd) break;
            switch (type) {
            case kBinaryLibrary: Library(); break;
            case kClassWithMembersAndTypes:
            // Top-level objects have no holder, so they start at depth 0 with no expected class.
            // They join the graph only when a reference names their id, or as the root.
            case kClassWithId: ClassRecord(type, at, nullptr, 0); break;
            case kBinaryArray: Array(at, nullptr, 0); break;
            case kBinaryObjectString: StringRecord(); break;
            default: Fail(at, "unexpected record type " + std::to_string(type));
            }
        }
        if (pos_ != n_) Fail(pos_, std::to_string(n_ - pos_) + " bytes after the end record");
        CheckGraph(rootId);
        Link();
        auto it = objects_.find(rootId);
        auto* root = std::get_if<RecordPtr>(&it->second);
        if (!root || (*root)->className != s_.rootClass) Fail(0, "the root object is not a " + s_.rootClass);
        return *root;
    }

private:
    using Entity = std::variant<RecordPtr, RecordArrayPtr, std::string>;

    // A reference to be filled once every object has been read.
    struct Fixup {
        size_t at;
        int32_t holder;
        int32_t target;
        MemberType expected;  // Record: a record of className; RecordArray: an array of it; String
        RecordPtr record;     // the holder's field ...
        // Index into record->fields or into array->items, depending on which of the two pointers
        // is set.
        size_t field = 0;
        RecordArrayPtr array;  // ... or an array slot
    };

    [[noreturn]] void Fail(size_t at, const std::string& what) {
        throw Failure{"offset " + std::to_string(at) + ": " + what};
    }
    size_t Remaining() const { return n_ - pos_; }
    // Compares with what remains instead of adding k to pos_, so no sum can overflow. pos_ stays
    // at or below n_ because reads check before they advance, and that keeps Remaining from
    // wrapping.
    void Need(size_t k, const char* what) {
        if (Remaining() < k) Fail(pos_, std::string("truncated: ") + what + " runs past the end");
    }
    uint8_t U8() {
        Need(1, "a record");
        return d_[pos_++];
    }
    int32_t I32() {
        Need(4, "a number");
        // Low byte first whatever the host's order; the casts keep the shift by 24 unsigned. 0A 00
        // 00 00 reads as 10 and FF FF FF FF as -1.
        uint32_t v = uint32_t(d_[pos_]) | uint32_t(d_[pos_ + 1]) << 8 | uint32_t(d_[pos_ + 2]) << 16 |
                     uint32_t(d_[pos_ + 3]) << 24;
        pos_ += 4;
        return static_cast<int32_t>(v);
    }
    // A count that must fit in what remains, at least minBytes per item.
    int32_t Count(const char* what, size_t minBytes) {
        const size_t at = pos_;
        int32_t c = I32();
        if (c < 0) Fail(at, std::string("negative ") + what);
        if (static_cast<uint64_t>(c) * minBytes > Remaining())
            Fail(at, std::string(what) + " " + std::to_string(c) + " is larger than the file");
        return c;
    }
    // Reads a length in 7-bit groups, low group first, then that many bytes. AC 02 gives 0x2c + (2
    // << 7) = 300. The fifth byte may fill only bits 28 to 30, so the mask 0xf8 holds the length
    // below 2^31 and also refuses a sixth byte.
    std::string Lps() {
        const size_t at = pos_;
        uint32_t len = 0;
        for (int i = 0;; ++i) {
            if (i == 5) Fail(at, "string length takes more than five bytes");
            uint8_t b = U8();
            if (i == 4 && (b & 0xf8)) Fail(at, "string length out of range");
            len |= uint32_t(b & 0x7f) << (7 * i);
            if (!(b & 0x80)) break;
        }
        if (len > Remaining()) Fail(at, "string length " + std::to_string(len) + " runs past the end");
        std::string s(reinterpret_cast<const char*>(d_ + pos_), len);
        pos_ += len;
        if (!ValidUtf8(s)) Fail(at, "string is not valid UTF-8");
        return s;
    }
    // Hands back an unused id without claiming it. The caller must add the object to objects_
    // before reading anything nested, or a nested object could take the same id.
    int32_t NewId(size_t at) {
        int32_t id = I32();
        if (id == 0) Fail(at, "object id 0");
        if (objects_.count(id)) Fail(at, "object id " + std::to_string(id) + " used twice");
        return id;
    }
    // Bounds the recursion through ClassRecord, MemberValue and Array, and with it the call stack.
    // Chains made through references are measured later, in CheckGraph.
    void Depth(size_t at, int depth) {
        if (depth > s_.maxDepth) Fail(at, "nested deeper than " + std::to_string(s_.maxDepth));
    }

    void Library() {
        const size_t at = pos_;
        int32_t id = I32();
        Lps();  // the library name is informational; class names decide
        if (!libraries_.insert(id).second) Fail(at, "library id " + std::to_string(id) + " declared twice");
    }

    void StringRecord() {
        const size_t at = pos_;
        int32_t id = NewId(at);
        objects_[id] = Lps();
    }

    // Consumes the extra type data that belongs to a kind byte, so it must run for the members in
    // order even though its result equals m.type. A string has no extra data, a primitive has one
    // byte, and a class has a name and a library id; the name "LevelData[]" becomes an array of
    // LevelData.
    MemberType ReadMemberType(uint8_t binaryType, size_t at, const MemberSchema& m, const ClassSchema& cls) {
        MemberType t;
        switch (binaryType) {
        case kPrimitive: {
            uint8_t p = U8();
            if (p == kBoolean) t = MemberType::Bool();
            else if (p == kInt32) t = MemberType::Int32();
            else Fail(at, cls.name + "." + m.name + ": primitive type " + std::to_string(p) + " is not allowed");
            break;
        }
        case kString: t = MemberType::String(); break;
        case kClass: {
            std::string name = Lps();
            int32_t lib = I32();
            if (!libraries_.count(lib)) Fail(at, cls.name + "." + m.name + ": unknown library " + std::to_string(lib));
            if (name.size() > 2 && name.compare(name.size() - 2, 2, "[]") == 0)
                t = MemberType::ArrayOf(name.substr(0, name.size() - 2));
            else t = MemberType::Of(name);
            break;
        }
        default:
            Fail(at, cls.name + "." + m.name + ": member kind " + std::to_string(binaryType) + " is not allowed");
        }
        if (!(t == m.type)) Fail(at, cls.name + "." + m.name + ": member type differs from the declared one");
        return t;
    }

    // A class record (with members and types, or reusing earlier metadata by id) and its member values.
    RecordPtr ClassRecord(uint8_t type, size_t at, const std::string* expected, int depth) {
        Depth(at, depth);
        int32_t id = NewId(at);
        const ClassSchema* cls = nullptr;
        if (type == kClassWithId) {
            int32_t meta = I32();
            auto it = metadata_.find(meta);
            if (it == metadata_.end()) Fail(at, "class record refers to unknown metadata " + std::to_string(meta));
            cls = it->second;
        } else {
            std::string name = Lps();
            cls = s_.Find(name);
            if (!cls) Fail(at, "class \"" + name + "\" is not allowed");
            int32_t count = Count("member count", 1);
            if (static_cast<size_t>(count) != cls->members.size())
                Fail(at, name + " has " + std::to_string(count) + " members, expected " +
                             std::to_string(cls->members.size()));
            for (auto& m : cls->members) {
                size_t mat = pos_;
                std::string mn = Lps();
                if (mn != m.name) Fail(mat, name + ": member \"" + mn + "\" where \"" + m.name + "\" was expected");
            }
            std::vector<uint8_t> kinds(cls->members.size());
            for (auto& k : kinds) k = U8();
            // The stream lists the kind bytes of all members first and their extra data after
            // that, so this cannot be merged with the loop above.
            for (size_t i = 0; i < kinds.size(); ++i) ReadMemberType(kinds[i], pos_, cls->members[i], *cls);
            int32_t lib = I32();
            if (!libraries_.count(lib)) Fail(at, name + ": unknown library " + std::to_string(lib));
            // Registered before the member values are read, so that a record of the same class
            // nested in this one can already refer to it.
            metadata_[id] = cls;
        }
        if (expected && cls->name != *expected) Fail(at, "a " + cls->name + " where a " + *expected + " belongs");
        auto rec = MakeRecord(cls->name);
        // Entered while still unfilled: this claims the id, and lets a reference from inside the
        // record be found and then rejected as a cycle.
        objects_[id] = rec;
        rec->fields.reserve(cls->members.size());
        for (auto& m : cls->members) {
            rec->fields.emplace_back(m.name, std::monostate{});
            MemberValue(m.type, id, rec, rec->fields.size() - 1, depth);
        }
        // Set after the members, because nested records overwrite lastId_. The caller reads it
        // right away to note the edge to this object.
        lastId_ = id;
        return rec;
    }

    void MemberValue(const MemberType& t, int32_t holder, const RecordPtr& rec, size_t field, int depth) {
        // Stays valid through the nested calls below, as those add fields to other records only.
        Value& out = rec->fields[field].second;
        if (t.kind == MemberKind::Bool) {
            size_t at = pos_;
            uint8_t b = U8();
            if (b > 1) Fail(at, "bool value " + std::to_string(b));
            out = b == 1;
            return;
        }
        if (t.kind == MemberKind::Int32) {
            out = I32();
            return;
        }
        // Goes round again only for library records, which may stand before the actual value. A
        // break from the switch means the record does not suit t and ends in the Fail below; a
        // null leaves the field at monostate.
        for (;;) {
            const size_t at = pos_;
            const uint8_t type = U8();
            switch (type) {
            case kObjectNull: return;
            case kBinaryLibrary: Library(); continue;
            case kMemberReference:
                // The field stays at monostate until Link, since the target may not have been read
                // yet.
                fixups_.push_back({at, holder, I32(), t, rec, field, nullptr});
                return;
            case kBinaryObjectString:
                if (t.kind != MemberKind::String) break;
                {
                    int32_t id = NewId(at);
                    std::string s = Lps();
                    objects_[id] = s;
                    out = std::move(s);
                }
                return;
            case kClassWithMembersAndTypes:
            case kClassWithId:
                if (t.kind != MemberKind::Record) break;
                out = ClassRecord(type, at, &t.className, depth + 1);
                edges_.emplace_back(holder, LastId());
                return;
            case kBinaryArray:
                if (t.kind != MemberKind::RecordArray) break;
                out = Array(at, &t.className, depth + 1);
                edges_.emplace_back(holder, LastId());
                return;
            default: break;
            }
            Fail(at, "record type " + std::to_string(type) + " cannot hold a member of this type");
        }
    }

    int32_t LastId() const { return lastId_; }

    RecordArrayPtr Array(size_t at, const std::string* expected, int depth) {
        Depth(at, depth);
        int32_t id = NewId(at);
        uint8_t shape = U8();
        if (shape != kSingle) Fail(at, "only single-dimension arrays are allowed");
        int32_t rank = I32();
        if (rank != 1) Fail(at, "array rank " + std::to_string(rank));
        // Slots with a value cost at least a byte each; runs of nulls cost almost nothing, so empty slots
        // come out of one budget for the whole stream instead of letting a few bytes claim billions.
        const size_t lat = pos_;
        int32_t length = I32();
        if (length < 0) Fail(lat, "negative array length");
        // slotBudget_ shrinks with each array, while the other bound is worked out afresh. A
        // 100-byte stream starts with 65636 slots; after an array of 65000 only 636 are left, so a
        // further one of 1000 is refused.
        if (static_cast<uint64_t>(length) > std::min<uint64_t>(slotBudget_, Remaining() + kEmptySlotBudget))
            Fail(lat, "array length " + std::to_string(length) + " is larger than the file allows");
        slotBudget_ -= static_cast<uint64_t>(length);
        if (U8() != kClass) Fail(at, "only arrays of records are allowed");
        std::string cls = Lps();
        int32_t lib = I32();
        if (!libraries_.count(lib)) Fail(at, "array of unknown library " + std::to_string(lib));
        if (!s_.Find(cls)) Fail(at, "array of class \"" + cls + "\" is not allowed");
        if (expected && cls != *expected) Fail(at, "an array of " + cls + " where one of " + *expected + " belongs");
        auto arr = MakeArray(cls, static_cast<size_t>(length));
        objects_[id] = arr;
        // i advances by the slots an element record covers: one for a null, a reference or a
        // nested record, the run length for a null run, and none for a library record.
        for (size_t i = 0; i < arr->items.size();) {
            const size_t eat = pos_;
            const uint8_t type = U8();
            switch (type) {
            case kObjectNull: ++i; break;
            case kObjectNullMultiple256:
            case kObjectNullMultiple: {
                int64_t run = type == kObjectNullMultiple256 ? U8() : I32();
                // A run of zero is refused as well as one past the end. The subtraction cannot
                // wrap, because i is below the size here.
                if (run < 1 || static_cast<uint64_t>(run) > arr->items.size() - i)
                    Fail(eat, "null run of " + std::to_string(run) + " past the array's end");
                i += static_cast<size_t>(run);
                break;
            }
            case kBinaryLibrary: Library(); break;
            case kMemberReference:
                fixups_.push_back({eat, id, I32(), MemberType::Of(cls), nullptr, 0, arr});
                fixups_.back().field = i++;
                break;
            case kClassWithMembersAndTypes:
            case kClassWithId:
                arr->items[i++] = ClassRecord(type, eat, &cls, depth + 1);
                edges_.emplace_back(id, lastId_);
                break;
            default: Fail(eat, "record type " + std::to_string(type) + " cannot be an array element");
            }
        }
        lastId_ = id;
        return arr;
    }

    // Every reference must land on an object of the expected kind; the whole graph must be acyclic and
    // no chain from the root longer than maxDepth. Checked on ids before any shared pointer is linked,
    // so a hostile stream never builds a cycle of owners.
    void CheckGraph(int32_t rootId) {
        if (!objects_.count(rootId)) Fail(0, "the root object " + std::to_string(rootId) + " is missing");
        for (auto& f : fixups_) {
            auto it = objects_.find(f.target);
            if (it == objects_.end()) Fail(f.at, "reference to missing object " + std::to_string(f.target));
            const Entity& e = it->second;
            bool fits = false;
            switch (f.expected.kind) {
            case MemberKind::String: fits = std::holds_alternative<std::string>(e); break;
            case MemberKind::Record:
                fits = std::holds_alternative<RecordPtr>(e) &&
                       std::get<RecordPtr>(e)->className == f.expected.className;
                break;
            case MemberKind::RecordArray:
                fits = std::holds_alternative<RecordArrayPtr>(e) &&
                       std::get<RecordArrayPtr>(e)->elementClass == f.expected.className;
                break;
            default: break;
            }
            if (!fits) Fail(f.at, "reference to object " + std::to_string(f.target) + " of the wrong kind");
            // Strings hold nothing, so they cannot extend a chain or close a cycle. Edges to
            // nested objects were added while reading; these complete the set.
            if (f.expected.kind != MemberKind::String) edges_.emplace_back(f.holder, f.target);
        }
        // Longest path by depth-first search with an explicit stack (the graph may be large).
        std::map<int32_t, std::vector<int32_t>> out;
        for (auto& [a, b] : edges_) out[a].push_back(b);
        std::map<int32_t, int> state;  // 1 on the path, 2 done
        std::map<int32_t, int> height;
        // Starting from each object also catches cycles and overlong chains that the root does not
        // reach.
        for (auto& [start, ignored] : objects_) {
            if (state[start]) continue;
            std::vector<std::pair<int32_t, size_t>> stack{{start, 0}};
            state[start] = 1;
            while (!stack.empty()) {
                auto& [node, next] = stack.back();
                auto& kids = out[node];
                if (next < kids.size()) {
                    int32_t k = kids[next++];
                    int& st = state[k];
                    if (st == 1) Fail(0, "object " + std::to_string(k) + " contains itself");
                    if (st == 0) {
                        st = 1;
                        // This may move the stack's storage and leave node and next dangling, so
                        // the loop goes round before either is used again.
                        stack.emplace_back(k, 0);
                    }
                    continue;
                }
                // All kids are done here, so their heights are final. A leaf gets 0; a GameData
                // that reaches WeaponSelectionData through WeaponData, an array,
                // WeaponCategoriesData and another array gets 5.
                int h = 0;
                for (int32_t k : kids) h = std::max(h, height[k] + 1);
                height[node] = h;
                if (h > s_.maxDepth) Fail(0, "nested deeper than " + std::to_string(s_.maxDepth));
                state[node] = 2;
                stack.pop_back();
            }
        }
    }

    void Link() {
        for (auto& f : fixups_) {
            const Entity& e = objects_[f.target];
            Value v;
            if (auto* s = std::get_if<std::string>(&e)) v = *s;
            else if (auto* r = std::get_if<RecordPtr>(&e)) v = *r;
            else v = std::get<RecordArrayPtr>(e);
            if (f.array) f.array->items[f.field] = std::get<RecordPtr>(v);
            else f.record->fields[f.field].second = std::move(v);
        }
    }

    const Schema& s_;
    const uint8_t* d_;
    size_t n_;
    size_t pos_ = 0;
    int32_t lastId_ = 0;
    static constexpr uint64_t kEmptySlotBudget = 65536;
    // Uses n_, so it must stay declared after it: members are initialized in declaration order.
    uint64_t slotBudget_ = n_ + kEmptySlotBudget;
    std::set<int32_t> libraries_;
    std::map<int32_t, const ClassSchema*> metadata_;
    std::map<int32_t, Entity> objects_;
    std::vector<Fixup> fixups_;
    std::vector<std::pair<int32_t, int32_t>> edges_;
};

}  // namespace

ReadResult ReadNrbf(const Schema& schema, const uint8_t* data, size_t size) {
    ReadResult r;
    // root is assigned only when Run returns, so a failed read leaves it null.
    try {
        r.root = Reader(schema, data, size).Run();
    } catch (const Failure& f) {
        r.error = f.message;
    } catch (const std::exception& e) {
        r.error = std::string("unreadable: ") + e.what();
    }
    return r;
}

}  // namespace engine::serialize
