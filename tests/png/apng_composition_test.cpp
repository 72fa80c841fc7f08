// The composition of decoded frames on a premultiplied canvas, against a
// model of the APNG rules in real numbers, for every dispose and blend
// operation; and whole files, decoded frame by frame and composed.
#include <gtest/gtest.h>

#include <cmath>

#include "png/apng_composition.h"
#include "png/apng_frame_png.h"
#include "png_test_support.h"

namespace zova::test::png {
namespace {

using zova::png::ApngCanvas;
using zova::png::ApngFrameControl;

// The model: premultiplied values in [0, 1], computed in real numbers for
// each frame and kept to the nearest of 256 steps between frames, as any
// canvas of 8-bit values keeps them: each frame may then differ from it by
// the rounding of one composition, one step.
struct ModelCanvas {
    uint32_t width, height;
    std::vector<double> values;  // B, G, R, A a pixel
    std::vector<double> saved;
    ApngFrameControl last{};
    bool any = false;

    ModelCanvas(uint32_t w, uint32_t h) : width(w), height(h), values(size_t{w} * h * 4, 0.0) {}

    double* At(uint32_t x, uint32_t y) { return &values[(size_t{y} * width + x) * 4]; }

    void Compose(ApngFrameControl frame, const std::vector<uint8_t>& straight) {
        if (!any && frame.disposeOp == 2) frame.disposeOp = 1;
        if (any)
            for (uint32_t y = 0; y < last.height; ++y)
                for (uint32_t x = 0; x < last.width; ++x)
                    for (int c = 0; c < 4; ++c) {
                        double& value = At(last.x + x, last.y + y)[c];
                        if (last.disposeOp == 1) value = 0;
                        if (last.disposeOp == 2) value = saved[(size_t{y} * last.width + x) * 4 + c];
                    }
        saved.assign(size_t{frame.width} * frame.height * 4, 0.0);
        for (uint32_t y = 0; y < frame.height; ++y)
            for (uint32_t x = 0; x < frame.width; ++x) {
                double* d = At(frame.x + x, frame.y + y);
                const uint8_t* s = &straight[(size_t{y} * frame.width + x) * 4];
                const double alpha = s[3] / 255.0;
                const double source[4] = {s[0] / 255.0 * alpha, s[1] / 255.0 * alpha, s[2] / 255.0 * alpha, alpha};
                for (int c = 0; c < 4; ++c) {
                    saved[(size_t{y} * frame.width + x) * 4 + c] = d[c];
                    d[c] = frame.blendOp == 1 ? source[c] + d[c] * (1 - alpha) : source[c];
                }
            }
        for (double& value : values) value = std::round(value * 255.0) / 255.0;
        last = frame;
        any = true;
    }
};

// The first channel where the canvas and the model differ by more than one
// step of 8 bits; empty when none does.
std::string Difference(const ApngCanvas& canvas, const ModelCanvas& model) {
    const auto pixels = canvas.pixels();
    for (size_t i = 0; i < pixels.size(); ++i) {
        // The model's values are whole steps; the product is rounded so that
        // no excess precision of the compiler's arithmetic counts as a step.
        const long want = std::lround(model.values[i] * 255.0);
        if (std::labs(pixels[i] - want) > 1)
            return "pixel " + std::to_string(i / 4) + " channel " + std::to_string(i % 4) + ": have " +
                   std::to_string(pixels[i]) + ", want " + std::to_string(want);
    }
    return {};
}

// Straight BGRA of the size, alpha of every kind: 0, 255 and between.
std::vector<uint8_t> Pixels(uint32_t width, uint32_t height, uint32_t seed) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < size_t{width} * height; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const uint8_t alphas[] = {0, 255, 128, 37, 200};
        out.insert(out.end(), {static_cast<uint8_t>(seed >> 24), static_cast<uint8_t>(seed >> 16),
                               static_cast<uint8_t>(seed >> 8), alphas[(seed >> 5) % 5]});
    }
    return out;
}

ApngFrameControl Control(uint32_t width, uint32_t height, uint32_t x, uint32_t y, uint8_t dispose, uint8_t blend) {
    ApngFrameControl control;
    control.width = width;
    control.height = height;
    control.x = x;
    control.y = y;
    control.disposeOp = dispose;
    control.blendOp = blend;
    return control;
}

TEST(ApngComposition, EveryDisposeAndBlendOperationAsTheModel) {
    for (uint8_t firstDispose = 0; firstDispose < 3; ++firstDispose)
        for (uint8_t dispose = 0; dispose < 3; ++dispose)
            for (uint8_t blend = 0; blend < 2; ++blend) {
                SCOPED_TRACE("first frame dispose " + std::to_string(firstDispose) + ", then dispose " +
                             std::to_string(dispose) + " blend " + std::to_string(blend));
                const ApngFrameControl frames[] = {
                    Control(10, 8, 0, 0, firstDispose, 0), Control(5, 4, 2, 1, dispose, blend),
                    Control(6, 6, 4, 2, dispose, blend), Control(10, 8, 0, 0, 0, 1 - blend),
                    Control(3, 3, 0, 5, dispose, blend)};
                ApngCanvas canvas;
                ASSERT_EQ(canvas.Start(10, 8), static_cast<DWORD>(ERROR_SUCCESS));
                ModelCanvas model(10, 8);
                uint32_t seed = 1;
                for (const ApngFrameControl& frame : frames) {
                    const std::vector<uint8_t> pixels = Pixels(frame.width, frame.height, seed++);
                    ASSERT_EQ(canvas.Compose(frame, pixels), static_cast<DWORD>(ERROR_SUCCESS));
                    model.Compose(frame, pixels);
                    ASSERT_EQ(Difference(canvas, model), "") << "after frame " << seed - 1;
                }
            }
}

TEST(ApngComposition, PremultipliedValuesAreRounded) {
    const uint8_t straight[4] = {255, 128, 1, 128};
    uint8_t premultiplied[4];
    zova::png::Premultiply(straight, premultiplied);
    EXPECT_EQ(premultiplied[0], 128);  // 255 * 128 / 255
    EXPECT_EQ(premultiplied[1], 64);   // 64.25
    EXPECT_EQ(premultiplied[2], 1);    // 0.50 rounds up
    EXPECT_EQ(premultiplied[3], 128);
}

TEST(ApngComposition, AFrameOffTheCanvasOrOfAnotherSizeChangesNothing) {
    ApngCanvas canvas;
    ASSERT_EQ(canvas.Start(4, 4), static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_EQ(canvas.Compose(Control(4, 4, 0, 0, 0, 0), Pixels(4, 4, 9)), static_cast<DWORD>(ERROR_SUCCESS));
    const std::vector<uint8_t> before(canvas.pixels().begin(), canvas.pixels().end());
    EXPECT_EQ(canvas.Compose(Control(2, 2, 3, 0, 0, 0), Pixels(2, 2, 1)), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(canvas.Compose(Control(2, 2, 0, 0, 0, 0), Pixels(2, 3, 1)), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(std::vector<uint8_t>(canvas.pixels().begin(), canvas.pixels().end()), before);
    canvas.Restart();
    for (uint8_t value : canvas.pixels()) ASSERT_EQ(value, 0);
}

// A whole file: every frame decoded through its own PNG file and composed,
// against the model fed with the pixels the test wrote.
TEST(ApngComposition, AWholeFileFrameByFrame) {
    auto frame = [](uint32_t width, uint32_t height, uint32_t x, uint32_t y, uint8_t dispose, uint8_t blend,
                    uint32_t seed) {
        RawFrame out;
        out.image.width = width;
        out.image.height = height;
        out.image.colourType = 6;
        const std::vector<uint8_t> bgra = Pixels(width, height, seed);
        for (size_t i = 0; i < bgra.size(); i += 4)
            out.image.samples.insert(out.image.samples.end(), {bgra[i + 2], bgra[i + 1], bgra[i], bgra[i + 3]});
        out.x = x;
        out.y = y;
        out.disposeOp = dispose;
        out.blendOp = blend;
        return out;
    };
    const std::vector<RawFrame> frames = {frame(16, 12, 0, 0, 2, 0, 1), frame(8, 6, 4, 3, 1, 1, 2),
                                          frame(16, 12, 0, 0, 2, 1, 3), frame(5, 7, 11, 5, 0, 1, 4)};
    const std::vector<uint8_t> file = JoinChunks(ApngChunks(16, 12, frames, true));
    const zova::png::ApngAnimation animation = zova::png::ReadApngAnimation(file);
    ASSERT_TRUE(animation.animated());
    ApngCanvas canvas;
    ASSERT_EQ(canvas.Start(16, 12), static_cast<DWORD>(ERROR_SUCCESS));
    ModelCanvas model(16, 12);
    for (size_t i = 0; i < frames.size(); ++i) {
        zova::png::StillImage image;
        ASSERT_EQ(zova::png::DecodeApngFrame(animation, i, image), static_cast<DWORD>(ERROR_SUCCESS));
        ASSERT_EQ(canvas.Compose(animation.frames[i].control, image.bytes()), static_cast<DWORD>(ERROR_SUCCESS));
        model.Compose(animation.frames[i].control, ExpectedBgra(frames[i].image));
        ASSERT_EQ(Difference(canvas, model), "") << "frame " << i;
    }
}

}  // namespace
}  // namespace zova::test::png
