// ZOVA_GetLoopCount and ZOVA_GetTransparentColour: what each kind of picture
// answers, from a file and from memory alike.
#include "exports_helpers.h"
#include "gif_writer.h"

namespace zova::test {
namespace {

class LoopCountTest : public GdiLeakCheck {};

// The extension bytes go between the header with its global palette and the first image; an empty
// vector gives the same GIF without any extension. Both images cover the whole 3x2 screen, so a
// loader that steps over the extension correctly finds two frames.
std::vector<uint8_t> TwoImages(const std::vector<uint8_t>& extensionBeforeImages) {
    const GifPalette palette{{255, 0, 0}, {0, 0, 255}};
    GifImage image;
    image.width = 3;
    image.height = 2;
    image.pixels = FilledIndices(3, 2, 1);
    GifWriter writer;
    writer.Header(3, 2, palette).Bytes(extensionBeforeImages).Image(image).Image(image).Trailer();
    return writer.bytes();
}

// An application extension with the given 11-byte name and one sub-block.
std::vector<uint8_t> ApplicationExtension(const std::string& name, const std::vector<uint8_t>& subBlock) {
    // 0x21 0xFF opens an application extension, and 11 is the fixed length of the name block. The
    // name's length is not checked, so a name of any other length would shift the sub-blocks after
    // it.
    std::vector<uint8_t> bytes{0x21, 0xFF, 11};
    bytes.insert(bytes.end(), name.begin(), name.end());
    // The length takes one byte, so a sub-block may hold at most 255 bytes.
    bytes.push_back(static_cast<uint8_t>(subBlock.size()));
    bytes.insert(bytes.end(), subBlock.begin(), subBlock.end());
    // A sub-block of length zero ends the extension.
    bytes.push_back(0);
    return bytes;
}

TEST_F(LoopCountTest, ComesFromTheLoopingExtension) {
    struct Case {
        const char* what;
        std::vector<uint8_t> extension;
        int want;
    };
    // A looping sub-block is the id 1 followed by a 16-bit count, low byte first: {1, 7, 1} gives
    // 7 + 1 * 256 = 263, and {1, 0xFF, 0xFF} gives 65535. The last four cases each break one
    // condition: extension present, name, id, length.
    const Case cases[] = {
        {"forever", ApplicationExtension("NETSCAPE2.0", {1, 0, 0}), 0},
        {"once more", ApplicationExtension("NETSCAPE2.0", {1, 1, 0}), 1},
        {"the largest count", ApplicationExtension("NETSCAPE2.0", {1, 0xFF, 0xFF}), 65535},
        {"the other name", ApplicationExtension("ANIMEXTS1.0", {1, 7, 1}), 263},
        {"none", {}, -1},
        {"another application", ApplicationExtension("XMP DataXMP", {1, 5, 0}), -1},
        {"a sub-block of another id", ApplicationExtension("NETSCAPE2.0", {2, 5, 0, 0, 0}), -1},
        {"a sub-block too short", ApplicationExtension("NETSCAPE2.0", {1, 5}), -1},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> bytes = TwoImages(c.extension);
        WriteFileBytes(dir.file("loop.gif"), bytes);
        // The loop count must not depend on which composition builds the frames.
        for (const DWORD flags : {DWORD{0}, DWORD{ZOVA_LOAD_STANDARD_ANIMATION}}) {
            const ScopedPicture fromFile(ZOVA_LoadPictureFileEx(dir.wideFile("loop.gif").c_str(), flags));
            const ScopedPicture fromMemory(LoadBytes(bytes, flags));
            // A refused load gives 0, and a bad handle also answers that it has no loop count, so
            // the cases that expect none could otherwise pass without a picture.
            ASSERT_GT(fromFile.get(), 0);
            EXPECT_EQ(ZOVA_GetLoopCount(fromFile.get()), c.want);
            EXPECT_EQ(ZOVA_GetLoopCount(fromMemory.get()), c.want);
            // An extension that yields no count must still be skipped whole, leaving both images
            // readable.
            EXPECT_EQ(ZOVA_GetFrameCount(fromFile.get()), 2);
        }
    }
}

TEST_F(LoopCountTest, TheGifWriterLoopCountReadsBack) {
    // The two ends of the 16-bit range, and 1, whose value sits in the low byte alone.
    for (const int loops : {0, 1, 65535}) {
        const GifPalette palette{{0, 0, 0}, {255, 255, 255}};
        GifImage image;
        image.width = 2;
        image.height = 2;
        image.pixels = FilledIndices(2, 2, 1);
        const std::vector<uint8_t> bytes =
            GifWriter().Header(2, 2, palette).LoopCount(loops).Image(image).Image(image).Trailer().bytes();
        const ScopedPicture picture(LoadBytes(bytes));
        EXPECT_EQ(ZOVA_GetLoopCount(picture.get()), loops);
    }
}

TEST_F(LoopCountTest, OtherPicturesAndBadHandlesHaveNone) {
    for (const HZOVA bad : {0, -1, 99999, 0x7FFFFFFF}) {
        EXPECT_EQ(ZOVA_GetLoopCount(bad), ZOVA_NO_LOOP_COUNT) << bad;
        EXPECT_EQ(ZOVA_GetTransparentColour(bad), ZOVA_NO_TRANSPARENT_COLOUR) << bad;
    }
    for (const std::filesystem::path& file : PictureFiles()) {
        const std::vector<uint8_t> bytes = ReadFileBytes(file);
        // GIF files are left out because they may carry a loop count of their own.
        if (ContentType(bytes) == ZOVA_TYPE_GIF || ContentType(bytes) == ZOVA_TYPE_UNKNOWN) continue;
        const ScopedPicture picture(LoadBytes(bytes));
        // A file with a known signature may still be refused, and then there is no picture to ask.
        if (picture.get() <= 0) continue;
        EXPECT_EQ(ZOVA_GetLoopCount(picture.get()), ZOVA_NO_LOOP_COUNT) << file.string();
        EXPECT_EQ(ZOVA_GetTransparentColour(picture.get()), ZOVA_NO_TRANSPARENT_COLOUR) << file.string();
    }
    HBITMAP bitmap = MakeBitmap(2, 2, [](int, int) { return RGB(1, 2, 3); });
    const ScopedPicture adopted(HZOVAFromHBITMAP(bitmap));
    EXPECT_EQ(ZOVA_GetLoopCount(adopted.get()), ZOVA_NO_LOOP_COUNT);
    EXPECT_EQ(ZOVA_GetTransparentColour(adopted.get()), ZOVA_NO_TRANSPARENT_COLOUR);
    // A freed handle answers as none.
    const HZOVA freed = HZOVAFromHBITMAP(MakeBitmap(1, 1, [](int, int) { return RGB(0, 0, 0); }));
    // The handle is held raw, not in a ScopedPicture, because it has to be freed before the query
    // below.
    ASSERT_EQ(ZOVA_FreePicture(freed), 1);
    EXPECT_EQ(ZOVA_GetLoopCount(freed), ZOVA_NO_LOOP_COUNT);
}

TEST_F(LoopCountTest, LibraryCompositionHasNoTransparentColour) {
    const std::vector<uint8_t> bytes = TwoImages(ApplicationExtension("NETSCAPE2.0", {1, 0, 0}));
    const ScopedPicture plain(LoadBytes(bytes));
    const ScopedPicture standard(LoadBytes(bytes, ZOVA_LOAD_STANDARD_ANIMATION));
    // The file has no graphic control extension and its images leave no pixel uncovered, yet the
    // standard composition still reports a colour; the answer follows the load flag, not the
    // file's own transparency.
    EXPECT_EQ(ZOVA_GetTransparentColour(plain.get()), ZOVA_NO_TRANSPARENT_COLOUR);
    EXPECT_NE(ZOVA_GetTransparentColour(standard.get()), ZOVA_NO_TRANSPARENT_COLOUR);
}

}  // namespace
}  // namespace zova::test
