#include "output_file.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <random>
#include <system_error>

#include "picture.h"
#include "wide_text.h"

namespace zova::cli {

namespace {

// BMP file header: offset 0, 2 bytes "BM"; offset 2, 4 bytes little-endian
// total file size. A BMP whose stated size is not the size on disk was cut short.
constexpr size_t kBmpHeaderPrefix = 6;

// A short name of its own rather than one made from the target's, so a target
// whose name is as long as the file system allows can still be written.
std::filesystem::path TemporaryNameBeside(const std::filesystem::path& target) {
    static std::random_device random;
    static unsigned counter = 0;
    const std::filesystem::path folder = target.parent_path();
    for (;;) {
        std::filesystem::path candidate =
            folder / (".zova-" + std::to_string(random()) + "-" + std::to_string(counter++) + ".tmp");
        std::error_code error;
        if (!std::filesystem::exists(candidate, error)) return candidate;
    }
}

void DeleteIfPresent(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return;
    if (const std::optional<WideString> wide = WidePath(file)) DeleteFileW(wide->c_str());
}

// "" when the file on disk is a whole BMP or non-empty JPEG; otherwise why not.
std::string CheckWrittenImage(const std::filesystem::path& file, ImageFormat format) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(file, error);
    if (error) return "the file could not be created";
    if (size == 0) return "nothing was written";
    if (format == ImageFormat::Jpeg) return {};
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, kBmpHeaderPrefix> header{};
    if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) return "the file was cut short";
    const uint32_t statedSize = static_cast<uint32_t>(header[2]) | static_cast<uint32_t>(header[3]) << 8 |
                                static_cast<uint32_t>(header[4]) << 16 | static_cast<uint32_t>(header[5]) << 24;
    if (header[0] != 'B' || header[1] != 'M' || statedSize != size) return "the file was cut short";
    return {};
}

}  // namespace

std::optional<ImageFormat> FormatForName(const std::filesystem::path& file) {
    const std::optional<WideString> wide = WidePath(file);
    if (!wide) return std::nullopt;
    switch (ZOVA_GetPictureFileType(wide->c_str())) {
    case ZOVA_TYPE_BITMAP: return ImageFormat::Bmp;
    case ZOVA_TYPE_JPEG: return ImageFormat::Jpeg;
    default: return std::nullopt;
    }
}

const char* FormatName(ImageFormat format) { return format == ImageFormat::Bmp ? "BMP" : "JPEG"; }

std::string WriteFileWhole(const std::filesystem::path& target, const FileWriter& write) {
    std::error_code error;
    const std::filesystem::path folder = target.parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
        return "could not be written: the folder " + PathToUtf8(folder) + " does not exist";
    }
    const std::filesystem::path temporary = TemporaryNameBeside(target);
    const std::optional<WideString> wideTemporary = WidePath(temporary);
    const std::optional<WideString> wideTarget = WidePath(target);
    if (!wideTemporary || !wideTarget) return "could not be written: the name is not valid UTF-8";

    if (std::string problem = write(temporary); !problem.empty()) {
        DeleteIfPresent(temporary);
        return "could not be written: " + problem;
    }
    if (!MoveFileExW(wideTemporary->c_str(), wideTarget->c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(wideTemporary->c_str());
        if (std::filesystem::is_directory(target, error)) {
            return "could not be written: a folder of that name is in the way";
        }
        return "could not be written: the finished file could not be moved into place";
    }
    return {};
}

std::string SavePictureFile(HZOVA picture, const std::filesystem::path& target, ImageFormat format, int quality) {
    return WriteFileWhole(target, [&](const std::filesystem::path& temporary) -> std::string {
        const std::optional<WideString> wide = WidePath(temporary);
        if (!wide) return "the name is not valid UTF-8";
        // BMP files with the plain 40-byte header, which every reader opens.
        const int saved = format == ImageFormat::Bmp ? ZOVA_SaveBitmapFile(picture, 0, wide->c_str())
                                                     : ZOVA_SaveJpegFile(picture, wide->c_str(), quality);
        if (saved != 1) {
            return std::string("the library could not save the picture as ") + FormatName(format);
        }
        return CheckWrittenImage(temporary, format);
    });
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
    return WriteFileWhole(target, [&](const std::filesystem::path& temporary) -> std::string {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return "the file could not be created";
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        if (!out) return "the file could not be written in full";
        return {};
    });
}

}  // namespace zova::cli
