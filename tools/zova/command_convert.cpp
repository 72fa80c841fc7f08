// zova convert IN OUT [--quality N] [--standard] [--alpha]: any picture the
// library reads, saved as BMP, JPEG or PNG by OUT's extension.
#include "arguments.h"
#include "commands.h"
#include "output_file.h"
#include "output_options.h"
#include "picture.h"
#include "wide_text.h"

namespace zova::cli {

namespace {

constexpr std::string_view kHelp =
    "Usage: zova convert IN OUT [--quality N] [--standard] [--alpha]\n"
    "\n"
    "Loads IN (a .bmp, .jpg, .jpeg, .gif or .png file) and saves it as OUT, a BMP\n"
    "file when OUT ends in .bmp, a JPEG file when it ends in .jpg or .jpeg, a PNG\n"
    "file when it ends in .png. Of an animation the first frame is saved ('zova\n"
    "frames' saves them all).\n"
    "\n"
    "A picture with alpha (a PNG file with an alpha channel or tRNS, a GIF with\n"
    "--alpha) keeps it in a PNG file (RGBA) and a BMP file (32-bit with alpha, a\n"
    "BITMAPV5HEADER); a JPEG file holds none, the picture is laid over black.\n"
    "The line that tells what was written then ends in \"with alpha\".\n"
    "\n"
    "Options:\n"
    "  --quality N   JPEG quality from 0 to 100 (default 90); BMP and PNG files\n"
    "                ignore it\n"
    "  --standard    compose a GIF as web browsers do (GIF89a), as 'zova frames\n"
    "                --standard' does\n"
    "  --alpha       a GIF with real transparency (ZOVA_LOAD_ALPHA): where its first\n"
    "                frame has no pixel the file is transparent\n"
    "\n"
    "OUT is written whole or not at all: the picture goes to a temporary file beside\n"
    "it, which replaces OUT only when complete. Exit status 1 when IN cannot be\n"
    "loaded or OUT cannot be written, 2 for a wrong command line.\n";

// Checks what can be checked without opening a file first, then loads, saves and reports. A wrong
// command line therefore ends with status 2 before IN is touched, and status 1 is left for trouble
// with IN or OUT themselves.
int RunConvert(const std::vector<std::string>& arguments, Console& console) {
    std::string error;
    const std::optional<CommandLine> line =
        ParseCommandLine(arguments, {{"quality", true}, {"standard", false}, {"alpha", false}}, error);
    if (!line) return ReportUsageError(console, "convert", error);
    if (line->help) {
        console.out << kHelp;
        return kExitSuccess;
    }
    if (line->operands.size() != 2) return ReportUsageError(console, "convert", "convert needs IN and OUT");
    // Read whatever format OUT has, so an unusable --quality stops a conversion to BMP or PNG too,
    // although the value matters to JPEG alone.
    const std::optional<int> quality = JpegQualityOf(*line, console, "convert");
    if (!quality) return kExitBadUsage;
    const std::string& inName = line->operands[0];
    const std::string& outName = line->operands[1];
    const std::filesystem::path out = PathFromUtf8(outName);
    // The format comes from OUT's name, not from an option. No format means a usage error,
    // reported while nothing has been loaded yet.
    const std::optional<ImageFormat> format = FormatForName(out);
    if (!format) {
        return ReportUsageError(console, "convert", "OUT must end in .bmp, .jpg, .jpeg or .png: '" + outName + "'");
    }

    LoadedPicture loaded = LoadPicture(PathFromUtf8(inName), LoadFlagsOf(*line));
    // A null picture is the sign of failure; the loader's error text is then reported under IN's
    // name as the user typed it.
    if (!loaded.picture) {
        ReportError(console, inName, loaded.error);
        return kExitFailedFile;
    }
    // An empty string means the file was saved; anything else is the reason it was not, reported
    // under OUT's name rather than IN's.
    if (std::string problem = SavePictureFile(loaded.picture.get(), out, *format, *quality); !problem.empty()) {
        ReportError(console, outName, problem);
        return kExitFailedFile;
    }
    // The facts serve the closing message alone, so they are gathered once the file has been
    // written.
    const PictureFacts facts = DescribePicture(loaded.picture.get(), loaded.typeCode);
    console.out << "wrote " << outName << " (" << FormatName(*format) << ", " << facts.size.cx << 'x'
                << facts.size.cy;
    if (*format == ImageFormat::Jpeg) console.out << ", quality " << *quality;
    // Both conditions are needed: the facts describe the picture that was loaded, not the file
    // that was written. A transparent PNG saved as .jpg has hasAlpha set, yet its line ends with
    // "quality 90" and no word of alpha.
    if (facts.hasAlpha && FormatKeepsAlpha(*format)) console.out << ", with alpha";
    console.out << ")\n";
    return kExitSuccess;
}

}  // namespace

const Command kConvertCommand{"convert", "save a picture as BMP, JPEG or PNG", kHelp, RunConvert};

}  // namespace zova::cli
