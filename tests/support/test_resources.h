// The bitmap resources the tests load through ZOVA_LoadPictureResource:
//   integer id 101       tests/data/resources/resource101.bmp (3 x 2)
//   name "ZOVA_NAMED"    tests/data/resources/zova_named.bmp (2 x 3)
// The files are written by tests/data/resources/make_resources.py, which
// lists their pixels.
#pragma once

#include "zova_platform.h"

namespace zova::test {

constexpr int kResourceId = 101;
constexpr const WCHAR* kResourceName = ZOVA_W("ZOVA_NAMED");

// Makes the two bitmaps resources of the test program and returns the module
// that carries them (the program itself). Where modules carry compiled
// resources, those are used as they are; elsewhere the files are read and
// registered with the raster layer once per process. Null when that fails.
HINSTANCE InstallTestBitmapResources();

}  // namespace zova::test
