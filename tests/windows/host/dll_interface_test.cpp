// Zova10.dll as a host sees it at run time: loaded as a DLL, its functions found by name and by ordinal, and callable from C through the
// import library (on 32-bit Windows that checks the stdcall names too).
#include <gtest/gtest.h>

#include <array>

#include "c_host.h"
#include "zova.h"

namespace {

// Ordinal N is entry N - 1.
constexpr std::array<const char*, CHOST_EXPORT_COUNT> kExportNames = {
    "HZOVAFromHBITMAP",        "ZOVA_Draw",           "ZOVA_DrawFrame",         "ZOVA_DrawStretch",
    "ZOVA_DrawTransparent",    "ZOVA_FreePicture",    "ZOVA_GetBitmap",         "ZOVA_GetFrameCount",
    "ZOVA_GetFrameDelayTime",  "ZOVA_GetPictureFileType", "ZOVA_GetPictureSize", "ZOVA_LoadPictureFile",
    "ZOVA_LoadPictureResource", "ZOVA_RefreshPicture", "ZOVA_SaveJpegFile",      "ZOVA_SavePicture",
    "ZOVA_LoadPictureMemory",  "ZOVA_LoadPictureFileEx", "ZOVA_GetLoopCount",   "ZOVA_GetTransparentColour",
    "ZOVA_SaveBitmapFile",     "ZOVA_DrawFrameTransparent", "ZOVA_DrawFrameStretch",
    "ZOVA_HasAlpha",           "ZOVA_DrawAlpha",      "ZOVA_CopyPixels",
    "ZOVA_SavePngFile",        "ZOVA_GetVersion"};

// Through the generic function type, which converts to any other without warning.
CHostFunction Address(FARPROC procedure) { return reinterpret_cast<CHostFunction>(procedure); }

// Each function's address is taken by three routes: by name, by ordinal, and from the import table
// through CHostExportAddresses. The i-th name and the i-th imported address must be the same
// function, so a new export goes at the end of both lists and raises CHOST_EXPORT_COUNT.
TEST(DllInterface, EachFunctionHasItsNameAndOrdinalAndIsTheOneTheImportsReach) {
    HMODULE module = GetModuleHandleW(L"Zova10.dll");
    ASSERT_NE(module, nullptr) << "the program imports Zova10.dll";
    CHostFunction imported[CHOST_EXPORT_COUNT] = {};
    CHostExportAddresses(imported);
    for (size_t i = 0; i < kExportNames.size(); ++i) {
        const WORD ordinal = static_cast<WORD>(i + 1);
        const CHostFunction byName = Address(GetProcAddress(module, kExportNames[i]));
        // MAKEINTRESOURCEA puts the number where a name's pointer would be, with the high bits
        // zero; that is how GetProcAddress tells an ordinal from a name.
        const CHostFunction byOrdinal = Address(GetProcAddress(module, MAKEINTRESOURCEA(ordinal)));
        // Checked first, since two failed lookups would compare equal as null pointers.
        EXPECT_NE(byName, nullptr) << kExportNames[i];
        EXPECT_EQ(byName, byOrdinal) << kExportNames[i] << " is not ordinal " << ordinal;
        EXPECT_EQ(byName, imported[i]) << kExportNames[i] << " through the import library";
    }
    // With 28 exports this asks for ordinal 29, so an export added to the DLL but not to the lists
    // shows up here.
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(CHOST_EXPORT_COUNT + 1)), nullptr) << "no export past the last";
    EXPECT_EQ(GetProcAddress(module, "DllMain"), nullptr);
}

TEST(DllInterface, LoadsAgainByNameAndUnloadsCleanly) {
    // The module is already mapped for the imports, so this only adds a reference; the FreeLibrary
    // below gives back that one alone.
    HMODULE module = LoadLibraryW(L"Zova10.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module, GetModuleHandleW(L"Zova10.dll")) << "the same module the program imports";
    using GetPictureFileType = int(WINAPI*)(LPCWSTR);
    // WINAPI in the pointer type matters on 32-bit Windows, where a stdcall function pops its own
    // arguments.
    auto typeOf = reinterpret_cast<GetPictureFileType>(Address(GetProcAddress(module, "ZOVA_GetPictureFileType")));
    ASSERT_NE(typeOf, nullptr);
    EXPECT_EQ(typeOf(L"photo.JPEG"), 1);
    EXPECT_TRUE(FreeLibrary(module));
}

TEST(DllInterface, CallsFromCReachTheLibrary) {
    EXPECT_EQ(CHostTypeOf(L"a.bmp"), 0);
    EXPECT_EQ(CHostTypeOf(L"anim.GIF"), 2);
    EXPECT_EQ(CHostTypeOf(L"x.png"), 3);
    EXPECT_EQ(CHostTypeOf(L"x.webp"), -1);
    EXPECT_EQ(CHostRefresh(), 0);
    // Two different nonzero values, so that a zeroed record and swapped fields would both show.
    int width = 11, height = 22;
    EXPECT_EQ(CHostSizeOfNoPicture(&width, &height), 0);
    EXPECT_EQ(width, 11) << "a handle that denotes no picture leaves the record as it was";
    EXPECT_EQ(height, 22);
    EXPECT_EQ(CHostLoopCountOfNoPicture(), -1);
    EXPECT_EQ(CHostMemoryLoadOfNothing(), 0);
    EXPECT_GT(CHostOpenFileNameSize(), 0);
}

}  // namespace
