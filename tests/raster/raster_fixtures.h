// Drawing surfaces of chosen formats for the raster tests, made through the
// Windows API only: DIB sections of any depth and layout, device bitmaps,
// each selected into a memory context of its own.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "test_support.h"
#include "zova_platform.h"

namespace zova::test {

// Behaviour where Windows leaves room, pinned the way this layer chose it
// (the choices are listed with the layer's functions). Every other suite
// holds on the system's GDI as well; on it these tests skip themselves.
class RasterLayerChoice : public GdiLeakCheck {
protected:
    void SetUp() override;
};

// A DIB format: depth, compression, masks (BI_BITFIELDS) and colour table.
struct DibFormat {
    int bitsPerPixel = 32;
    DWORD compression = BI_RGB;
    std::array<DWORD, 3> masks{};  // red, green, blue
    std::vector<RGBQUAD> palette;  // 1, 4, 8 bits; empty: a grey ramp of 2^depth entries
    const char* name = "";
};

DibFormat Dib1();                 // black, white
DibFormat Dib4();                 // 16 distinct colours (see kPalette16)
DibFormat Dib8();                 // 256 distinct colours, the first 16 as Dib4
DibFormat Dib16Rgb();             // BI_RGB: 5-5-5
DibFormat Dib16Fields565();       // BI_BITFIELDS 5-6-5
DibFormat Dib24();
DibFormat Dib32Rgb();
DibFormat Dib32Fields();          // BI_BITFIELDS 0xFF0000, 0xFF00, 0xFF
std::vector<DibFormat> AllDibFormats();

// A BITMAPINFO with room for the masks and a 256-entry colour table.
class DibInfo {
public:
    DibInfo(int width, int signedHeight, const DibFormat& format, DWORD headerSize = 40);
    BITMAPINFO* get() { return reinterpret_cast<BITMAPINFO*>(bytes_.data()); }
    BITMAPINFOHEADER& header() { return get()->bmiHeader; }
    size_t stride() const { return stride_; }
    size_t imageBytes() const { return stride_ * static_cast<size_t>(rows_); }
    std::array<DWORD, 3> masks() const;  // the three DWORDs at offset 40

private:
    std::vector<uint8_t> bytes_;
    size_t stride_;
    int rows_;
};


// bmBitsPixel of a bitmap, 0 when it cannot be described.
int BitsPerPixelOf(HBITMAP bitmap);

HBITMAP MakeSection(int width, int signedHeight, const DibFormat& format, void** bits = nullptr);

// 16 colours that every format with a colour table below holds exactly.
extern const std::array<COLORREF, 16> kPalette16;

}  // namespace zova::test
