// The records behind GDI handles: bitmaps, brushes and device contexts.
// They live in the object table (object_table.h), which owns them.
#pragma once

#include <cstdint>
#include <memory>

#include "raster/surface.h"
#include "zova_platform.h"

namespace zova::raster {

enum class ObjectKind : uint8_t { Bitmap, Brush, MemoryDC, ScreenDC };

struct GdiRecord {
    explicit GdiRecord(ObjectKind k) : kind(k) {}
    virtual ~GdiRecord() = default;
    GdiRecord(const GdiRecord&) = delete;
    GdiRecord& operator=(const GdiRecord&) = delete;

    const ObjectKind kind;
    bool stock = false;      // owned by the layer: not counted, never deleted
    uint32_t handle = 0;     // the value the caller holds
};

struct BitmapRecord : GdiRecord {
    BitmapRecord() : GdiRecord(ObjectKind::Bitmap) {}
    SharedSurface surface;
    bool dibSection = false;
    // Memory contexts this bitmap is selected into: at most one unless stock.
    int selections = 0;
};

struct BrushRecord : GdiRecord {
    BrushRecord() : GdiRecord(ObjectKind::Brush) {}
    COLORREF colour = 0;
    int selections = 0;
};

struct DeviceContextRecord : GdiRecord {
    explicit DeviceContextRecord(ObjectKind k) : GdiRecord(k) {}
    COLORREF background = RGB(255, 255, 255);
    COLORREF text = RGB(0, 0, 0);
    int stretchMode = BLACKONWHITE;
    BitmapRecord* bitmap = nullptr;  // memory contexts: the selected bitmap, never null
    BrushRecord* brush = nullptr;    // the selected brush, never null

    bool IsMemory() const { return kind == ObjectKind::MemoryDC; }
};

}  // namespace zova::raster
