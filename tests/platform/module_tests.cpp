// Run-time modules: the built-in OLE Automation library, its reference
// count and its one export.
#include "platform_test_support.h"

namespace zova::test {
namespace {

// Drives the module calls through load, lookup and free, and checks the handle and the last error
// at each stage. The module's reference count is shared by the whole process, so each test must
// free as often as it loads. TearDown enforces this by requiring that the library can no longer be
// found, then runs the base class's leak check.
class ModuleTest : public GdiLeakCheck {
protected:
    void TearDown() override {
        EXPECT_EQ(GetModuleHandleW(u"OLEAUT32.DLL"), nullptr) << "every test frees what it loaded";
        GdiLeakCheck::TearDown();
    }
};

TEST_F(ModuleTest, OleAutomationLoadsByItsNameInAnyCaseAndPath) {
    const LPCWSTR names[] = {u"OLEAUT32.DLL", u"oleaut32.dll", u"OleAut32.Dll", u"OLEAUT32",
                             u"C:\\Windows\\System32\\oleaut32.dll", u"/usr/lib/OLEAUT32.DLL"};
    HMODULE first = nullptr;
    // Each pass frees what it loaded, so the library is unloaded between names. The handle must
    // therefore stay the same across a reload, not just while a reference is held.
    for (LPCWSTR name : names) {
        HMODULE module = LoadLibraryW(name);
        ASSERT_NE(module, nullptr) << Narrow(name);
        if (first == nullptr) first = module;
        EXPECT_EQ(module, first) << "one library, one handle: " << Narrow(name);
        EXPECT_TRUE(FreeLibrary(module)) << Narrow(name);
    }
}

TEST_F(ModuleTest, OtherNamesDoNotLoad) {
    // Near misses on each side of the real name: a longer extension, a missing number, a prefix, a
    // trailing blank. A match by prefix or by substring would let some of them through.
    const LPCWSTR names[] = {u"OLEAUT32.DLLX", u"OLEAUT", u"XOLEAUT32.DLL", u"KERNEL32.DLL", u"OLEAUT32.DLL ", u""};
    for (LPCWSTR name : names) {
        // Cleared on each pass, so an error left by the previous name cannot satisfy the check
        // below.
        SetLastError(0);
        EXPECT_EQ(LoadLibraryW(name), nullptr) << Narrow(name);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND)) << Narrow(name);
    }
    EXPECT_EQ(LoadLibraryW(nullptr), nullptr);
}

TEST_F(ModuleTest, ReferencesAreCounted) {
    EXPECT_EQ(GetModuleHandleW(u"OLEAUT32.DLL"), nullptr) << "not loaded before the test";
    HMODULE first = LoadLibraryW(u"OLEAUT32.DLL");
    HMODULE second = LoadLibraryW(u"oleaut32.dll");
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first, second);
    EXPECT_EQ(GetModuleHandleW(u"oleaut32.dll"), first);

    // The count goes from 2 to 1 here, and the module must stay fully usable, exports included.
    // The second free brings it to 0.
    ASSERT_TRUE(FreeLibrary(first));
    EXPECT_EQ(GetModuleHandleW(u"OLEAUT32.DLL"), first) << "one reference left";
    EXPECT_NE(GetProcAddress(first, "OleLoadPicturePath"), nullptr);

    ASSERT_TRUE(FreeLibrary(second));
    EXPECT_EQ(GetModuleHandleW(u"OLEAUT32.DLL"), nullptr) << "the last reference is gone";
    EXPECT_EQ(GetProcAddress(first, "OleLoadPicturePath"), nullptr) << "the handle of an unloaded module is invalid";
    EXPECT_FALSE(FreeLibrary(first)) << "nothing left to free";
}

TEST_F(ModuleTest, OnlyThePictureLoadersAreExported) {
    HMODULE module = LoadLibraryW(u"OLEAUT32.DLL");
    ASSERT_NE(module, nullptr);
    EXPECT_NE(GetProcAddress(module, "OleLoadPicturePath"), nullptr);
    EXPECT_NE(GetProcAddress(module, "OleLoadPicture"), nullptr);
    // Export names are case-sensitive, unlike module names. The last entry is a small integer in
    // place of a pointer, the Windows form of a lookup by ordinal, and must not be read as a
    // string.
    const LPCSTR missing[] = {"oleloadpicturepath", "oleloadpicture", "OleLoadPictureEx", "OleLoadPicturePathEx", "",
                              reinterpret_cast<LPCSTR>(1)};
    for (LPCSTR name : missing) {
        SetLastError(0);
        EXPECT_EQ(GetProcAddress(module, name), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    }
    EXPECT_EQ(GetProcAddress(module, nullptr), nullptr);
    EXPECT_EQ(GetProcAddress(GetModuleHandleW(nullptr), "OleLoadPicturePath"), nullptr)
        << "the program does not export it";
    // A made-up handle must be refused while the library is loaded, so the lookup has to compare
    // handles and not just ask whether anything is loaded.
    EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(0x1234), "OleLoadPicturePath"), nullptr);
    EXPECT_TRUE(FreeLibrary(module));
}

TEST_F(ModuleTest, FreeingForeignHandlesFails) {
    EXPECT_FALSE(FreeLibrary(nullptr));
    EXPECT_FALSE(FreeLibrary(reinterpret_cast<HMODULE>(0x1234)));
}

}  // namespace
}  // namespace zova::test
