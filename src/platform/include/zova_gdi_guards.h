// Small owners for GDI objects, so that every early return releases what was
// taken, in the order GDI wants: an object is selected out of its context
// before either is deleted.
//
// Declare guards in the order things are taken; C++ destroys them in reverse,
// which is the order of release.
#pragma once

#include "zova_platform.h"

namespace zova {

// The screen's device context (GetDC with no window), released on scope exit.
class ScreenDC {
public:
    ScreenDC() : dc_(GetDC(nullptr)) {}
    ~ScreenDC() { if (dc_) ReleaseDC(nullptr, dc_); }
    ScreenDC(const ScreenDC&) = delete;
    ScreenDC& operator=(const ScreenDC&) = delete;
    HDC get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HDC dc_;
};

// A memory device context compatible with another (null: the screen).
class MemoryDC {
public:
    explicit MemoryDC(HDC reference) : dc_(CreateCompatibleDC(reference)) {}
    ~MemoryDC() { if (dc_) DeleteDC(dc_); }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    HDC get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HDC dc_;
};

// A bitmap, brush or other GDI object, deleted on scope exit unless released.
template <typename Handle>
class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(Handle handle) : handle_(handle) {}
    ~GdiObject() { reset(); }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    GdiObject(GdiObject&& other) noexcept : handle_(other.release()) {}
    GdiObject& operator=(GdiObject&& other) noexcept {
        if (this != &other) { reset(); handle_ = other.release(); }
        return *this;
    }
    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    Handle release() { Handle h = handle_; handle_ = nullptr; return h; }
    void reset(Handle handle = nullptr) {
        if (handle_) DeleteObject(handle_);
        handle_ = handle;
    }

private:
    Handle handle_ = nullptr;
};

using BitmapObject = GdiObject<HBITMAP>;
using BrushObject = GdiObject<HBRUSH>;

// Selects an object into a context and puts the replaced one back on scope exit.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(dc && object ? SelectObject(dc, object) : nullptr) {}
    ~Selection() { restore(); }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;
    // Puts the replaced object back now; later calls do nothing.
    void restore() {
        if (previous_) { SelectObject(dc_, previous_); previous_ = nullptr; }
    }
    explicit operator bool() const { return previous_ != nullptr; }

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// Sets a context's background colour and puts the old one back on scope exit.
class BkColourScope {
public:
    BkColourScope(HDC dc, COLORREF colour) : dc_(dc), previous_(SetBkColor(dc, colour)) {}
    ~BkColourScope() { SetBkColor(dc_, previous_); }
    BkColourScope(const BkColourScope&) = delete;
    BkColourScope& operator=(const BkColourScope&) = delete;

private:
    HDC dc_;
    COLORREF previous_;
};

// Sets a context's text colour and puts the old one back on scope exit.
class TextColourScope {
public:
    TextColourScope(HDC dc, COLORREF colour) : dc_(dc), previous_(SetTextColor(dc, colour)) {}
    ~TextColourScope() { SetTextColor(dc_, previous_); }
    TextColourScope(const TextColourScope&) = delete;
    TextColourScope& operator=(const TextColourScope&) = delete;

private:
    HDC dc_;
    COLORREF previous_;
};

}  // namespace zova
