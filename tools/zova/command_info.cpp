// zova info FILE... [--json | --json-lines] [--standard] [--alpha]: what the
// library makes of each file.
#include <array>
#include <fstream>
#include <iterator>
#include <sstream>

#include "arguments.h"
#include "commands.h"
#include "json_text.h"
#include "output_options.h"
#include "picture.h"
#include "wide_text.h"

namespace zova::cli {

namespace {

constexpr std::string_view kHelp =
    "Usage: zova info FILE... [--json | --json-lines] [--standard] [--alpha]\n"
    "       zova info - [--json | --json-lines] [--standard] [--alpha]   (the picture's bytes on standard input)\n"
    "\n"
    "Tells, for each FILE, what the library makes of it: the type (code and name),\n"
    "width and height in pixels, the number of frames, each frame's delay and the\n"
    "total duration in milliseconds; for a GIF or an animated PNG also its loop\n"
    "count (0: forever; of an animated PNG, the number of plays its acTL asks for);\n"
    "and whether its frames carry per-pixel alpha (real transparency). A still\n"
    "picture counts as one frame with no delay. FILE '-' reads one picture from\n"
    "standard input, its type told by its first bytes.\n"
    "\n"
    "One line a file; that of a picture whose frames carry alpha adds \"with alpha\":\n"
    "  anim.gif: GIF (type 2), 96x64, 3 frames, delays 100 100 300 ms, total 500 ms, loop count 0 (forever)\n"
    "  photo.jpg: JPEG (type 1), 320x240, still (1 frame), total 0 ms\n"
    "  anim.gif: GIF (type 2), 96x64, ..., loop count 0 (forever), with alpha   (with --alpha)\n"
    "  anim.png: PNG (type 3), 64x64, 2 frames, delays 100 250 ms, total 350 ms, loop count 3, with alpha\n"
    "  logo.png: PNG (type 3), 48x48, still (1 frame), total 0 ms, with alpha\n"
    "\n"
    "A file whose content is of another type than its name says is loaded by its\n"
    "name, as the library does, and the line ends with what the content is, for\n"
    "example \"JPEG content in a .gif name\".\n"
    "\n"
    "Options:\n"
    "  --json        one JSON document instead: for one FILE an object with the\n"
    "                fields file, type, typeName, width, height, frames, animated,\n"
    "                delays (array), duration, loopCount (-1: none, play once) and\n"
    "                alpha (true or false), and contentTypeName where the content is\n"
    "                of another type; for a file that failed: file and error. For\n"
    "                several, an array of them.\n"
    "  --json-lines  the same objects, one a line\n"
    "  --standard    GIF animations composed as web browsers show them, screens\n"
    "                larger than 640 x 480 included (ZOVA_LOAD_STANDARD_ANIMATION)\n"
    "  --alpha       load as 'zova frames --alpha' and 'zova sheet --alpha' do\n"
    "                (ZOVA_LOAD_ALPHA): a GIF's frames then carry alpha, 0 where a\n"
    "                frame has no pixel. Without it, whether the picture as loaded\n"
    "                by default carries alpha: a PNG file with an alpha channel or\n"
    "                a tRNS chunk does, and an animated PNG whose frames are not all\n"
    "                opaque\n"
    "\n"
    "A file that fails (not found, not a picture the library reads, could not be\n"
    "decoded) is reported on standard error and the others still run; the exit\n"
    "status is then 1.\n";

// The picture whose bytes come on standard input.
LoadedPicture ReadStandardInput(Console& console, DWORD flags) {
    // The console may come without an input stream. The result then has an error and no picture,
    // so RunInfo handles it like any file that failed to load.
    if (!console.in) {
        LoadedPicture none;
        none.error = "standard input cannot be read here";
        return none;
    }
    // The buffer iterators take the bytes as they are, where istream_iterator would skip white
    // space. The extra parentheses around the first argument keep the line from being parsed as a
    // function declaration. The stream is read to its end, so a second "-" in the same command
    // starts where nothing is left.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(*console.in)), std::istreambuf_iterator<char>());
    return LoadPictureFromBytes(bytes, flags);
}

// The type a file's first bytes say, as the library tells content apart.
int ContentTypeOf(const std::filesystem::path& file) {
    std::array<char, kContentSignatureBytes> start{};
    std::ifstream in(file, std::ios::binary);
    in.read(start.data(), start.size());
    // A file shorter than the signature, or one that cannot be opened, is no special case: gcount
    // tells how many bytes arrived, down to 0, and the span covers just those. The zeros filling
    // the rest of the array are never taken for content.
    const auto got = static_cast<size_t>(in.gcount());
    return TypeOfContent(std::span(reinterpret_cast<const uint8_t*>(start.data()), got));
}

// "JPEG content in a .gif name" where the content is a picture of another
// type than the name gives; empty otherwise.
struct ContentHint {
    // The pair goes together: an empty text means there is no hint, and callers test the text, not
    // the code.
    int typeCode = ZOVA_TYPE_UNKNOWN;
    std::string text;
};

// Compares the type found in the file's first bytes with the type the loader worked with. A JPEG
// file called photo.gif gives "JPEG content in a .gif name"; matching or unrecognised content
// gives an empty hint. RunInfo asks after failures, where the mismatch may explain the error, and
// after successes, where it is a remark on the line.
ContentHint HintFor(const std::string& name, int nameTypeCode) {
    // Standard input has no extension to disagree with, and "-" must not be opened as a file.
    if (name == kStandardInput) return {};
    const std::filesystem::path file = PathFromUtf8(name);
    const int content = ContentTypeOf(file);
    if (content == ZOVA_TYPE_UNKNOWN || content == nameTypeCode) return {};
    return ContentHint{content, std::string(TypeName(content)) + " content in a " +
                                    PathToUtf8(file.extension()) + " name"};
}

std::string DescribeAsLine(const std::string& name, const PictureFacts& facts) {
    std::ostringstream line;
    line << name << ": " << TypeName(facts.typeCode) << " (type " << facts.typeCode << "), " << facts.size.cx
         << 'x' << facts.size.cy << ", ";
    // The frame count and delays are spelled out for animations alone. Delays of 100, 100 and 300
    // give "3 frames, delays 100 100 300 ms, total 500 ms".
    if (!facts.animated) {
        line << "still (1 frame), total 0 ms";
    } else {
        line << facts.FrameCount() << " frames, delays";
        for (int delay : facts.frameDelays) line << ' ' << delay;
        line << " ms, total " << facts.TotalDuration() << " ms";
    }
    // A GIF tells its loop count even as a still (it has none: the line says
    // so); a PNG file only as an animation, whose acTL gives it.
    if (facts.typeCode == ZOVA_TYPE_GIF || (facts.typeCode == ZOVA_TYPE_PNG && facts.animated)) {
        // Having no loop count is a value of its own, distinct from 0, which means forever; it has
        // to be told apart before the number is printed.
        if (facts.loopCount == ZOVA_NO_LOOP_COUNT) {
            line << ", no loop count (plays once)";
        } else {
            line << ", loop count " << facts.loopCount << (facts.loopCount == 0 ? " (forever)" : "");
        }
    }
    // Said only when so: the lines of pictures without alpha stay as they were.
    if (facts.hasAlpha) line << ", with alpha";
    return line.str();
}

std::string DescribeAsJson(const std::string& name, const PictureFacts& facts, const ContentHint& hint) {
    std::ostringstream json;
    // Text goes through JsonString, which supplies the quotes as well; numbers and the literals
    // true and false are written bare.
    json << "{\"file\":" << JsonString(name) << ",\"type\":" << facts.typeCode
         << ",\"typeName\":" << JsonString(TypeName(facts.typeCode)) << ",\"width\":" << facts.size.cx
         << ",\"height\":" << facts.size.cy << ",\"frames\":" << facts.FrameCount()
         << ",\"animated\":" << (facts.animated ? "true" : "false") << ",\"delays\":[";
    for (size_t index = 0; index < facts.frameDelays.size(); ++index) {
        // The comma goes before each delay but the first, so an empty list gives "[]" and three
        // delays give "[100,100,300]".
        json << (index ? "," : "") << facts.frameDelays[index];
    }
    json << "],\"duration\":" << facts.TotalDuration() << ",\"loopCount\":" << facts.loopCount
         << ",\"alpha\":" << (facts.hasAlpha ? "true" : "false");
    // The field is left out when content and name agree, so its presence alone tells a reader of
    // the JSON about the mismatch.
    if (!hint.text.empty()) json << ",\"contentTypeName\":" << JsonString(TypeName(hint.typeCode));
    json << '}';
    return json.str();
}

// The JSON of every file, as one document (an object, or an array of them)
// or one object a line.
class JsonOutput {
public:
    // The shape is fixed here from the number of files named, not from the objects that follow.
    // One file gives a bare object, several give an array, and line mode never gives an array,
    // whatever the count.
    JsonOutput(std::ostream& out, bool lines, size_t files) : out_(out), lines_(lines), array_(!lines && files > 1) {}
    void Add(const std::string& object) {
        if (lines_) {
            out_ << object << '\n';
            return;
        }
        // The separator is written before the object, since Add cannot know whether another will
        // follow. For two files the output is "[", the first object, a comma, the second object,
        // and "]" from Finish, each on a line of its own or at a line's end.
        out_ << (written_ == 0 ? (array_ ? "[\n" : "") : ",\n") << object;
        ++written_;
    }
    void Finish() {
        if (lines_) return;
        // Closes the array on a new line, or writes "[" and "]" together if nothing was added. It
        // must be called once, after the last Add; without it the array stays open and a single
        // object lacks its newline.
        if (array_) out_ << (written_ == 0 ? "[" : "\n") << "]";
        if (array_ || written_ > 0) out_ << '\n';
    }

private:
    // A reference, so the stream has to outlive this object; RunInfo passes the console's output.
    std::ostream& out_;
    const bool lines_;
    const bool array_;
    // Counts in the document shapes alone, as line mode returns from Add before reaching it.
    size_t written_ = 0;
};

int RunInfo(const std::vector<std::string>& arguments, Console& console) {
    std::string error;
    const std::optional<CommandLine> line =
        ParseCommandLine(arguments, {{"json", false}, {"json-lines", false}, {"standard", false}, {"alpha", false}},
                         error);
    if (!line) return ReportUsageError(console, "info", error);
    if (line->help) {
        console.out << kHelp;
        return kExitSuccess;
    }
    if (line->operands.empty()) return ReportUsageError(console, "info", "info needs at least one FILE");
    if (line->Has("json") && line->Has("json-lines"))
        return ReportUsageError(console, "info", "--json and --json-lines cannot be used together");
    const bool json = line->Has("json") || line->Has("json-lines");
    const DWORD flags = LoadFlagsOf(*line);
    // Built even when no JSON was asked for; it writes nothing until Add or Finish is called, and
    // RunInfo calls those in JSON mode alone.
    JsonOutput output(console.out, line->Has("json-lines"), line->operands.size());

    // Once a file has failed the status stays 1; later successes do not set it back.
    int status = kExitSuccess;
    for (const std::string& name : line->operands) {
        LoadedPicture loaded =
            name == kStandardInput ? ReadStandardInput(console, flags) : LoadPicture(PathFromUtf8(name), flags);
        if (!loaded.picture) {
            // A picture of another type under the name is the likely reason.
            const ContentHint hint = HintFor(name, loaded.typeCode);
            // One text serves both outputs, so the complaint on standard error and the "error"
            // field of the JSON say the same.
            const std::string problem = loaded.error + (hint.text.empty() ? "" : " (" + hint.text + ")");
            ReportError(console, name, problem);
            // The failed file gets its object too, so the JSON holds one entry for each operand,
            // in the order of the command line.
            if (json) output.Add("{\"file\":" + JsonString(name) + ",\"error\":" + JsonString(problem) + "}");
            status = kExitFailedFile;
            continue;
        }
        const PictureFacts facts = DescribePicture(loaded.picture.get(), loaded.typeCode);
        const ContentHint hint = HintFor(name, loaded.typeCode);
        if (json) {
            output.Add(DescribeAsJson(name, facts, hint));
        } else {
            // Plain lines go out as each file is done, so results already printed stand even if a
            // later file fails.
            console.out << DescribeAsLine(name, facts) << (hint.text.empty() ? "" : ", " + hint.text) << '\n';
        }
    }
    if (json) output.Finish();
    return status;
}

}  // namespace

const Command kInfoCommand{"info", "type, size, frames and delays of picture files", kHelp, RunInfo};

}  // namespace zova::cli
