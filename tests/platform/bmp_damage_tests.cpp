// Damaged and truncated bitmap files and resources: every one gives NULL,
// leaves no GDI object behind and reads nothing past its bytes.
#include <cstring>
#include <string>

#include "bmp_fixture.h"
#include "platform_test_support.h"

namespace zova::test {
namespace {

// Takes small valid bitmaps, breaks them and expects the loader to answer with null. There are two
// kinds of damage: cutting the data to each shorter length, and overwriting header fields through
// tables of patches. Several tests load the undamaged file first, because a fixture that never
// loads would make each refusal meaningless. Packed resources take a separate path: there the
// registration itself has to fail, and a later load by name must find nothing.
class BmpDamageTest : public GdiLeakCheck {
protected:
    TempDir folder_;

    HBITMAP Load(const std::vector<uint8_t>& file) { return LoadBitmapBytes(folder_, "damaged.bmp", file); }
};

// 8 bits, 4 x 2, four colours, 40-byte header. Layout:
//   0  file header: "BM" @0, bfSize @2, bfOffBits @10 (= 70)
//   14 info header: biSize @14, biWidth @18, biHeight @22, biPlanes @26,
//      biBitCount @28, biCompression @30, biSizeImage @34, biClrUsed @46
//   54 colour table, 4 x 4 bytes
//   70 pixels, 2 rows of 4 bytes; 78 bytes in all
BmpFixture SmallPaletteFixture() {
    BmpFixture f;
    f.width = 4;
    f.height = 2;
    f.bitsPerPixel = 8;
    // Entries are in RGBQUAD order, blue first, so the first one is red.
    f.palette = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {255, 255, 255, 0}};
    // Four 8-bit pixels fill a row without padding, so the last byte of the file is a pixel and
    // not filler.
    f.pixels = {0, 1, 2, 3, 3, 2, 1, 0};
    return f;
}

// The five fixtures place their parts differently: a colour table, a 12-byte core header,
// bit-field masks, a 124-byte header with top-down rows, and a core header with a colour table. A
// cut at a given length therefore removes something else in each.
std::vector<BmpFixture> TruncationFixtures() {
    std::vector<BmpFixture> fixtures;
    fixtures.push_back(SmallPaletteFixture());
    BmpFixture core;
    core.width = 3;
    core.height = 2;
    core.headerSize = 12;
    core.bitsPerPixel = 24;
    core.pixels = {0x112233, 0x445566, 0x778899, 0xAABBCC, 0xDDEEFF, 0x010203};
    fixtures.push_back(core);
    BmpFixture fields;
    fields.width = 2;
    fields.height = 2;
    fields.bitsPerPixel = 16;
    fields.redMask = 0xF800;
    fields.greenMask = 0x07E0;
    fields.blueMask = 0x001F;
    fields.pixels = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    fixtures.push_back(fields);
    BmpFixture v5;
    v5.width = 2;
    v5.height = 2;
    v5.headerSize = 124;
    v5.bitsPerPixel = 32;
    v5.topDown = true;
    v5.pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    fixtures.push_back(v5);
    BmpFixture mono;
    mono.width = 9;
    // One pixel more than a byte holds, so the row takes two bytes of pixels and two of padding.
    mono.height = 1;
    mono.headerSize = 12;
    mono.bitsPerPixel = 1;
    mono.palette = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    mono.pixels = {1, 0, 1, 0, 1, 0, 1, 0, 1};
    fixtures.push_back(mono);
    return fixtures;
}

// Every prefix of a valid file lacks something it needs: a header field,
// part of the colour table or masks, or pixels.
TEST_F(BmpDamageTest, EveryTruncationGivesNull) {
    int index = 0;
    for (const BmpFixture& f : TruncationFixtures()) {
        const std::vector<uint8_t> file = MakeBmpFile(f);
        BitmapObject whole(Load(file));
        ASSERT_TRUE(whole) << "fixture " << index << " loads whole";
        // Losing padding alone counts as damage too: a row of the 3-pixel core fixture is 9 colour
        // bytes and 3 pad bytes, so a file one byte short still has all its colours and must be
        // refused.
        for (size_t length = 0; length < file.size(); ++length) {
            const std::vector<uint8_t> prefix(file.begin(), file.begin() + static_cast<long>(length));
            EXPECT_EQ(Load(prefix), nullptr) << "fixture " << index << " cut to " << length << " bytes";
        }
        ++index;
    }
}

TEST_F(BmpDamageTest, EveryTruncatedRunLengthFileGivesNull) {
    RleBmpFixture f;
    f.width = 4;
    f.height = 2;
    f.bitsPerPixel = 4;
    f.palette = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    // Bottom row: a run of four from the nibbles 0 and 1, then end of line. Top row: an absolute
    // run of three nibbles, 1 0 1, in two bytes that need no padding. The fourth pixel is never
    // set, so the top row stays unfinished until the closing 0x00, 0x01.
    f.stream = {0x04, 0x01, 0x00, 0x00, 0x00, 0x03, 0x10, 0x10, 0x00, 0x01};
    const std::vector<uint8_t> file = MakeRleBmpFile(f);
    BitmapObject whole(Load(file));
    ASSERT_TRUE(whole);
    for (size_t length = 0; length < file.size(); ++length) {
        const std::vector<uint8_t> prefix(file.begin(), file.begin() + static_cast<long>(length));
        EXPECT_EQ(Load(prefix), nullptr) << "cut to " << length << " bytes";
    }
}

TEST_F(BmpDamageTest, EveryTruncatedResourceIsRefused) {
    HMODULE program = GetModuleHandleW(nullptr);
    for (const BmpFixture& f : TruncationFixtures()) {
        // A packed DIB has no file header, so there is no signature or pixel offset to go by and
        // the cuts start within the info header.
        const std::vector<uint8_t> dib = MakePackedDib(f);
        for (size_t length = 1; length < dib.size(); ++length)
            EXPECT_FALSE(ZovaRegisterBitmapResource(program, u"TRUNCATED", dib.data(), static_cast<DWORD>(length)))
                << "cut to " << length << " bytes";
    }
    // The refused registrations all used this name, and none may have left an entry behind.
    EXPECT_EQ(LoadBitmapW(program, u"TRUNCATED"), nullptr);
}

struct FieldPatch {
    // Counted from the start of the file, so the 14 bytes of the file header are included.
    size_t offset;
    int size;  // 2 or 4 bytes, little-endian
    uint32_t value;
};

// A case may need several patches, as some damage only arises from two fields together.
struct DamageCase {
    const char* name;
    std::vector<FieldPatch> patches;
};

TEST_F(BmpDamageTest, BadFieldsGiveNull) {
    // Sizes are chosen to defeat 32-bit arithmetic: 65536 x 65536 wraps to 0, and 0x40000001 x 4
    // wraps to 4, which would seem to fit the file. Of the pixel offsets, 71 is the closest miss:
    // 71 + 8 bytes of pixels = 79, one more than the file has.
    const DamageCase cases[] = {
        {"signature BN", {{0, 2, 0x4E42}}},
        {"signature of zeros", {{0, 2, 0}}},
        {"header size 0", {{14, 4, 0}}},
        {"header size 11", {{14, 4, 11}}},
        {"header size 13", {{14, 4, 13}}},
        {"header size 39", {{14, 4, 39}}},
        {"header size 41", {{14, 4, 41}}},
        {"header size 64", {{14, 4, 64}}},
        {"header size beyond the file", {{14, 4, 200}}},
        {"header size 0xFFFFFFFF", {{14, 4, 0xFFFFFFFFu}}},
        {"width 0", {{18, 4, 0}}},
        {"width -1", {{18, 4, 0xFFFFFFFFu}}},
        {"width INT_MAX", {{18, 4, 0x7FFFFFFFu}}},
        {"height 0", {{22, 4, 0}}},
        {"height INT_MIN", {{22, 4, 0x80000000u}}},
        {"height INT_MAX", {{22, 4, 0x7FFFFFFFu}}},
        {"65536 x 65536", {{18, 4, 65536}, {22, 4, 65536}}},
        {"width x rows overflow 32 bits", {{18, 4, 0x40000001u}, {22, 4, 4}}},
        {"rows of 16 MB each, not in the file", {{18, 4, 16777216}, {22, 4, 4}}},
        {"depth 0", {{28, 2, 0}}},
        {"depth 2", {{28, 2, 2}}},
        {"depth 7", {{28, 2, 7}}},
        {"depth 33", {{28, 2, 33}}},
        {"depth 64", {{28, 2, 64}}},
        {"BI_JPEG", {{30, 4, 4}}},
        {"BI_PNG", {{30, 4, 5}}},
        {"unknown compression", {{30, 4, 99}}},
        {"BI_RLE4 on 8 bits", {{30, 4, BI_RLE4}}},
        {"BI_BITFIELDS on 8 bits", {{30, 4, BI_BITFIELDS}}},
        {"colour table beyond the file", {{46, 4, 256}}},
        {"257 colours, a table beyond the file", {{46, 4, 257}}},
        {"colour count 0xFFFFFFFF", {{46, 4, 0xFFFFFFFFu}}},
        {"pixel offset beyond the file", {{10, 4, 79}}},
        {"pixel offset 0xFFFFFFFF", {{10, 4, 0xFFFFFFFFu}}},
        {"pixel offset at the end of the file", {{10, 4, 78}}},
        {"pixel offset one byte late", {{10, 4, 71}}},
        {"pixel offset inside the file header", {{10, 4, 13}}},
        {"pixel offset inside the info header", {{10, 4, 20}}},
    };
    const std::vector<uint8_t> good = MakeBmpFile(SmallPaletteFixture());
    // The patches use fixed offsets and limits that hold for this layout only; a fixture of
    // another size would make them hit other fields.
    ASSERT_EQ(good.size(), 78u);
    BitmapObject check(Load(good));
    ASSERT_TRUE(check) << "the undamaged file loads";
    for (const DamageCase& c : cases) {
        // Each case starts from a fresh copy, so damage does not add up from one case to the next.
        std::vector<uint8_t> file = good;
        // Copies the low bytes of the value, which relies on a little-endian machine: 0x4E42 with
        // size 2 is stored as 42 4E, the letters BN.
        for (const FieldPatch& p : c.patches) std::memcpy(file.data() + p.offset, &p.value, static_cast<size_t>(p.size));
        EXPECT_EQ(Load(file), nullptr) << c.name;
    }
}

TEST_F(BmpDamageTest, BadCoreHeaderFieldsGiveNull) {
    BmpFixture f;
    f.width = 2;
    f.height = 2;
    f.headerSize = 12;
    f.bitsPerPixel = 24;
    f.pixels = {1, 2, 3, 4};
    const std::vector<uint8_t> good = MakeBmpFile(f);
    // Core header: bcWidth @18, bcHeight @20, bcBitCount @24, all 16 bits.
    const DamageCase cases[] = {
        {"width 0", {{18, 2, 0}}},
        {"height 0", {{20, 2, 0}}},
        {"16 bits", {{24, 2, 16}}},
        {"32 bits", {{24, 2, 32}}},
        {"65535 x 65535", {{18, 2, 0xFFFF}, {20, 2, 0xFFFF}}},
    };
    for (const DamageCase& c : cases) {
        std::vector<uint8_t> file = good;
        for (const FieldPatch& p : c.patches) std::memcpy(file.data() + p.offset, &p.value, static_cast<size_t>(p.size));
        EXPECT_EQ(Load(file), nullptr) << c.name;
    }
}

}  // namespace
}  // namespace zova::test
