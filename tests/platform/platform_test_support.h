// Helpers for the platform layer's tests, over the Windows API names only.
#pragma once

#include <string>
#include <vector>

#include "test_support.h"

namespace zova::test {

// A bitmap (or any GDI object) deleted when the test scope ends.
class OwnedBitmap {
public:
    explicit OwnedBitmap(HANDLE handle = nullptr) : bitmap_(static_cast<HBITMAP>(handle)) {}
    ~OwnedBitmap() {
        if (bitmap_ != nullptr) DeleteObject(bitmap_);
    }
    OwnedBitmap(const OwnedBitmap&) = delete;
    OwnedBitmap& operator=(const OwnedBitmap&) = delete;
    HBITMAP get() const { return bitmap_; }
    explicit operator bool() const { return bitmap_ != nullptr; }

private:
    HBITMAP bitmap_;
};

// Every pixel of a bitmap as 0x00BBGGRR, top row first, read back with
// GetDIBits as 32-bit rows. Empty when GetDIBits refuses.
std::vector<COLORREF> ReadPixelsWithDIBits(HBITMAP bitmap, int width, int height);

// Writes bytes to a new file in the folder and returns its UTF-16 path.
WideString WriteTestFile(const TempDir& folder, const std::string& name, const std::vector<uint8_t>& bytes);

// The text of a UTF-16 string for failure messages.
std::string Printable(const WideString& text);

}  // namespace zova::test
