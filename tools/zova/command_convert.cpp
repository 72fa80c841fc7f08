// zova convert IN OUT [--quality N]: any picture the library reads, saved as
// BMP or JPEG by OUT's extension.
#include "arguments.h"
#include "commands.h"
#include "output_file.h"
#include "output_options.h"
#include "picture.h"
#include "wide_text.h"

namespace zova::cli {

namespace {

constexpr std::string_view kHelp =
    "Usage: zova convert IN OUT [--quality N]\n"
    "\n"
    "Loads IN (a .bmp, .jpg, .jpeg or .gif file) and saves it as OUT, a BMP file when\n"
    "OUT ends in .bmp, a JPEG file when it ends in .jpg or .jpeg. Of an animation the\n"
    "first frame is saved ('zova frames' saves them all).\n"
    "\n"
    "Options:\n"
    "  --quality N   JPEG quality from 0 to 100 (default 90); a BMP file ignores it\n"
    "\n"
    "OUT is written whole or not at all: the picture goes to a temporary file beside\n"
    "it, which replaces OUT only when complete. Exit status 1 when IN cannot be\n"
    "loaded or OUT cannot be written, 2 for a wrong command line.\n";

// Checks the whole command line, OUT's extension included, before it loads IN, so a usage error
// costs no decoding and leaves OUT untouched.
int RunConvert(const std::vector<std::string>& arguments, Console& console) {
    std::string error;
    const std::optional<CommandLine> line = ParseCommandLine(arguments, {{"quality", true}}, error);
    if (!line) return ReportUsageError(console, "convert", error);
    if (line->help) {
        console.out << kHelp;
        return kExitSuccess;
    }
    if (line->operands.size() != 2) return ReportUsageError(console, "convert", "convert needs IN and OUT");
    // Read whatever OUT's format is, so a refused quality ends the command even for a BMP file.
    // Nothing is printed here because JpegQualityOf gets the console and the command's name to
    // report with.
    const std::optional<int> quality = JpegQualityOf(*line, console, "convert");
    if (!quality) return kExitBadUsage;
    const std::string& inName = line->operands[0];
    const std::string& outName = line->operands[1];
    const std::filesystem::path out = PathFromUtf8(outName);
    // The format comes from OUT's name alone; IN's type plays no part, so a GIF named as IN and
    // "a.jpg" as OUT gives a JPEG file.
    const std::optional<ImageFormat> format = FormatForName(out);
    if (!format) {
        return ReportUsageError(console, "convert", "OUT must end in .bmp, .jpg or .jpeg: '" + outName + "'");
    }

    LoadedPicture loaded = LoadPicture(PathFromUtf8(inName));
    if (!loaded.picture) {
        ReportError(console, inName, loaded.error);
        return kExitFailedFile;
    }
    // An empty string means success here. The picture is only lent through get(), so `loaded`
    // still owns it and it can be described below.
    if (std::string problem = SavePictureFile(loaded.picture.get(), out, *format, *quality); !problem.empty()) {
        ReportError(console, outName, problem);
        return kExitFailedFile;
    }
    const PictureFacts facts = DescribePicture(loaded.picture.get(), loaded.typeCode);
    console.out << "wrote " << outName << " (" << FormatName(*format) << ", " << facts.size.cx << 'x'
                << facts.size.cy;
    // The quality is named only where it had an effect; for a BMP file the line ends after the
    // size.
    if (*format == ImageFormat::Jpeg) console.out << ", quality " << *quality;
    console.out << ")\n";
    return kExitSuccess;
}

}  // namespace

const Command kConvertCommand{"convert", "save a picture as BMP or JPEG", kHelp, RunConvert};

}  // namespace zova::cli
