/*
 * Gives names to the one-byte tags and header numbers that the reader compares against and the
 * writer emits. The values go into the stream as they stand, so changing one makes existing
 * streams unreadable.
 */
#pragma once
// Record and type tags of the .NET remoting binary format (MS-NRBF), the subset plain class graphs use.
#include <cstdint>

namespace engine::serialize::nrbf {

enum RecordType : uint8_t {
    kSerializedStreamHeader = 0,
    kClassWithId = 1,
    kSystemClassWithMembers = 2,
    kClassWithMembers = 3,
    kSystemClassWithMembersAndTypes = 4,
    kClassWithMembersAndTypes = 5,
    kBinaryObjectString = 6,
    kBinaryArray = 7,
    kMemberPrimitiveTyped = 8,
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kBinaryLibrary = 12,
    kObjectNullMultiple256 = 13,
    kObjectNullMultiple = 14,
    kArraySinglePrimitive = 15,
    kArraySingleObject = 16,
    kArraySingleString = 17,
};

enum BinaryType : uint8_t {
    kPrimitive = 0,
    kString = 1,
    kObject = 2,
    kSystemClass = 3,
    kClass = 4,
    kObjectArray = 5,
    kStringArray = 6,
    kPrimitiveArray = 7,
};

// The gap between the values belongs to the format. These two are the primitives the reader
// accepts and the writer emits.
enum PrimitiveType : uint8_t {
    kBoolean = 1,
    kInt32 = 8,
};

enum BinaryArrayType : uint8_t { kSingle = 0 };

inline constexpr int32_t kHeaderId = -1;
inline constexpr int32_t kMajorVersion = 1;
inline constexpr int32_t kMinorVersion = 0;

}  // namespace engine::serialize::nrbf
