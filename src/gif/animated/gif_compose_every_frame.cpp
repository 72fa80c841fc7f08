#include "gif/animated/gif_frame_composer.h"
#include "zova_gdi_guards.h"

namespace zova::gif {

void ComposeEveryFrame(FrameComposer& composer, Composition& composition) noexcept {
    for (;;) {
        // Named limit, FrameBudget: once the snapshots would outgrow the
        // budget the animation ends, as it does where a file is cut short,
        // with the frames composed so far.
        if (composer.FrameLimitReached()) return;
        if (!composition.Step(composer.screenDC)) return;
        BitmapObject snapshot(composition.Snapshot(composer.screenDC));
        if (!snapshot) return;
        if (composer.frames.AddFrame(snapshot.get(), composition.delay()) == 0) return;
        snapshot.release();
    }
}

}  // namespace zova::gif
