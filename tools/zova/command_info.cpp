// zova info FILE... [--json]: what the library makes of each file.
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
    "\n"
    "Tells, for each FILE, what the library makes of it: the type (code and name),\n"
    "width and height in pixels, the number of frames, each frame's delay and the\n"
    "total duration in milliseconds. A still picture counts as one frame with no delay.\n"
    "\n"
    "One line a file:\n"
    "  anim.gif: GIF (type 2), 96x64, 3 frames, delays 100 100 300 ms, total 500 ms\n"
    "  photo.jpg: JPEG (type 1), 320x240, still (1 frame), total 0 ms\n"
    "\n"
    "Options:\n"
    "  --json   one JSON object a line instead, with the fields file, type, typeName,\n"
    "           width, height, frames, animated, delays (array) and duration; for a\n"
    "           file that failed: file and error\n"
    "\n"
    "A file that fails (not found, not a picture the library reads, could not be\n"
    "decoded) is reported on standard error and the others still run; the exit\n"
    "status is then 1.\n";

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
    return line.str();
}

std::string DescribeAsJson(const std::string& name, const PictureFacts& facts) {
    std::ostringstream json;
    json << "{\"file\":" << JsonString(name) << ",\"type\":" << facts.typeCode
         << ",\"typeName\":" << JsonString(TypeName(facts.typeCode)) << ",\"width\":" << facts.size.cx
         << ",\"height\":" << facts.size.cy << ",\"frames\":" << facts.FrameCount()
         << ",\"animated\":" << (facts.animated ? "true" : "false") << ",\"delays\":[";
    for (size_t index = 0; index < facts.frameDelays.size(); ++index) {
        json << (index ? "," : "") << facts.frameDelays[index];
    }
    json << "],\"duration\":" << facts.TotalDuration() << '}';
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

    int status = kExitSuccess;
    for (const std::string& name : line->operands) {
        LoadedPicture loaded = LoadPicture(PathFromUtf8(name));
        if (!loaded.picture) {
            ReportError(console, name, loaded.error);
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
