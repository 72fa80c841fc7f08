// Bitmap resources of a module, by integer identifier and by name. The two
// resources and their pixels: tests/data/resources/make_resources.py.
#include <vector>

#include "picture_helpers.h"
#include "test_resources.h"

namespace {

using zova::test::ScopedPicture;

// Loads two bitmap resources from a test module, one by number and one by name, and compares their
// size and pixels with values listed here. Each case carries its expected pixels, and the
// parameterised test runs once per case. The module must be installed before a load, so each test
// asks for it first and stops if there is none. A separate fixture covers identifiers that match
// nothing, which must give 0.
struct ResourceCase {
    const char* what;
    LPCWSTR name;
    int width;
    int height;
    std::vector<COLORREF> pixels;  // top row first
};

std::vector<ResourceCase> ResourceCases() {
    // One picture is 3 x 2 and the other 2 x 3, so a mix-up of width and height shows.
    return {
        {"integer id 101", MAKEINTRESOURCEW(zova::test::kResourceId), 3, 2,
         {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255), RGB(0, 0, 0), RGB(0x80, 0x40, 0x20)}},
        {"name ZOVA_NAMED", zova::test::kResourceName, 2, 3,
         {RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255), RGB(128, 128, 128), RGB(10, 20, 30),
          RGB(200, 100, 50)}},
    };
}

void PrintTo(const ResourceCase& c, std::ostream* os) { *os << c.what; }

class LoadResource : public zova::test::GdiLeakCheck, public ::testing::WithParamInterface<ResourceCase> {};

TEST_P(LoadResource, LoadsSizeAndPixels) {
    const ResourceCase& c = GetParam();
    HINSTANCE module = zova::test::InstallTestBitmapResources();
    ASSERT_NE(module, nullptr);
    ScopedPicture picture(ZOVA_LoadPictureResource(module, c.name));
    ASSERT_GT(picture.get(), 0) << c.what;
    SIZE size{};
    ZOVA_GetPictureSize(picture.get(), &size);
    EXPECT_EQ(size.cx, c.width);
    EXPECT_EQ(size.cy, c.height);
    EXPECT_EQ(ZOVA_GetFrameCount(picture.get()), 0);
    // Pixel (1, 2) of the named picture is element 2 * 2 + 1 = 5, the last of its list.
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            EXPECT_EQ(zova::test::ColourText(zova::test::PicturePixel(picture.get(), x, y)),
                      zova::test::ColourText(zova::test::ScreenColour(c.pixels[static_cast<size_t>(y) * c.width + x])))
                << c.what << " pixel (" << x << ", " << y << ")";
}

INSTANTIATE_TEST_SUITE_P(Resources, LoadResource, ::testing::ValuesIn(ResourceCases()));

class LoadResourceFailure : public zova::test::GdiLeakCheck {};

TEST_F(LoadResourceFailure, UnknownResourceGivesZero) {
    HINSTANCE module = zova::test::InstallTestBitmapResources();
    ASSERT_NE(module, nullptr);
    // MAKEINTRESOURCEW packs a number into the name pointer, so this asks for number 102, while
    // the next line asks by text. A null name must fail as well.
    EXPECT_EQ(ZOVA_LoadPictureResource(module, MAKEINTRESOURCEW(102)), 0);
    EXPECT_EQ(ZOVA_LoadPictureResource(module, ZOVA_W("NO_SUCH_BITMAP")), 0);
    EXPECT_EQ(ZOVA_LoadPictureResource(module, nullptr), 0);
}

}  // namespace
