// zova info FILE... [--json]: what the library makes of each file.
#include <iterator>
#include <sstream>

#include "arguments.h"
#include "commands.h"
#include "json_text.h"
#include "picture.h"
#include "wide_text.h"

namespace zova::cli {

namespace {

constexpr std::string_view kHelp =
    "Usage: zova info FILE... [--json]\n"
    "       zova info - [--json]       (the picture's bytes on standard input)\n"
    "\n"
    "Tells, for each FILE, what the library makes of it: the type (code and name),\n"
    "width and height in pixels, the number of frames, each frame's delay and the\n"
    "total duration in milliseconds; for a GIF also its loop count (0: forever).\n"
    "A still picture counts as one frame with no delay. FILE '-' reads one picture\n"
    "from standard input, its type told by its first bytes.\n"
    "\n"
    "One line a file:\n"
    "  anim.gif: GIF (type 2), 96x64, 3 frames, delays 100 100 300 ms, total 500 ms, loop count 0 (forever)\n"
    "  photo.jpg: JPEG (type 1), 320x240, still (1 frame), total 0 ms\n"
    "\n"
    "Options:\n"
    "  --json   one JSON object a line instead, with the fields file, type, typeName,\n"
    "           width, height, frames, animated, delays (array), duration and\n"
    "           loopCount (-1: none, play once); for a file that failed: file and error\n"
    "\n"
    "A file that fails (not found, not a picture the library reads, could not be\n"
    "decoded) is reported on standard error and the others still run; the exit\n"
    "status is then 1.\n";

// The picture whose bytes come on standard input.
LoadedPicture ReadStandardInput(Console& console) {
    // `in` is a pointer and may be null, so it is tested before it is dereferenced below. The
    // caller sees an ordinary failed load: no picture and an error text.
    if (!console.in) {
        LoadedPicture none;
        none.error = "standard input cannot be read here";
        return none;
    }
    // The stream buffer iterators take each byte as it comes, white space included, until the
    // stream ends; formatted reading would skip some. The extra parentheses around the first
    // argument are needed, as without them the line would declare a function.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(*console.in)), std::istreambuf_iterator<char>());
    return LoadPictureFromBytes(bytes);
}

// Chooses the wording by `animated`, not by the frame count. The loop count is a separate question
// that depends on the type, so a still GIF without one ends in "still (1 frame), total 0 ms, no
// loop count (plays once)".
std::string DescribeAsLine(const std::string& name, const PictureFacts& facts) {
    std::ostringstream line;
    line << name << ": " << TypeName(facts.typeCode) << " (type " << facts.typeCode << "), " << facts.size.cx
         << 'x' << facts.size.cy << ", ";
    if (!facts.animated) {
        line << "still (1 frame), total 0 ms";
    } else {
        line << facts.FrameCount() << " frames, delays";
        for (int delay : facts.frameDelays) line << ' ' << delay;
        line << " ms, total " << facts.TotalDuration() << " ms";
    }
    if (facts.typeCode == ZOVA_TYPE_GIF) {
        // The missing count has a value of its own and must be told apart from 0, which means the
        // opposite: repeat forever.
        if (facts.loopCount == ZOVA_NO_LOOP_COUNT) {
            line << ", no loop count (plays once)";
        } else {
            line << ", loop count " << facts.loopCount << (facts.loopCount == 0 ? " (forever)" : "");
        }
    }
    return line.str();
}

// Writes the object by hand on one line. The name and type name go through JsonString, which
// supplies their quotes; numbers and the true/false of `animated` stand bare. Unlike the text
// line, it gives loopCount for every type, as the plain number.
std::string DescribeAsJson(const std::string& name, const PictureFacts& facts) {
    std::ostringstream json;
    json << "{\"file\":" << JsonString(name) << ",\"type\":" << facts.typeCode
         << ",\"typeName\":" << JsonString(TypeName(facts.typeCode)) << ",\"width\":" << facts.size.cx
         << ",\"height\":" << facts.size.cy << ",\"frames\":" << facts.FrameCount()
         << ",\"animated\":" << (facts.animated ? "true" : "false") << ",\"delays\":[";
    for (size_t index = 0; index < facts.frameDelays.size(); ++index) {
        // The comma goes before each delay but the first, so 100, 100, 300 gives "100,100,300" and
        // an empty list gives "[]".
        json << (index ? "," : "") << facts.frameDelays[index];
    }
    json << "],\"duration\":" << facts.TotalDuration() << ",\"loopCount\":" << facts.loopCount << '}';
    return json.str();
}

int RunInfo(const std::vector<std::string>& arguments, Console& console) {
    std::string error;
    const std::optional<CommandLine> line = ParseCommandLine(arguments, {{"json", false}}, error);
    if (!line) return ReportUsageError(console, "info", error);
    if (line->help) {
        console.out << kHelp;
        return kExitSuccess;
    }
    if (line->operands.empty()) return ReportUsageError(console, "info", "info needs at least one FILE");
    const bool json = line->Has("json");

    // Can only go from success to failure: later files that load do not reset it. With a good, a
    // missing and another good file, two are described and the status is 1.
    int status = kExitSuccess;
    for (const std::string& name : line->operands) {
        // The picture lives for one round of the loop, so each is released before the next file is
        // loaded.
        LoadedPicture loaded = name == kStandardInput ? ReadStandardInput(console) : LoadPicture(PathFromUtf8(name));
        if (!loaded.picture) {
            ReportError(console, name, loaded.error);
            // In JSON mode a failure is also told on standard output, besides the message on
            // standard error. Each operand thus yields one object there, in the order given, and a
            // reader can match them up.
            if (json) console.out << "{\"file\":" << JsonString(name) << ",\"error\":" << JsonString(loaded.error) << "}\n";
            status = kExitFailedFile;
            continue;
        }
        const PictureFacts facts = DescribePicture(loaded.picture.get(), loaded.typeCode);
        console.out << (json ? DescribeAsJson(name, facts) : DescribeAsLine(name, facts)) << '\n';
    }
    return status;
}

}  // namespace

const Command kInfoCommand{"info", "type, size, frames and delays of picture files", kHelp, RunInfo};

}  // namespace zova::cli
