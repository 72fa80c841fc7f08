// OleLoadPicturePath of the built-in OLE Automation library: reached through
// GetProcAddress(LoadLibraryW(u"OLEAUT32.DLL"), "OleLoadPicturePath"), and
// OleLoadPicture beside it.
#pragma once

#include "zova_platform.h"

namespace zova::platform {

HRESULT WINAPI OleLoadPicturePathEntry(LPOLESTR path, LPUNKNOWN caller, DWORD reserved, OLE_COLOR reservedColour,
                                       REFIID riid, LPVOID* picture);

// OleLoadPicture of the same library: the picture whose file bytes the stream
// holds, read from its current position; size bytes of it, or the whole rest
// of the stream when size is 0 or less.
HRESULT WINAPI OleLoadPictureEntry(LPSTREAM stream, LONG size, BOOL runMode, REFIID riid, LPVOID* picture);

}  // namespace zova::platform
