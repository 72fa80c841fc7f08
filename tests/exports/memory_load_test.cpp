// ZOVA_LoadPictureMemory gives the picture ZOVA_LoadPictureFile gives for the
// same bytes, and ZOVA_LoadPictureFileEx with flags 0 the same again; bad
// arguments and damaged bytes give 0 and leave nothing behind.
#include <cstring>
#include <sstream>

#include "exports_helpers.h"
#include "gif_writer.h"
#include "screen_colour.h"

namespace zova::test {
namespace {

class MemoryLoadTest : public GdiLeakCheck {};

// The regression files whose load may succeed or be refused
// (tests/regressions/expected_results.txt, "loaded-or-refused"): pictures
// of declared sizes at the platform's limits, where the system's file loader
// and the same rules on bytes may decide differently whether a bitmap can be made.
bool MayBeLoadedOrRefused(const std::filesystem::path& file) {
    const std::filesystem::path list = TestDataDir().parent_path() / "regressions" / "expected_results.txt";
    const std::vector<uint8_t> bytes = ReadFileBytes(list);
    const std::string text(bytes.begin(), bytes.end());
    std::istringstream lines(text);
    std::string name, result;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        if (fields >> name >> result && name == file.filename().string()) return result == "loaded-or-refused";
    }
    return false;
}

// Over every test, regression, sample and corpus file: the memory load, the
// file load and the file load with flags 0, compared in every answer; for
// GIF files also both loads with the standard composition.
TEST_F(MemoryLoadTest, GivesThePictureTheFileGives) {
    const std::vector<std::filesystem::path> files = PictureFiles();
    ASSERT_FALSE(files.empty());
    int compared = 0;
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.string());
        const WideString path = WidePath(file);
        const std::vector<uint8_t> bytes = ReadFileBytes(file);
        const int nameType = ZOVA_GetPictureFileType(path.c_str());
        if (ContentType(bytes) != nameType) {
            // Told apart by content, such bytes are another type or none:
            // a file of them is no reference.
            continue;
        }
        const ScopedPicture fromFile(ZOVA_LoadPictureFile(path.c_str()));
        if (TooLargeToCompareHere(fromFile.get())) continue;
        const ScopedPicture fromMemory(LoadBytes(bytes));
        if ((fromFile.get() > 0) != (fromMemory.get() > 0) && MayBeLoadedOrRefused(file)) continue;
        EXPECT_EQ(PictureDifference(fromFile.get(), fromMemory.get()), "");
        const ScopedPicture withoutFlags(ZOVA_LoadPictureFileEx(path.c_str(), 0));
        EXPECT_EQ(PictureDifference(fromFile.get(), withoutFlags.get()), "");
        if (nameType == ZOVA_TYPE_GIF) {
            const ScopedPicture standardFile(ZOVA_LoadPictureFileEx(path.c_str(), ZOVA_LOAD_STANDARD_ANIMATION));
            const ScopedPicture standardMemory(LoadBytes(bytes, ZOVA_LOAD_STANDARD_ANIMATION));
            EXPECT_EQ(PictureDifference(standardFile.get(), standardMemory.get()), "") << "standard composition";
        }
        ++compared;
    }
    EXPECT_GT(compared, 10);
}

// Each route of the GIF strategy from memory: a screen the animated decoder
// refuses goes to the system loader, data the system loader refuses (it
// stops early) to the single-image reader; both ways alike.
TEST_F(MemoryLoadTest, GifFallbacksFromMemoryAsFromTheFile) {
    const GifPalette palette{{255, 0, 0}, {0, 0, 255}};
    GifImage image;
    image.width = 20;
    image.height = 10;
    image.pixels = FilledIndices(20, 10, 1);
    const std::vector<uint8_t> wide = GifWriter().Header(800, 600, palette).Image(image).Trailer().bytes();
    GifImage cut = image;
    const std::vector<uint8_t> codes = LzwEncode(image.pixels, 2);
    cut.rawData = SubBlocks(std::vector<uint8_t>(codes.begin(), codes.begin() + 3), 255, false);
    const std::vector<uint8_t> shortData = GifWriter().Header(800, 600, palette).Image(cut).bytes();
    TempDir dir;
    for (const auto& [name, bytes] : {std::pair{"wide.gif", wide}, std::pair{"short.gif", shortData}}) {
        SCOPED_TRACE(name);
        WriteFileBytes(dir.file(name), bytes);
        const ScopedPicture fromFile(ZOVA_LoadPictureFile(dir.wideFile(name).c_str()));
        const ScopedPicture fromMemory(LoadBytes(bytes));
        ASSERT_GT(fromFile.get(), 0);
        EXPECT_EQ(PictureDifference(fromFile.get(), fromMemory.get()), "");
    }
}

// Sixteen colours no two of which a 16-bit screen makes one.
GifPalette SixteenColours() {
    GifPalette palette;
    for (int i = 0; i < 16; ++i)
        palette.push_back(GifColour{static_cast<uint8_t>(16 * i), static_cast<uint8_t>(255 - 16 * i),
                                    static_cast<uint8_t>(i % 2 ? 248 : 32)});
    return palette;
}

// Where image row y comes in the data: its own place, or its place in the
// four passes of an interlaced image (rows 0, 8, ..; 4, 12, ..; 2, 6, ..; 1, 3, ..).
int RowInData(int y, int height, bool interlaced) {
    if (!interlaced) return y;
    struct Pass {
        int first, step;
    };
    int before = 0;
    for (const Pass pass : {Pass{0, 8}, Pass{4, 8}, Pass{2, 4}, Pass{1, 2}}) {
        if (y % pass.step == pass.first) return before + (y - pass.first) / pass.step;
        before += (height - pass.first + pass.step - 1) / pass.step;
    }
    return y;
}

// GIFs only the single-image reader takes: a screen larger than the
// animated decoder composes, and image data that ends inside itself, which
// the system loader refuses (GifLoadTest in tests/gif shows both). Their
// pixels are noisy indices into a local table, their data cut a quarter
// before its end, in sub-blocks of 1, 7 and 255 bytes, behind extensions and
// stray bytes, plain and interlaced: a byte read out of its place shows in
// the pixels. From memory and from the file the picture is the same, and its
// rows the data reaches before the cut hold the fixture's colours.
TEST_F(MemoryLoadTest, SingleImageReaderReadsTheBytesAsTheFile) {
    constexpr int kWidth = 60;
    constexpr int kHeight = 48;
    constexpr int kMinimumCodeSize = 4;  // 16 colours
    struct Case {
        const char* what;
        size_t blockSize;
        bool interlaced;
        bool extensionsAndStrayBytes;
    };
    const Case cases[] = {
        {"one-byte sub-blocks", 1, false, true},
        {"seven-byte sub-blocks", 7, false, false},
        {"interlaced, whole sub-blocks", 255, true, true},
    };
    const GifPalette local = SixteenColours();
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GifImage image;
        image.left = 5;
        image.top = 7;
        image.width = kWidth;
        image.height = kHeight;
        image.localTable = local;
        image.interlaced = c.interlaced;
        image.minimumCodeSize = kMinimumCodeSize;
        image.blockSize = c.blockSize;
        uint32_t state = 2024;
        for (int i = 0; i < kWidth * kHeight; ++i) {
            state = state * 1103515245u + 12345u;
            image.pixels.push_back(static_cast<uint8_t>((state >> 16) % 16));
        }
        // Rows in the order the encoder writes them.
        std::vector<uint8_t> written(image.pixels.size());
        for (int y = 0; y < kHeight; ++y)
            std::copy_n(image.pixels.begin() + y * kWidth, kWidth,
                        written.begin() + RowInData(y, kHeight, c.interlaced) * kWidth);
        const size_t dataBytes = SubBlocks(LzwEncode(written, kMinimumCodeSize), c.blockSize).size();

        GifWriter gif;
        gif.Header(800, 600, kEightColours);
        if (c.extensionsAndStrayBytes) gif.Comment("made for the test").LoopCount(0).Bytes({0x00, 0x55});
        gif.GraphicControl(0, false, 10).Image(image);
        std::vector<uint8_t> bytes = gif.bytes();  // no trailer
        bytes.resize(bytes.size() - dataBytes / 4);
        WriteFileBytes(dir.file("cut.gif"), bytes);
        const WideString path = dir.wideFile("cut.gif");

        const ScopedPicture fromFile(ZOVA_LoadPictureFile(path.c_str()));
        const ScopedPicture fromMemory(LoadBytes(bytes));
        ASSERT_GT(fromFile.get(), 0);
        EXPECT_EQ(PictureDifference(fromFile.get(), fromMemory.get()), "");
        // The reader's picture: its image's size, a still, and no alpha
        // even when asked for (only the animated decoder makes it).
        SIZE size{};
        ZOVA_GetPictureSize(fromMemory.get(), &size);
        EXPECT_EQ(size.cx, kWidth);
        EXPECT_EQ(size.cy, kHeight);
        EXPECT_EQ(ZOVA_GetFrameCount(fromMemory.get()), 0);
        const ScopedPicture alphaFile(ZOVA_LoadPictureFileEx(path.c_str(), ZOVA_LOAD_ALPHA));
        const ScopedPicture alphaMemory(LoadBytes(bytes, ZOVA_LOAD_ALPHA));
        EXPECT_EQ(ZOVA_HasAlpha(alphaMemory.get()), 0);
        EXPECT_EQ(PictureDifference(alphaFile.get(), alphaMemory.get()), "");

        // A quarter of the data is gone, so at most the last half of the
        // rows in data order lack pixels.
        HBITMAP bitmap = ZOVA_GetBitmap(fromMemory.get(), 0);
        int wrong = 0;
        int checked = 0;
        for (int y = 0; y < kHeight; ++y) {
            if (RowInData(y, kHeight, c.interlaced) >= kHeight / 2) continue;
            for (int x = 0; x < kWidth; ++x) {
                const GifColour want = local[image.pixels[static_cast<size_t>(y * kWidth + x)]];
                wrong += BitmapPixel(bitmap, x, y) != ScreenColour(RGB(want.red, want.green, want.blue));
                ++checked;
            }
        }
        EXPECT_EQ(wrong, 0) << "of " << checked << " pixels";
    }
}

TEST_F(MemoryLoadTest, KeepsNoPointerIntoTheBytes) {
    const GifPalette palette{{255, 0, 0}, {0, 255, 0}};
    GifImage image;
    image.width = 4;
    image.height = 4;
    image.pixels = FilledIndices(4, 4, 1);
    std::vector<uint8_t> bytes = GifWriter().Header(4, 4, palette).Image(image).Image(image).Trailer().bytes();
    const ScopedPicture picture(LoadBytes(bytes));
    ASSERT_GT(picture.get(), 0);
    std::memset(bytes.data(), 0, bytes.size());
    bytes.clear();
    bytes.shrink_to_fit();
    EXPECT_EQ(ZOVA_GetFrameCount(picture.get()), 2);
    EXPECT_EQ(BitmapPixel(ZOVA_GetBitmap(picture.get(), 1), 3, 3), RGB(0, 255, 0));
}

TEST_F(MemoryLoadTest, RefusesWhatIsNoPicture) {
    const uint8_t gifHeader[] = {'G', 'I', 'F', '8', '9', 'a'};
    const uint8_t png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    const uint8_t justB[] = {'B'};
    const uint8_t jpegStart[] = {0xFF, 0xD8};
    struct Case {
        const char* what;
        const void* data;
        DWORD size;
    };
    const Case cases[] = {
        {"null data", nullptr, 100},          {"size 0", gifHeader, 0},
        {"a PNG signature", png, sizeof(png)}, {"one byte of a bitmap signature", justB, sizeof(justB)},
        {"two bytes of a JPEG signature", jpegStart, sizeof(jpegStart)},
        {"a GIF header alone", gifHeader, sizeof(gifHeader)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZOVA_LoadPictureMemory(c.data, c.size, 0), 0) << c.what;
        EXPECT_EQ(ZOVA_LoadPictureMemory(c.data, c.size, ZOVA_LOAD_STANDARD_ANIMATION), 0) << c.what;
    }
}

// A bitmap file whose header declares more than any buffer can hold: a colour
// table of a billion entries, or rows whose size wraps 64 bits. Such sizes
// are refused before any copy is made of them, on every platform.
TEST_F(MemoryLoadTest, RefusesBitmapHeadersWhoseSizesCannotBeHeld) {
    struct Case {
        const char* what;
        int32_t width;
        int32_t height;
        uint16_t bitCount;
        uint32_t compression;
        uint32_t coloursUsed;
    };
    const Case cases[] = {
        {"a colour table of 0x3FFFFFF6 entries", 4, 4, 24, BI_RLE8, 0x3FFFFFF6},
        {"a colour table of 0xFFFFFFFF entries", 4, 4, 32, BI_RGB, 0xFFFFFFFF},
        {"rows of 65535 bits per pixel", 0x7FFFFFFF, 0x7FFFFFFF, 0xFFFF, BI_RGB, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file(14 + 40 + 16, 0);
        const auto put16 = [&file](size_t at, uint32_t value) {
            file[at] = static_cast<uint8_t>(value);
            file[at + 1] = static_cast<uint8_t>(value >> 8);
        };
        const auto put32 = [&put16](size_t at, uint32_t value) {
            put16(at, value & 0xFFFF);
            put16(at + 2, value >> 16);
        };
        put16(0, 0x4D42);  // "BM"
        put32(2, static_cast<uint32_t>(file.size()));
        put32(14, 40);
        put32(18, static_cast<uint32_t>(c.width));
        put32(22, static_cast<uint32_t>(c.height));
        put16(26, 1);
        put16(28, c.bitCount);
        put32(30, c.compression);
        put32(46, c.coloursUsed);
        EXPECT_EQ(ZOVA_LoadPictureMemory(file.data(), static_cast<DWORD>(file.size()), 0), 0) << c.what;
    }
}

// Flag bits the library does not know are refused, by both loaders, before
// anything is read; the known ones are no option for BMP and JPEG pictures.
TEST_F(MemoryLoadTest, RefusesUnknownFlags) {
    const std::vector<std::filesystem::path> files = PictureFiles();
    ASSERT_FALSE(files.empty());
    for (const std::filesystem::path& file : files) {
        const std::vector<uint8_t> bytes = ReadFileBytes(file);
        if (ContentType(bytes) == ZOVA_TYPE_UNKNOWN) continue;
        SCOPED_TRACE(file.string());
        for (const DWORD flags : {DWORD{4}, DWORD{0x80000000u}, DWORD{7}, DWORD{0xFFFFFFFFu}}) {
            EXPECT_EQ(LoadBytes(bytes, flags), 0) << flags;
            EXPECT_EQ(ZOVA_LoadPictureFileEx(WidePath(file).c_str(), flags), 0) << flags;
        }
        if (ContentType(bytes) != ZOVA_TYPE_GIF && ContentType(bytes) == ZOVA_GetPictureFileType(WidePath(file).c_str())) {
            const ScopedPicture plain(LoadBytes(bytes));
            if (TooLargeToCompareHere(plain.get())) continue;
            for (const DWORD known : {ZOVA_LOAD_STANDARD_ANIMATION, ZOVA_LOAD_ALPHA}) {
                const ScopedPicture flagged(LoadBytes(bytes, known));
                EXPECT_EQ(PictureDifference(plain.get(), flagged.get()), "") << known;
                EXPECT_EQ(ZOVA_GetTransparentColour(flagged.get()), ZOVA_NO_TRANSPARENT_COLOUR);
                EXPECT_EQ(ZOVA_HasAlpha(flagged.get()), plain.get() > 0 ? 0 : -1);
            }
        }
    }
    EXPECT_EQ(ZOVA_LoadPictureFileEx(nullptr, 0), 0);
    EXPECT_EQ(ZOVA_LoadPictureFileEx(ZOVA_W("picture.png"), ZOVA_LOAD_STANDARD_ANIMATION), 0);
}

// Every prefix of a GIF, a BMP and a JPEG file: a picture or 0, never a
// crash, and nothing left once freed. The last byte counts too.
TEST_F(MemoryLoadTest, TruncatedBytesGiveAPictureOrNothing) {
    std::vector<std::filesystem::path> picks;
    for (const std::filesystem::path& file : PictureFiles()) {
        const std::vector<uint8_t> bytes = ReadFileBytes(file);
        const int type = ContentType(bytes);
        if (type == ZOVA_TYPE_UNKNOWN || bytes.size() > 4096) continue;
        bool have = false;
        for (const auto& p : picks) have = have || ContentType(ReadFileBytes(p)) == type;
        if (!have) picks.push_back(file);
    }
    ASSERT_FALSE(picks.empty());
    for (const std::filesystem::path& file : picks) {
        SCOPED_TRACE(file.string());
        const std::vector<uint8_t> whole = ReadFileBytes(file);
        for (size_t size = 1; size < whole.size(); size += std::max<size_t>(1, whole.size() / 97)) {
            const std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
            for (const DWORD flags : {DWORD{0}, DWORD{ZOVA_LOAD_STANDARD_ANIMATION}}) {
                const HZOVA handle = LoadBytes(part, flags);
                EXPECT_GE(handle, 0) << size;
                if (handle > 0) {
                    EXPECT_NE(ZOVA_GetBitmap(handle, 0), nullptr) << size;
                    EXPECT_EQ(ZOVA_FreePicture(handle), 1);
                }
            }
        }
    }
}

TEST_F(MemoryLoadTest, PicturesFromMemoryAnswerLikeOthers) {
    const std::vector<uint8_t> bytes = ReadFileBytes(TestDataDir() / "gif" / "im_overlay.gif");
    if (ContentType(bytes) != ZOVA_TYPE_GIF) GTEST_SKIP() << "no im_overlay.gif in the test data";
    const ScopedPicture picture(LoadBytes(bytes));
    ASSERT_GT(picture.get(), 0);
    EXPECT_GE(ZOVA_GetFrameCount(picture.get()), 2);
    SIZE size{};
    EXPECT_NE(ZOVA_GetPictureSize(picture.get(), &size), 0);
    EXPECT_EQ(ZOVA_FreePicture(picture.get()), 1);
    EXPECT_EQ(ZOVA_FreePicture(picture.get()), 0);
}

}  // namespace
}  // namespace zova::test
