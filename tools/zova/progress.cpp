#include "progress.h"

namespace zova::cli {

Progress::Progress(Console& console, std::string what, int total)
    : console_(console), what_(std::move(what)), total_(total), shown_(console.errIsTerminal && total > 1) {}

Progress::~Progress() {
    if (!shown_ || lineLength_ == 0) return;
    // Blanks rather than an escape sequence, so every console understands it.
    console_.err << '\r' << std::string(lineLength_, ' ') << '\r' << std::flush;
}

void Progress::Done(int count) {
    if (!shown_) return;
    const std::string line =
        "zova: " + what_ + " " + std::to_string(count) + " of " + std::to_string(total_);
    console_.err << '\r' << line << std::flush;
    lineLength_ = line.size();
}

}  // namespace zova::cli
