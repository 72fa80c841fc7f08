// OleLoadPicturePath of the built-in OLE Automation library: reached through
// GetProcAddress(LoadLibraryW(u"OLEAUT32.DLL"), "OleLoadPicturePath").
#pragma once

#include "zova_platform.h"

namespace zova::platform {

HRESULT WINAPI OleLoadPicturePathEntry(LPOLESTR path, LPUNKNOWN caller, DWORD reserved, OLE_COLOR reservedColour,
                                       REFIID riid, LPVOID* picture);

}  // namespace zova::platform
