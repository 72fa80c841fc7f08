// Writing output files whole or not at all.
//
// Pictures are saved by the library straight at their target (BMP, JPEG and
// PNG files alike): its saves already write a file whole or not at all, in
// its place only once complete, replacing a link there rather than following
// it and keeping the target's permission bits. What it cannot write for the
// command goes through the library's own replacing file
// (kernel/replacing_file.h), linked into the command as well.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "zova.h"
#include "zova_gdi_guards.h"

namespace zova::cli {

enum class ImageFormat { Bmp, Jpeg, Png };

inline constexpr int kDefaultJpegQuality = 90;

// The format a file name asks for by its extension (.bmp, .jpg, .jpeg, .png);
// none for others.
std::optional<ImageFormat> FormatForName(const std::filesystem::path& file);
// "BMP", "JPEG", "PNG".
const char* FormatName(ImageFormat format);
// ".bmp", ".jpg", ".png".
const char* FormatExtension(ImageFormat format);
// Whether files of the format hold alpha as the library saves them: BMP and
// PNG files of a picture with alpha do, JPEG files never.
bool FormatKeepsAlpha(ImageFormat format);

// Saves frame 0 of `picture` as `format` at `target`, with its alpha where
// the picture has it and the format holds it. Returns empty, or the reason
// the target could not be written.
std::string SavePictureFile(HZOVA picture, const std::filesystem::path& target, ImageFormat format, int quality);

// Saves frame `frame` of `picture` as a BMP or PNG file, as the library
// writes it (ZOVA_SaveBitmapFile, ZOVA_SavePngFile): for a picture with alpha
// a file with its alpha. Not for JPEG, whose save takes frame 0 alone.
// Returns empty, or the reason the target could not be written.
std::string SaveFrameFile(HZOVA picture, int frame, const std::filesystem::path& target, ImageFormat format);

// Saves a bitmap of the command's own; the bitmap is consumed.
std::string SaveBitmapFile(BitmapObject bitmap, const std::filesystem::path& target, ImageFormat format,
                           int quality);

// Writes text as a file, whole or not at all.
std::string SaveTextFile(const std::string& text, const std::filesystem::path& target);

}  // namespace zova::cli
