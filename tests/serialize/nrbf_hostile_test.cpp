/*
 * Feeds the NRBF reader forged, cut and randomly corrupted streams, and expects a refused one to
 * leave no root object behind. HostileStreams assembles its cases byte by byte, many of them from
 * the shared openings HolderStart and ItemClass. The schema passed to ReadNrbf says which classes,
 * members and depth are allowed, so a stream can be well formed and still be refused. Another test
 * reads correct streams made of the same blocks, and the last two cut and corrupt a default save
 * from WriteNrbf.
 */
#include <gtest/gtest.h>

#include <random>

#include "engine/serialize/game_data_schema.h"
#include "engine/serialize/nrbf_reader.h"
#include "engine/serialize/nrbf_writer.h"
#include "stream_builder.h"

using namespace engine::serialize;

namespace {

Schema ItemSchema() {
    Schema s;
    s.libraryName = "L";
    s.rootClass = "Holder";
    s.classes = {{"Holder", {{"Name", MemberType::String()}, {"Items", MemberType::ArrayOf("Item")}}},
                 {"Item", {{"N", MemberType::Int32()}, {"On", MemberType::Bool()}}}};
    return s;
}

// A Node may hold a Node, so only the depth bound and the cycle check stop hostile chains.
Schema NodeSchema() {
    Schema s;
    s.libraryName = "L";
    s.rootClass = "Node";
    s.classes = {{"Node", {{"Next", MemberType::Of("Node")}}}};
    s.maxDepth = 64;
    return s;
}

// Stops right after the class description of Holder, so the caller must append the values of Name
// and Items in that order, then the end record. The byte 10 in a value's place is a null.
Bytes HolderStart(Bytes b = {}) {
    b.header(1).library(2, "L");
    b.u8(5).i32(1).lps("Holder").i32(2).lps("Name").lps("Items").u8(1).u8(4).lps("Item[]").i32(2).i32(2);
    return b;
}
// Appends an Item with its own class description. The On value is the last byte written, which the
// bad-bool case relies on to overwrite it.
Bytes& ItemClass(Bytes& b, int32_t id, int32_t n = 1) {
    return b.u8(5).i32(id).lps("Item").i32(2).lps("N").lps("On").u8(0).u8(0).u8(8).u8(1).i32(2).i32(n).u8(1);
}

struct Hostile {
    const char* name;
    Schema schema;
    std::vector<uint8_t> bytes;
};

std::vector<Hostile> HostileStreams() {
    std::vector<Hostile> out;
    auto add = [&](const char* name, Schema s, Bytes b) { out.push_back({name, std::move(s), std::move(b.b)}); };

    add("empty file", ItemSchema(), Bytes{});
    add("not a header", ItemSchema(), Bytes{}.u8(5).i32(1));
    add("header only", ItemSchema(), Bytes{}.header());
    add("no end record", ItemSchema(), HolderStart().u8(10).u8(10));
    {
        Bytes b = HolderStart().u8(10).u8(10).end();
        b.u8(0);
        add("bytes after the end", ItemSchema(), b);
    }
    {
        Bytes b;
        b.header().library(2, "L").u8(5).i32(1).lps("Evil").i32(0).i32(2).end();
        add("foreign class name", ItemSchema(), b);
    }
    {
        Bytes b;
        b.header().library(2, "L").u8(5).i32(1).lps("Holder").i32(3).lps("Name").lps("Items").lps("More");
        b.u8(1).u8(4).u8(0).lps("Item[]").i32(2).u8(8).i32(2).u8(10).u8(10).i32(0).end();
        add("extra member", ItemSchema(), b);
    }
    {
        Bytes b;
        b.header().library(2, "L").u8(5).i32(1).lps("Holder").i32(2).lps("Name").lps("Things");
        b.u8(1).u8(4).lps("Item[]").i32(2).i32(2).u8(10).u8(10).end();
        add("renamed member", ItemSchema(), b);
    }
    {
        Bytes b;
        b.header().library(2, "L").u8(5).i32(1).lps("Holder").i32(2).lps("Name").lps("Items");
        b.u8(0).u8(4).u8(8).lps("Item[]").i32(2).i32(2).i32(5).u8(10).end();
        add("member of another type", ItemSchema(), b);
    }
    {
        Bytes b = HolderStart().u8(10).u8(9).i32(3);
        // The array claims 2147483647 elements and none follow. Reserving room on the strength of
        // that number would take gigabytes.
        b.u8(7).i32(3).u8(0).i32(1).i32(0x7fffffff).u8(4).lps("Item").i32(2).end();
        add("huge array length", ItemSchema(), b);
    }
    {
        Bytes b = HolderStart().u8(10).u8(9).i32(3);
        b.u8(7).i32(3).u8(0).i32(1).i32(-4).u8(4).lps("Item").i32(2).end();
        add("negative array length", ItemSchema(), b);
    }
    {
        Bytes b = HolderStart().u8(10).u8(9).i32(3);
        // The run of 2147483647 nulls starts at element 0 of an array of 2, so it has to be
        // checked against the places left.
        b.u8(7).i32(3).u8(0).i32(1).i32(2).u8(4).lps("Item").i32(2).u8(14).i32(0x7fffffff).end();
        add("null run past the array", ItemSchema(), b);
    }
    {
        Bytes b = HolderStart().u8(10).u8(9).i32(3);
        b.u8(7).i32(3).u8(2).i32(2).i32(1).i32(1).u8(4).lps("Item").i32(2).u8(10).end();
        add("two-dimensional array", ItemSchema(), b);
    }
    {
        Bytes b = HolderStart();
        // Lengths are stored seven bits per byte, low bits first: 0x68 + 7 * 128 = 1000, while
        // three characters follow.
        b.u8(6).i32(3).u8(0xe8).u8(0x07).raw({'a', 'b', 'c'});
        add("string length past the end", ItemSchema(), b);
    }
    {
        Bytes b = HolderStart();
        // A 32-bit length fits in five such bytes, yet the fifth still has its top bit set to
        // announce another.
        b.u8(6).i32(3).u8(0xff).u8(0xff).u8(0xff).u8(0xff).u8(0xff).u8(0x01);
        add("string length of six bytes", ItemSchema(), b);
    }
    {
        Bytes b = HolderStart();
        // 0xc3 opens a two-byte character, and 0x28 is not a continuation byte. The rest of the
        // stream is well formed, so the text itself must be checked.
        b.u8(6).i32(3).lps("\xc3\x28").u8(10).end();
        add("invalid UTF-8", ItemSchema(), b);
    }
    add("reference to a missing object", ItemSchema(), HolderStart().u8(10).u8(9).i32(42).end());
    // Object 1 is the Holder itself, which exists but is not an array of Item.
    add("reference to the wrong kind", ItemSchema(), HolderStart().u8(10).u8(9).i32(1).end());
    {
        Bytes b = HolderStart().u8(6).i32(1).lps("x").u8(10).end();
        add("object id used twice", ItemSchema(), b);
    }
    {
        Bytes b = HolderStart().u8(10).u8(9).i32(3);
        b.u8(7).i32(3).u8(0).i32(1).i32(1).u8(4).lps("Item").i32(2);
        ItemClass(b, 4);
        b.b.back() = 2;  // On = 2
        b.end();
        add("bool that is neither 0 nor 1", ItemSchema(), b);
    }
    {
        Bytes b = HolderStart().u8(10).u8(9).i32(3);
        // Record 1 borrows the class description of an earlier object, here 99, an id that nothing
        // in the stream carries.
        b.u8(7).i32(3).u8(0).i32(1).i32(1).u8(4).lps("Item").i32(2).u8(1).i32(4).i32(99).i32(1).u8(1).end();
        add("metadata id never declared", ItemSchema(), b);
    }
    {
        Bytes b;
        b.header().library(2, "L").u8(5).i32(1).lps("Holder").i32(2).lps("Name").lps("Items");
        b.u8(1).u8(4).lps("Item[]").i32(7).i32(2).u8(10).u8(10).end();
        add("class of an undeclared library", ItemSchema(), b);
    }
    {
        Bytes b;
        b.header().library(2, "L");
        ItemClass(b, 1).end();
        add("root of another class", ItemSchema(), b);
    }
    add("object array record", ItemSchema(), HolderStart().u8(10).u8(16).i32(3).i32(1).u8(10).end());
    {
        // 2000 Nodes nested inline, each inside the previous one.
        Bytes b;
        b.header().library(2, "L").u8(5).i32(1).lps("Node").i32(1).lps("Next").u8(4).lps("Node").i32(2).i32(2);
        // Each Node's only value is the next Node record, so nothing closes until the null after
        // the loop. A reader that recurses per value would go 2000 calls deep without a bound.
        for (int i = 0; i < 2000; ++i) b.u8(1).i32(i + 2).i32(1);
        b.u8(10).end();
        add("deep inline nesting", NodeSchema(), b);
    }
    {
        // 2000 Nodes chained by references: no recursion while parsing, only in the graph.
        Bytes b;
        b.header().library(2, "L").u8(5).i32(1).lps("Node").i32(1).lps("Next").u8(4).lps("Node").i32(2).i32(2);
        b.u8(9).i32(2);
        for (int i = 2; i <= 2000; ++i) b.u8(1).i32(i).i32(1).u8(9).i32(i + 1);
        b.u8(1).i32(2001).i32(1).u8(10).end();
        add("deep chain of references", NodeSchema(), b);
    }
    {
        Bytes b;
        b.header().library(2, "L").u8(5).i32(1).lps("Node").i32(1).lps("Next").u8(4).lps("Node").i32(2).i32(2);
        b.u8(9).i32(3).u8(1).i32(3).i32(1).u8(9).i32(1).end();
        add("cycle through references", NodeSchema(), b);
    }
    {
        // Two Nodes that hold each other, unreachable from the root: still refused, never linked.
        Bytes b;
        b.header().library(2, "L").u8(5).i32(1).lps("Node").i32(1).lps("Next").u8(4).lps("Node").i32(2).i32(2);
        // The root's Next is null, so a check that walks from the root alone would miss 3 and 4.
        b.u8(10).u8(1).i32(3).i32(1).u8(9).i32(4).u8(1).i32(4).i32(1).u8(9).i32(3).end();
        add("cycle beside the root", NodeSchema(), b);
    }
    return out;
}

}  // namespace

TEST(NrbfReader, RejectsEveryHostileStreamWithAnError) {
    for (const Hostile& h : HostileStreams()) {
        // For the empty case data() may be null with a size of 0, so the reader must look at the
        // size before it touches the pointer.
        ReadResult r = ReadNrbf(h.schema, h.bytes.data(), h.bytes.size());
        EXPECT_FALSE(r.ok()) << h.name;
        EXPECT_EQ(r.root, nullptr) << h.name;
        EXPECT_FALSE(r.error.empty()) << h.name;
    }
}

TEST(NrbfReader, AcceptsTheValidNeighboursOfTheHostileStreams) {
    // The same building blocks, assembled correctly, must read: the rejections above are not accidents.
    Bytes b = HolderStart().u8(6).i32(3).lps("ok").u8(9).i32(4);
    // Item 5 fills element 0 and the run of two nulls fills 1 and 2, which matches the length of 3
    // exactly.
    b.u8(7).i32(4).u8(0).i32(1).i32(3).u8(4).lps("Item").i32(2);
    ItemClass(b, 5, 11);
    b.u8(13).u8(2).end();
    ReadResult r = ReadNrbf(ItemSchema(), b.b.data(), b.b.size());
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.root->GetString("Name"), "ok");
    auto items = r.root->GetArray("Items");
    ASSERT_EQ(items->items.size(), 3u);
    EXPECT_EQ(items->items[0]->GetInt("N"), 11);
    EXPECT_EQ(items->items[2], nullptr);

    Bytes chain;
    chain.header().library(2, "L").u8(5).i32(1).lps("Node").i32(1).lps("Next").u8(4).lps("Node").i32(2).i32(2);
    for (int i = 0; i < 60; ++i) chain.u8(1).i32(i + 2).i32(1);
    chain.u8(10).end();
    EXPECT_TRUE(ReadNrbf(NodeSchema(), chain.b.data(), chain.b.size()).ok()) << "60 levels are within the bound";
}

TEST(NrbfReader, EveryTruncationOfASaveIsRejected) {
    WriteResult w = WriteNrbf(GameDataSchema(), MakeDefaultGameData());
    ASSERT_TRUE(w.ok());
    // The full length is left out, as that is the valid stream. Even a cut of one byte damages the
    // closing record.
    for (size_t len = 0; len < w.bytes.size(); ++len) {
        std::vector<uint8_t> cut(w.bytes.begin(), w.bytes.begin() + long(len));
        EXPECT_FALSE(ReadNrbf(GameDataSchema(), cut.data(), cut.size()).ok()) << "length " << len;
    }
}

TEST(NrbfReader, RandomCorruptionNeverCrashes) {
    WriteResult w = WriteNrbf(GameDataSchema(), MakeDefaultGameData());
    ASSERT_TRUE(w.ok());
    // A fixed seed gives the same corruption on each run, so a failure can be repeated.
    std::mt19937 rng(1234);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> b = w.bytes;
        int flips = 1 + int(rng() % 4);
        for (int k = 0; k < flips; ++k) b[rng() % b.size()] = uint8_t(rng());
        ReadResult r = ReadNrbf(GameDataSchema(), b.data(), b.size());
        // A changed byte may land in a number or a text and leave a valid stream, so success is
        // allowed, but then the root must still be a GameData. On failure no root may come back.
        if (r.ok()) EXPECT_EQ(r.root->className, "GameData");
        else EXPECT_EQ(r.root, nullptr);
    }
}
