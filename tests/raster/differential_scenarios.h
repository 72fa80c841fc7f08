// The differential scenarios: each a few GDI calls on small bitmaps whose
// result is summed up in one hash (differential_surfaces.h), and the table
// of the hashes Windows' GDI gives for them, as Wine shows it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zova::test::differential {

struct Scenario {
    std::string name;  // says what the scenario does; the key of its table row
    std::function<uint32_t()> run;
    bool interpolates = false;  // HALFTONE or CopyImage scaling
    // The result passes through the screen's format somewhere: its hash
    // holds for the 32-bit screen the table was taken on, and other screens
    // leave the row out (see TakesScreenFormat).
    bool screenFormat = false;
};


std::vector<Scenario> AllScenarios();
// AlphaBlend's, in differential_alpha_blend.cpp.
void AddAlphaBlends(std::vector<Scenario>& out);

struct ExpectedHash {
    const char* name;
    uint32_t hash;  // what Windows' GDI gives
    // Null, or the wine:: text of a Wine fault (wine_differences.h) that
    // makes Wine give another hash: the row holds the hash of the documented
    // behaviour, and the Wine run skips it.
    const char* wineFault = nullptr;
    // Null, or why this layer does not give Windows' hash yet; layerHash is
    // then what it gives, which the native run checks instead.
    const char* layerDeparture = nullptr;
    uint32_t layerHash = 0;
};

// The table, in differential_expected.cpp.
const std::vector<ExpectedHash>& ExpectedHashes();

}  // namespace zova::test::differential
