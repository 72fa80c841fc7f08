// Writing output files whole or not at all.
//
// Pictures are saved by the library straight at their target: its saves
// already write a file whole or not at all, in its place only once complete,
// replacing a link there rather than following it and keeping the target's
// permission bits. What it cannot write for the command goes through a
// StagedFile (staged_file.h), which puts a file in place the same way.
#pragma once

#include <filesystem>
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

// Saves frame 0 of `picture` as `format` at `target`. Returns empty, or the
// reason the target could not be written.
std::string SavePictureFile(HZOVA picture, const std::filesystem::path& target, ImageFormat format, int quality);

// Saves frame `frame` of `picture` as a BMP file, as the library writes it
// (ZOVA_SaveBitmapFile): for a picture with alpha a file with its alpha.
// Returns empty, or the reason the target could not be written.
std::string SaveFrameBmpFile(HZOVA picture, int frame, const std::filesystem::path& target);

// Saves a bitmap of the command's own; the bitmap is consumed.
std::string SaveBitmapFile(BitmapObject bitmap, const std::filesystem::path& target, ImageFormat format,
                           int quality);

// Writes text as a file, whole or not at all.
std::string SaveTextFile(const std::string& text, const std::filesystem::path& target);

}  // namespace zova::cli
