// ZOVA_SavePngFile and the PNG load together: a frame saved and loaded back
// gives the pixels it had, with its alpha, for opaque pictures and pictures
// with alpha alike; what the save refuses leaves no file.
#include "alpha_support.h"
#include "exports_helpers.h"

namespace zova::test {
namespace {

// Saves frames of pictures loaded from bytes in memory, then reads the files back through the
// ordinary file load and compares the two pictures. A second test passes arguments that must be
// refused, and checks the return value, the thread's last error and the folder. Pictures are held
// in scoped handles local to each test, so they are released before the fixture's teardown.
class PngRoundTripTest : public GdiLeakCheck {};

TEST_F(PngRoundTripTest, SavedFramesLoadBackWithTheirPixels) {
    TempDir dir;
    struct Source {
        const char* what;
        std::vector<uint8_t> bytes;
        DWORD flags;
    };
    const Source sources[] = {
        {"an animation with alpha", SpriteOverHalfTheScreen(), ZOVA_LOAD_ALPHA},
        {"a standard animation with alpha", SpriteOverHalfTheScreen(), ZOVA_LOAD_ALPHA | ZOVA_LOAD_STANDARD_ANIMATION},
        {"an opaque animation", SpriteOverHalfTheScreen(), 0},
    };
    for (const Source& source : sources) {
        SCOPED_TRACE(source.what);
        const ScopedPicture picture(LoadBytes(source.bytes, source.flags));
        // A still reports 0 frames, so without this check the loop below could run no round and
        // pass.
        ASSERT_GT(ZOVA_GetFrameCount(picture.get()), 1);
        for (int frame = 0; frame < ZOVA_GetFrameCount(picture.get()); ++frame) {
            // Every frame goes to the same name, so a save must replace the file before it; a
            // stale file would show up as the previous frame's pixels.
            const WideString name = WidePath(dir.file("frame.png"));
            ASSERT_EQ(ZOVA_SavePngFile(picture.get(), frame, name.c_str()), 1) << frame;
            const ScopedPicture loaded(ZOVA_LoadPictureFile(name.c_str()));
            ASSERT_GT(loaded.get(), 0);
            EXPECT_EQ(ZOVA_GetFrameCount(loaded.get()), 0);
            EXPECT_EQ(ZOVA_HasAlpha(loaded.get()), ZOVA_HasAlpha(picture.get()));
            EXPECT_EQ(CopiedPixels(loaded.get(), 0), CopiedPixels(picture.get(), frame)) << frame;
        }
    }
}

TEST_F(PngRoundTripTest, RefusedSavesSayWhyAndLeaveNoFile) {
    TempDir dir;
    const ScopedPicture animation(LoadBytes(SpriteOverHalfTheScreen(), ZOVA_LOAD_ALPHA));
    HBITMAP bitmap = MakeBitmap(3, 2, [](int x, int y) { return RGB(x * 80, y * 100, 7); });
    const ScopedPicture still(HZOVAFromHBITMAP(bitmap));
    struct Refusal {
        const char* what;
        HZOVA picture;
        int frame;
        std::filesystem::path file;
        DWORD error;
    };
    // Each row has one fault: the missing folder, for example, comes with a valid picture and
    // frame 0.
    const Refusal refusals[] = {
        {"a frame past the last", animation.get(), 4, dir.file("a.png"), ERROR_INVALID_PARAMETER},
        {"a still's frame 1", still.get(), 1, dir.file("b.png"), ERROR_INVALID_PARAMETER},
        {"no such folder", still.get(), 0, dir.file("missing") / "c.png", ERROR_PATH_NOT_FOUND},
        {"no picture", 0, 0, dir.file("d.png"), ERROR_INVALID_HANDLE},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        // Two rows in succession expect the same code, so a leftover one could pass for a fresh
        // one.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(ZOVA_SavePngFile(r.picture, r.frame, WidePath(r.file).c_str()), 0);
        EXPECT_EQ(GetLastError(), r.error);
        EXPECT_FALSE(std::filesystem::exists(r.file));
    }
    EXPECT_EQ(ZOVA_SavePngFile(still.get(), 0, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // Looks at the whole folder, which also catches a file left under a name no row gave.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace zova::test
