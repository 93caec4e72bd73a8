#pragma once
// Assembles streams byte by byte from the published record layouts, independently of the writer.
#include <cstdint>
#include <string>
#include <vector>

struct Bytes {
    std::vector<uint8_t> b;
    Bytes& u8(uint8_t v) {
        b.push_back(v);
        return *this;
    }
    Bytes& i32(int32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    // Length-prefixed string with a 7-bit variable-length prefix.
    Bytes& lps(const std::string& s) {
        uint32_t n = static_cast<uint32_t>(s.size());
        do {
            uint8_t x = n & 0x7f;
            n >>= 7;
            b.push_back(n ? (x | 0x80) : x);
        } while (n);
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& raw(const std::vector<uint8_t>& v) {
        b.insert(b.end(), v.begin(), v.end());
        return *this;
    }
    Bytes& header(int32_t root = 1) { return u8(0).i32(root).i32(-1).i32(1).i32(0); }
    Bytes& library(int32_t id, const std::string& name) { return u8(12).i32(id).lps(name); }
    Bytes& end() { return u8(11); }
};
