// What the display's own format makes of a colour. Pictures loaded or painted
// for the screen hold colours at the display's depth (a 16-bit display keeps
// 5-6-5 bits), so pixel checks compare against the colour as the screen
// stores it; on a true-colour display that is the colour itself.
#pragma once

#include <map>

#include "zova_platform.h"

namespace zova::test {

inline COLORREF ScreenColour(COLORREF colour) {
    static std::map<COLORREF, COLORREF> known;
    if (auto found = known.find(colour); found != known.end()) return found->second;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP pixel = CreateCompatibleBitmap(screen, 1, 1);
    ReleaseDC(nullptr, screen);
    HGDIOBJ previous = SelectObject(dc, pixel);
    SetPixel(dc, 0, 0, colour);
    const COLORREF stored = GetPixel(dc, 0, 0);
    SelectObject(dc, previous);
    DeleteObject(pixel);
    DeleteDC(dc);
    known.emplace(colour, stored);
    return stored;
}

}  // namespace zova::test
