/*
 * Reads the text header with formatted extraction, then all samples as one block straight into the
 * image.
 */
#include "pnm_image.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace zova::test {

Image ReadPnm(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    Image image;
    in >> magic >> image.width >> image.height >> maxValue;
    // Takes exactly one byte: skipping all white space would swallow leading samples such as 0x20
    // or 0x0A.
    in.get();  // the single white-space byte before the samples
    if (!in || (magic != "P6" && magic != "P5") || maxValue != 255)
        throw std::runtime_error("not a PPM or PGM of maxval 255: " + path.string());
    image.channels = magic == "P6" ? 3 : 1;
    // A 4 x 2 picture takes 24 bytes as P6 and 8 as P5.
    image.bytes.resize(static_cast<size_t>(image.width) * image.height * image.channels);
    in.read(reinterpret_cast<char*>(image.bytes.data()), static_cast<std::streamsize>(image.bytes.size()));
    if (!in) throw std::runtime_error("short PNM file: " + path.string());
    return image;
}

}  // namespace zova::test
