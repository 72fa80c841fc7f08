#include "output_file.h"

#include <algorithm>
#include <system_error>

#include "failure_reason.h"
#include "picture.h"
#include "kernel/replacing_file.h"
#include "wide_text.h"

namespace zova::cli {

namespace {

constexpr WCHAR kLastAsciiUnit = 0x7F;

// The library's JPEG save hands its codec a narrow name in the system's ANSI
// code page and refuses a name that code page cannot carry, while a name of
// plain ASCII always passes. So a JPEG file whose own name goes beyond ASCII
// is saved under a staged name and then renamed: it gets the name it was
// asked for on every system. The BMP and PNG saves take the UTF-16 name as
// it stands.
bool LibraryTakesJpegName(const std::filesystem::path& target) {
    const std::optional<WideString> name = WidePath(target.filename());
    return name && std::all_of(name->begin(), name->end(), [](WCHAR unit) { return unit <= kLastAsciiUnit; });
}

// Why the command's own replacing file (for text, and for a JPEG named
// beyond ASCII) could not be put in place, from the last error it left.
std::string WhyNotReplaced(const WideString& target, DWORD failure) {
    if (failure == ERROR_ACCESS_DENIED) {
        const DWORD attributes = GetFileAttributesW(target.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
            return "the file is read-only";
        return "the folder may not be written";
    }
    switch (failure) {
    case ERROR_DISK_FULL: return "the disk is full";
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND: return "there is no such folder";
    case ERROR_NOT_ENOUGH_MEMORY: return "there was not enough memory";
    default: return "the file could not be written in full";
    }
}

// Why a target could not be written where the save itself cannot say.
std::string WhyNotWritten(const std::filesystem::path& target, std::string fallback) {
    std::error_code error;
    if (std::filesystem::is_directory(target, error)) return "could not be written: a folder of that name is in the way";
    return "could not be written: " + fallback;
}

// A save's result, and the last error it left when it failed.
struct SaveResult {
    bool saved = false;
    DWORD failure = ERROR_SUCCESS;
};

// The library's JPEG save takes frame 0 alone.
SaveResult SaveWith(HZOVA picture, int frame, LPCWSTR name, ImageFormat format, int quality) {
    int saved = 0;
    switch (format) {
    // BMP files with the plain 40-byte header, which every reader opens.
    case ImageFormat::Bmp: saved = ZOVA_SaveBitmapFile(picture, frame, name); break;
    case ImageFormat::Jpeg: saved = ZOVA_SaveJpegFile(picture, name, quality); break;
    case ImageFormat::Png: saved = ZOVA_SavePngFile(picture, frame, name); break;
    }
    return saved == 1 ? SaveResult{true, ERROR_SUCCESS} : SaveResult{false, GetLastError()};
}

// What the command says when the library refused the save.
std::string Refused(ImageFormat format, DWORD failure) {
    return std::string("the library could not save the picture as ") + FormatName(format) + ": " +
           SaveFailureReason(failure, FormatName(format));
}

}  // namespace

std::optional<ImageFormat> FormatForName(const std::filesystem::path& file) {
    const std::optional<WideString> wide = WidePath(file);
    if (!wide) return std::nullopt;
    switch (ZOVA_GetPictureFileType(wide->c_str())) {
    case ZOVA_TYPE_BITMAP: return ImageFormat::Bmp;
    case ZOVA_TYPE_JPEG: return ImageFormat::Jpeg;
    case ZOVA_TYPE_PNG: return ImageFormat::Png;
    default: return std::nullopt;
    }
}

const char* FormatName(ImageFormat format) {
    switch (format) {
    case ImageFormat::Bmp: return "BMP";
    case ImageFormat::Jpeg: return "JPEG";
    case ImageFormat::Png: return "PNG";
    }
    return "";
}

const char* FormatExtension(ImageFormat format) {
    switch (format) {
    case ImageFormat::Bmp: return ".bmp";
    case ImageFormat::Jpeg: return ".jpg";
    case ImageFormat::Png: return ".png";
    }
    return "";
}

bool FormatKeepsAlpha(ImageFormat format) { return format != ImageFormat::Jpeg; }

namespace {

// Why the target's name or folder cannot be written to, or empty.
std::string WhyTargetUnusable(const std::filesystem::path& target, const std::optional<WideString>& name) {
    std::error_code error;
    const std::filesystem::path folder = target.parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
        return "could not be written: the folder " + PathToUtf8(folder) + " does not exist";
    }
    if (!name) return "could not be written: the name is not valid UTF-8";
    return {};
}

}  // namespace

std::string SavePictureFile(HZOVA picture, const std::filesystem::path& target, ImageFormat format, int quality) {
    const std::optional<WideString> name = WidePath(target);
    if (std::string problem = WhyTargetUnusable(target, name); !problem.empty()) return problem;

    if (format != ImageFormat::Jpeg || LibraryTakesJpegName(target)) {
        const SaveResult result = SaveWith(picture, 0, name->c_str(), format, quality);
        return result.saved ? std::string{} : WhyNotWritten(target, Refused(format, result.failure));
    }
    // Saved under the replacing file's own short ASCII name, then moved: the
    // library replaces that file whole, keeping its rights, which are the
    // target's.
    ReplacingFile staged;
    if (!staged.Create(name->c_str(), name->size()) || !staged.HandOver())
        return WhyNotWritten(target, WhyNotReplaced(*name, GetLastError()));
    if (const SaveResult result = SaveWith(picture, 0, staged.temporaryName(), format, quality); !result.saved)
        return WhyNotWritten(target, Refused(format, result.failure));
    if (!staged.Commit()) return WhyNotWritten(target, WhyNotReplaced(*name, GetLastError()));
    return {};
}

std::string SaveFrameFile(HZOVA picture, int frame, const std::filesystem::path& target, ImageFormat format) {
    if (format == ImageFormat::Jpeg) return "could not be written: the library saves only the first frame as JPEG";
    const std::optional<WideString> name = WidePath(target);
    if (std::string problem = WhyTargetUnusable(target, name); !problem.empty()) return problem;
    const SaveResult result = SaveWith(picture, frame, name->c_str(), format, 0);
    return result.saved ? std::string{} : WhyNotWritten(target, Refused(format, result.failure));
}

std::string SaveBitmapFile(BitmapObject bitmap, const std::filesystem::path& target, ImageFormat format,
                           int quality) {
    if (!bitmap) return "could not be written: there was not enough memory for the picture";
    Picture picture = PictureFromBitmap(bitmap.get());
    if (!picture) return "could not be written: the library's picture table is full";
    bitmap.release();  // the picture owns it now
    return SavePictureFile(picture.get(), target, format, quality);
}

std::string SaveTextFile(const std::string& text, const std::filesystem::path& target) {
    const std::optional<WideString> name = WidePath(target);
    if (!name) return "could not be written: the name is not valid UTF-8";
    ReplacingFile file;
    if (!file.Create(name->c_str(), name->size()) || !file.Write(text.data(), text.size()) || !file.Commit())
        return WhyNotWritten(target, WhyNotReplaced(*name, GetLastError()));
    return {};
}

}  // namespace zova::cli
