// Writing output files whole or not at all.
//
// Every file goes first to a temporary name beside its target (same folder,
// so the final rename never crosses file systems) and is renamed over the
// target only once it is known to be complete; on any failure the temporary
// file is deleted and the target is left as it was.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "zova.h"
#include "zova_gdi_guards.h"

namespace zova::cli {

enum class ImageFormat { Bmp, Jpeg };

inline constexpr int kDefaultJpegQuality = 90;

// The format a file name asks for by its extension (.bmp, .jpg, .jpeg); none for others.
std::optional<ImageFormat> FormatForName(const std::filesystem::path& file);
const char* FormatName(ImageFormat format);

// Writes `target` through a temporary file: `write` is given the temporary
// file's path and returns an empty string when it wrote the file whole, or
// what went wrong. Returns empty, or the reason the target could not be written.
using FileWriter = std::function<std::string(const std::filesystem::path& temporary)>;
std::string WriteFileWhole(const std::filesystem::path& target, const FileWriter& write);

// Saves frame 0 of `picture` as `format` at `target`.
std::string SavePictureFile(HZOVA picture, const std::filesystem::path& target, ImageFormat format, int quality);

// Saves a bitmap of the command's own; the bitmap is consumed.
std::string SaveBitmapFile(BitmapObject bitmap, const std::filesystem::path& target, ImageFormat format,
                           int quality);

// Writes text as a file, whole or not at all.
std::string SaveTextFile(const std::string& text, const std::filesystem::path& target);

}  // namespace zova::cli
