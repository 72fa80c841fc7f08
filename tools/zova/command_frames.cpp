// zova frames IN OUTDIR [--format bmp|jpg] [--quality N] [--standard] [--alpha]:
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
    "Usage: zova frames IN OUTDIR [--format bmp|jpg] [--quality N] [--standard] [--alpha]\n"
    "\n"
    "Saves every frame of the animation IN (or the one picture of a still file) into\n"
    "the folder OUTDIR, which is made when missing: frame-000.bmp, frame-001.bmp, ...\n"
    "(more digits from frame 1000 on). Each frame is the whole picture as it is shown\n"
    "at that moment of the animation.\n"
    "\n"
    "OUTDIR/frames.txt lists the files in order, one a line, each with its delay in\n"
    "milliseconds (0 for a still picture):\n"
    "  frame-000.bmp 100\n"
    "It is written last, so it stands only beside a complete set of frames.\n"
    "\n"
    "Options:\n"
    "  --format bmp|jpg   the files' format (default bmp)\n"
    "  --quality N        JPEG quality from 0 to 100 (default 90)\n"
    "  --standard         compose a GIF's frames as web browsers do (GIF89a): where\n"
    "                     no image has drawn yet, or a disposal took an image away,\n"
    "                     the frames show the picture's transparent colour\n"
    "  --alpha            frames with real transparency (ZOVA_LOAD_ALPHA): where a\n"
    "                     frame has no pixel it is transparent. BMP files are then\n"
    "                     32-bit with alpha (a BITMAPV5HEADER), which image viewers,\n"
    "                     browsers and image libraries show as transparent. JPEG\n"
    "                     files hold no alpha: each frame is laid over black, which\n"
    "                     is what the frames without --alpha show there, except\n"
    "                     with --standard, where those show the transparent colour.\n"
    "                     A picture without alpha (BMP, JPEG) is written as without\n"
    "                     --alpha\n"
    "\n"
    "Shows its progress on standard error when that is a terminal.\n";

constexpr int kMinimumFrameDigits = 3;

std::string FrameFileName(int frame, int frameCount, ImageFormat format) {
    std::string digits = std::to_string(frame);
    const size_t width = std::max<size_t>(kMinimumFrameDigits, std::to_string(frameCount - 1).size());
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return "frame-" + digits + (format == ImageFormat::Bmp ? ".bmp" : ".jpg");
}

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
    if (const std::string* name = line->Value("format")) {
        if (*name == "jpg" || *name == "jpeg") {
            format = ImageFormat::Jpeg;
        } else if (*name != "bmp") {
            return ReportUsageError(console, "frames", "--format must be bmp or jpg, not '" + *name + "'");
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
    std::filesystem::create_directories(folder, fileError);
    if (!std::filesystem::is_directory(folder, fileError)) {
        ReportError(console, folderName, "the folder could not be made (is a file of that name in the way?)");
        return kExitFailedFile;
    }

    const int frameCount = facts.FrameCount();
    std::ostringstream listing;
    std::filesystem::path failedFile;
    std::string problem;
    {
        Progress progress(console, "frames written", frameCount);
        for (int frame = 0; frame < frameCount && problem.empty(); ++frame) {
            const std::string fileName = FrameFileName(frame, frameCount, format);
            failedFile = folder / PathFromUtf8(fileName);
            // A frame with alpha goes to a BMP file as the library saves it, its
            // alpha kept; every other is drawn on a canvas of the command's own.
            if (facts.hasAlpha && format == ImageFormat::Bmp) {
                problem = SaveFrameBmpFile(loaded.picture.get(), frame, failedFile);
            } else {
                BitmapObject bitmap = RenderFrame(loaded.picture.get(), facts.animated, frame, facts.size);
                problem = SaveBitmapFile(std::move(bitmap), failedFile, format, *quality);
            }
            listing << fileName << ' ' << (facts.animated ? facts.frameDelays[frame] : 0) << '\n';
            progress.Done(frame + 1);
        }
    }  // the progress line is gone before any complaint is written
    if (!problem.empty()) {
        ReportError(console, PathToUtf8(failedFile), problem);
        return kExitFailedFile;
    }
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
