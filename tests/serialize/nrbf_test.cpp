/*
 * Checks the NRBF writer and reader against a stream assembled by hand and against each other.
 * BoxSchema names the allowed classes, SmallBox builds a graph for it, and SmallBoxBytes spells
 * out the same graph as records. Comparing both directions with those bytes catches a mistake that
 * writer and reader share, which a round trip alone would hide. The remaining tests send other
 * graphs through both, or hand the writer graphs it must refuse.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/serialize/game_data_schema.h"
#include "engine/serialize/nrbf_reader.h"
#include "engine/serialize/nrbf_writer.h"
#include "stream_builder.h"

using namespace engine::serialize;

namespace {

// A small graph that uses every record kind the writer emits.
Schema BoxSchema() {
    using T = MemberType;
    Schema s;
    s.libraryName = "L";
    s.rootClass = "Box";
    s.classes = {{"Box",
                  {{"Label", T::String()},
                   {"Count", T::Int32()},
                   {"Open", T::Bool()},
                   {"Inner", T::Of("Item")},
                   {"Items", T::ArrayOf("Item")}}},
                 {"Item", {{"N", T::Int32()}}}};
    return s;
}

// Makes a new record on each call, so an Item is shared only when the same pointer is stored
// twice.
RecordPtr Item(int n) {
    auto r = MakeRecord("Item");
    r->Set("N", n);
    return r;
}

RecordPtr SmallBox() {
    // Elements 1 to 3 stay null, which the expected stream stores as one run.
    auto items = MakeArray("Item", 4);
    items->items[0] = Item(2);
    auto box = MakeRecord("Box");
    box->Set("Label", std::string("hi")).Set("Count", 7).Set("Open", true).Set("Inner", Item(1)).Set("Items", items);
    return box;
}

// The expected stream of SmallBox, record by record.
Bytes SmallBoxBytes() {
    // Ids count up as things are first met: Box is 1, the library 2, the label 3, the Inner item
    // 4, the array 5 and its element 6. Members that hold objects store references, and those
    // objects follow later, so Box is complete before item 4 begins.
    Bytes e;
    e.header(1).library(2, "L");
    // Box, object 1: class with members and types
    e.u8(5).i32(1).lps("Box").i32(5).lps("Label").lps("Count").lps("Open").lps("Inner").lps("Items");
    e.u8(1).u8(0).u8(0).u8(4).u8(4);                       // String, Primitive, Primitive, Class, Class
    e.u8(8).u8(1).lps("Item").i32(2).lps("Item[]").i32(2);  // Int32, Boolean, class infos
    e.i32(2);                                               // library
    e.u8(6).i32(3).lps("hi");                               // Label: object string 3
    e.i32(7);                                               // Count
    e.u8(1);                                                // Open
    e.u8(9).i32(4);                                         // Inner: reference to 4
    e.u8(9).i32(5);                                         // Items: reference to 5
    // Item 4
    e.u8(5).i32(4).lps("Item").i32(1).lps("N").u8(0).u8(8).i32(2).i32(1);
    // array 5: single, rank 1, length 4, of class Item
    e.u8(7).i32(5).u8(0).i32(1).i32(4).u8(4).lps("Item").i32(2);
    e.u8(9).i32(6);   // element 0: reference to 6
    e.u8(13).u8(3);   // elements 1..3: three nulls
    e.u8(1).i32(6).i32(4).i32(2);  // Item 6 reuses the metadata of object 4
    e.end();
    return e;
}

ReadResult Read(const Schema& s, const std::vector<uint8_t>& b) { return ReadNrbf(s, b.data(), b.size()); }

}  // namespace

TEST(Nrbf, WriterMatchesTheRecordLayoutsByteForByte) {
    WriteResult w = WriteNrbf(BoxSchema(), SmallBox());
    ASSERT_TRUE(w.ok()) << w.error;
    EXPECT_EQ(w.bytes, SmallBoxBytes().b);
}

TEST(Nrbf, HandAssembledStreamReadsBack) {
    ReadResult r = Read(BoxSchema(), SmallBoxBytes().b);
    ASSERT_TRUE(r.ok()) << r.error;
    // Equal has to go by contents, since the two graphs are separate objects.
    EXPECT_TRUE(Equal(*r.root, *SmallBox()));
}

TEST(Nrbf, GameDataDefaultsRoundTrip) {
    auto data = MakeDefaultGameData();
    WriteResult w = WriteNrbf(GameDataSchema(), data);
    ASSERT_TRUE(w.ok()) << w.error;
    ReadResult r = Read(GameDataSchema(), w.bytes);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(Equal(*r.root, *data));
    auto levels = r.root->GetArray("m_EpisodeData")->items.at(0)->GetArray("m_LevelData");
    // The size is asserted first because element 9 is read next.
    ASSERT_EQ(levels->items.size(), 10u);
    EXPECT_EQ(levels->items[9]->GetString("LevelSceneName"), "Level10");
    EXPECT_TRUE(levels->items[0]->GetBool("Unlock"));
    EXPECT_FALSE(levels->items[1]->GetBool("Unlock"));
}

TEST(Nrbf, RoundTripKeepsNullsSharedRecordsAndLongNullRuns) {
    auto shared = Item(5);
    // The 298 nulls between the two ends are more than the 255 a one-byte run count can hold.
    auto items = MakeArray("Item", 300);
    items->items[0] = shared;
    items->items[299] = shared;
    auto box = MakeRecord("Box");
    box->Set("Label", std::monostate{}).Set("Count", -1).Set("Open", false).Set("Inner", shared).Set("Items", items);
    Schema s = BoxSchema();
    WriteResult w = WriteNrbf(s, box);
    ASSERT_TRUE(w.ok()) << w.error;
    ReadResult r = Read(s, w.bytes);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(Equal(*r.root, *box));
    // The same pointer in both places shows that the shared record came back as one object, not as
    // two equal copies.
    EXPECT_EQ(r.root->GetRecord("Inner"), r.root->GetArray("Items")->items[299]);
}

TEST(Nrbf, WriterRefusesValuesOutsideTheSchema) {
    struct Case {
        const char* name;
        std::function<void(Record&)> spoil;
    };
    // Evil is not in the schema at all, while Box is known but does not belong in Inner; both must
    // be refused.
    const Case cases[] = {
        {"wrong field type", [](Record& b) { b.Set("Count", std::string("seven")); }},
        {"foreign class", [](Record& b) { b.Set("Inner", MakeRecord("Evil")); }},
        {"extra field", [](Record& b) { b.Set("Extra", 1); }},
        {"array of another class", [](Record& b) { b.Set("Items", MakeArray("Box", 1)); }},
        {"record of another class", [](Record& b) { b.Set("Inner", MakeRecord("Box")); }},
        {"field missing", [](Record& b) { b.fields.pop_back(); }},
    };
    for (const Case& c : cases) {
        // Each case spoils a fresh valid box, so a refusal comes from that one change.
        auto box = SmallBox();
        c.spoil(*box);
        EXPECT_FALSE(WriteNrbf(BoxSchema(), box).ok()) << c.name;
    }
}

TEST(Nrbf, WriterRefusesACycle) {
    using T = MemberType;
    Schema s;
    s.libraryName = "L";
    s.rootClass = "Node";
    s.classes = {{"Node", {{"Next", T::Of("Node")}}}};
    auto a = MakeRecord("Node");
    auto b = MakeRecord("Node");
    a->Set("Next", b);
    b->Set("Next", a);
    // Sharing a record is allowed, as the round trip above shows; a path that leads back to its
    // own start is not.
    EXPECT_FALSE(WriteNrbf(s, a).ok());
    b->Set("Next", std::monostate{});  // break it so the records are freed
}
