// zova frames IN OUTDIR [--format bmp|jpg|png] [--quality N] [--standard] [--alpha]:
// every frame as a file.
#include <algorithm>
#include <sstream>
#include <system_error>

#include "arguments.h"
#include "commands.h"
#include "frame_bitmap.h"
#include "output_file.h"
#include "output_options.h"
#include "picture.h"
#include "progress.h"
#include "wide_text.h"

namespace zova::cli {

namespace {

constexpr std::string_view kHelp =
    "Usage: zova frames IN OUTDIR [--format bmp|jpg|png] [--quality N] [--standard] [--alpha]\n"
    "\n"
    "Saves every frame of the animation IN (a GIF or an animated PNG; or the one\n"
    "picture of a still file) into the folder OUTDIR, which is made when missing:\n"
    "frame-000.bmp, frame-001.bmp, ... (more digits from frame 1000 on). Each frame\n"
    "is the whole picture as it is shown at that moment of the animation.\n"
    "\n"
    "OUTDIR/frames.txt lists the files in order, one a line, each with its delay in\n"
    "milliseconds (0 for a still picture):\n"
    "  frame-000.bmp 100\n"
    "It is written last, so it stands only beside a complete set of frames.\n"
    "\n"
    "Options:\n"
    "  --format F         the files' format, bmp, jpg or png (default bmp). Frames\n"
    "                     with alpha (a PNG file's with an alpha channel or tRNS, a\n"
    "                     GIF's with --alpha) keep it in BMP and PNG files: 32-bit\n"
    "                     BMP files with alpha (a BITMAPV5HEADER) and RGBA PNG\n"
    "                     files, which image viewers, browsers and image libraries\n"
    "                     show as transparent. JPEG files hold no alpha: each frame\n"
    "                     is laid over black. Frames without alpha make RGB PNG files\n"
    "  --quality N        JPEG quality from 0 to 100 (default 90)\n"
    "  --standard         compose a GIF's frames as web browsers do (GIF89a): where\n"
    "                     no image has drawn yet, or a disposal took an image away,\n"
    "                     the frames show the picture's transparent colour\n"
    "  --alpha            a GIF's frames with real transparency (ZOVA_LOAD_ALPHA):\n"
    "                     where a frame has no pixel it is transparent. As JPEG\n"
    "                     files they are laid over black, which is what the frames\n"
    "                     without --alpha show there, except with --standard, where\n"
    "                     those show the transparent colour. A BMP or JPEG picture\n"
    "                     is written as without --alpha, and a PNG file as it is\n"
    "\n"
    "Shows its progress on standard error when that is a terminal.\n";

// Short animations get three digits too, so the first file of a BMP set is frame-000.bmp when
// there are up to 1000 frames.
constexpr int kMinimumFrameDigits = 3;

// Frames count from 0, so the width is that of the last number, frameCount - 1. With 12 frames,
// frame 7 becomes frame-007; with 1500 frames the last is 1499, four digits, and the same frame
// becomes frame-0007. One width for the whole set makes the names sort in playing order.
std::string FrameFileName(int frame, int frameCount, ImageFormat format) {
    std::string digits = std::to_string(frame);
    const size_t width = std::max<size_t>(kMinimumFrameDigits, std::to_string(frameCount - 1).size());
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return "frame-" + digits + FormatExtension(format);
}

// Checks the command line, loads the picture, makes the folder, writes the frames one by one and
// the listing last. The first failure ends the command, so each step can count on those before it.
int RunFrames(const std::vector<std::string>& arguments, Console& console) {
    std::string error;
    const std::optional<CommandLine> line =
        ParseCommandLine(arguments, {{"format", true}, {"quality", true}, {"standard", false}, {"alpha", false}},
                         error);
    if (!line) return ReportUsageError(console, "frames", error);
    if (line->help) {
        console.out << kHelp;
        return kExitSuccess;
    }
    if (line->operands.size() != 2) return ReportUsageError(console, "frames", "frames needs IN and OUTDIR");
    ImageFormat format = ImageFormat::Bmp;
    // Value gives null when the option is absent, which leaves the BMP default. The names are
    // compared as they stand: "jpeg" is taken as well as "jpg", while "PNG" in capitals is
    // refused.
    if (const std::string* name = line->Value("format")) {
        if (*name == "jpg" || *name == "jpeg") {
            format = ImageFormat::Jpeg;
        } else if (*name == "png") {
            format = ImageFormat::Png;
        } else if (*name != "bmp") {
            return ReportUsageError(console, "frames", "--format must be bmp, jpg or png, not '" + *name + "'");
        }
    }
    const std::optional<int> quality = JpegQualityOf(*line, console, "frames");
    if (!quality) return kExitBadUsage;
    const std::string& inName = line->operands[0];
    const std::string& folderName = line->operands[1];

    LoadedPicture loaded = LoadPicture(PathFromUtf8(inName), LoadFlagsOf(*line));
    if (!loaded.picture) {
        ReportError(console, inName, loaded.error);
        return kExitFailedFile;
    }
    const PictureFacts facts = DescribePicture(loaded.picture.get(), loaded.typeCode);

    const std::filesystem::path folder = PathFromUtf8(folderName);
    std::error_code fileError;
    // The return value is not looked at, because it is false for a folder that already exists. The
    // question that matters, whether a folder stands there now, is put to is_directory next. The
    // overloads with an error code report file system errors through it instead of throwing.
    std::filesystem::create_directories(folder, fileError);
    if (!std::filesystem::is_directory(folder, fileError)) {
        ReportError(console, folderName, "the folder could not be made (is a file of that name in the way?)");
        return kExitFailedFile;
    }

    const int frameCount = facts.FrameCount();
    std::ostringstream listing;
    // Declared outside the loop because the complaint comes after it: when the loop stops on a
    // problem, this still holds the path of the frame that caused it.
    std::filesystem::path failedFile;
    std::string problem;
    {
        Progress progress(console, "frames written", frameCount);
        // The second condition stops the loop at the first frame that cannot be saved. A still
        // picture runs through the same loop as frame 0.
        for (int frame = 0; frame < frameCount && problem.empty(); ++frame) {
            const std::string fileName = FrameFileName(frame, frameCount, format);
            failedFile = folder / PathFromUtf8(fileName);
            // PNG files, and BMP files of frames with alpha, are saved by the
            // library straight from the frame, its alpha kept; every other is
            // drawn on a canvas of the command's own.
            if (format == ImageFormat::Png || (facts.hasAlpha && format == ImageFormat::Bmp)) {
                problem = SaveFrameFile(loaded.picture.get(), frame, failedFile, format);
            } else {
                // The bitmap lives for one round and is moved into the save, so the command holds
                // one rendered frame at a time, however long the animation is.
                BitmapObject bitmap = RenderFrame(loaded.picture.get(), facts.animated, frame, facts.size);
                problem = SaveBitmapFile(std::move(bitmap), failedFile, format, *quality);
            }
            // The delays are indexed for an animation alone; a still picture gets the literal 0. A
            // frame that failed has its line added too, but that text is dropped, since the
            // function returns before saving the listing.
            listing << fileName << ' ' << (facts.animated ? facts.frameDelays[frame] : 0) << '\n';
            // Done takes a count, not an index, so the last frame of 12 reports 12 and not 11.
            progress.Done(frame + 1);
        }
    }  // the progress line is gone before any complaint is written
    // Nothing here removes the frames saved before the failing one; they stay in the folder.
    if (!problem.empty()) {
        ReportError(console, PathToUtf8(failedFile), problem);
        return kExitFailedFile;
    }
    // Written after the check above, so this run adds its listing once each frame has been saved.
    // The file names in it carry no folder, which keeps the listing true if the folder is moved.
    const std::filesystem::path listingFile = folder / "frames.txt";
    if (std::string problem = SaveTextFile(listing.str(), listingFile); !problem.empty()) {
        ReportError(console, PathToUtf8(listingFile), problem);
        return kExitFailedFile;
    }
    console.out << "wrote " << frameCount << (frameCount == 1 ? " frame" : " frames") << " and frames.txt to "
                << folderName << '\n';
    return kExitSuccess;
}

}  // namespace

const Command kFramesCommand{"frames", "save every frame of an animation as a file", kHelp, RunFrames};

}  // namespace zova::cli
