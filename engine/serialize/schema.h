#pragma once
// Which classes a save stream may hold: each class with its members' names and types in declared order.
// The writer checks values against it and the reader accepts nothing else.
#include <string>
#include <vector>

namespace engine::serialize {

enum class MemberKind { Bool, Int32, String, Record, RecordArray };

struct MemberType {
    MemberKind kind = MemberKind::Int32;
    std::string className;  // the record class, or the array's element class

    static MemberType Bool() { return {MemberKind::Bool, {}}; }
    static MemberType Int32() { return {MemberKind::Int32, {}}; }
    static MemberType String() { return {MemberKind::String, {}}; }
    static MemberType Of(std::string cls) { return {MemberKind::Record, std::move(cls)}; }
    static MemberType ArrayOf(std::string cls) { return {MemberKind::RecordArray, std::move(cls)}; }
    bool operator==(const MemberType&) const = default;
};

struct MemberSchema {
    std::string name;
    MemberType type;
};

struct ClassSchema {
    std::string name;
    std::vector<MemberSchema> members;
};

struct Schema {
    std::string libraryName;
    std::string rootClass;
    std::vector<ClassSchema> classes;
    // Deepest chain of nested records (and arrays) the reader follows.
    int maxDepth = 64;

    const ClassSchema* Find(const std::string& name) const;
    // Whether a class can reach itself through its members; when none can, the reader rejects any cycle.
    bool IsRecursive() const;
    // Empty when every referenced class is declared and the root exists; else what is wrong.
    std::string Check() const;
};

}  // namespace engine::serialize
