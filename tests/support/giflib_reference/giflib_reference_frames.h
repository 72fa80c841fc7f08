// Every frame of a GIF file decoded by giflib, an LZW decoder that is not
// ours, and composed by this library's own rules, so that whole animations can
// be compared pixel for pixel with what the library loads. The rules differ
// from GIF89a on purpose: disposal methods 2 and 3 both put back the canvas as
// it was before the previous image was drawn, and nothing is ever cleared to
// the background colour. Every opaque pixel shows its colour as the file's
// tables give it: whatever colour a decoder picks to mark transparent pixels
// while it draws must never show in a frame, in that image or a later one.
//
// Uses no Windows names: the bench links it as well as the tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zova::test {

enum class ReferenceStatus {
    composed,       // every image of the file was decoded and composed
    unavailable,    // this build has no giflib
    unreadable,     // giflib refuses the file or stops inside it
};

struct ReferenceAnimation {
    ReferenceStatus status = ReferenceStatus::unavailable;
    std::string problem;  // giflib's reason when unreadable
    int width = 0, height = 0;
    int frameCount = 0;
};

// One composed frame: `pixels` holds width x height pixels, top row first, as
// 0x00RRGGBB (the order of a 32-bit device-independent bitmap's blue, green,
// red bytes read as one little-endian value).
struct ReferenceFrame {
    int index;
    int width, height;
    const std::vector<uint32_t>& pixels;
    int delay;  // milliseconds
};
using ReferenceFrameVisitor = std::function<void(const ReferenceFrame& frame)>;

// Decodes the file at `path` (a narrow path, as giflib takes it) and calls
// `visit` once per image in file order. Frames are handed out one at a time
// so that long animations need not be held whole. `visit` is called only when
// the status is `composed`, after the whole file has been read.
ReferenceAnimation ComposeGiflibReference(const std::string& path, const ReferenceFrameVisitor& visit);

// Whether this build can compose references at all.
bool GiflibReferenceAvailable();

}  // namespace zova::test
