/*
 * Reads two BMP files from the test data folder and registers what follows their file headers as
 * bitmap resources of the running program, one by integer id and one by name.
 */
#include "test_resources.h"

#include <cstdint>
#include <filesystem>
#include <vector>

#include "file_bytes.h"

namespace zova::test {
namespace {

// A resource stores a bitmap without the file's 14-byte BITMAPFILEHEADER.
constexpr size_t kFileHeaderSize = 14;

bool RegisterFromFile(HMODULE module, LPCWSTR name, const char* fileName) {
    const std::filesystem::path path = std::filesystem::path(ZOVA_TEST_DATA_DIR) / "resources" / fileName;
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    // Also keeps the size subtraction below from wrapping: 14 bytes fail, 15 pass.
    if (bytes.size() <= kFileHeaderSize) return false;
    return ZovaRegisterBitmapResource(module, name, bytes.data() + kFileHeaderSize,
                                      static_cast<DWORD>(bytes.size() - kFileHeaderSize)) != FALSE;
}

}  // namespace

HINSTANCE InstallTestBitmapResources() {
    // Initialised once even when threads race; a failure is kept too, so later calls return null
    // without retrying.
    static const HINSTANCE installed = [] {
        HMODULE module = GetModuleHandleW(nullptr);
        const bool ok = RegisterFromFile(module, MAKEINTRESOURCEW(kResourceId), "resource101.bmp") &&
                        RegisterFromFile(module, kResourceName, "zova_named.bmp");
        return ok ? module : HINSTANCE{};
    }();
    return installed;
}

}  // namespace zova::test
