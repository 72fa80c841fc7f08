// The differential table: every scenario of differential_scenarios.cpp gives
// the hash its row records, on this raster layer and on the system's GDI
// alike (under Wine the rows of known Wine faults are skipped by name; on
// this layer the rows of its named departures check its own hash). The
// table was taken on a 32-bit screen; the suite runs it on 16- and 24-bit
// screens of this layer too (tests/CMakeLists.txt), without the rows that
// pass through the screen's format.
//
// To regenerate the table honestly, run the scenarios where the expected
// values come from, under Wine:
//   ZOVA_PRINT_DIFFERENTIAL_TABLE=1 zova_tests_raster --gtest_filter='Differential*'
// prints one row per scenario with the hash it gives there (natively: this
// layer's, for the layerHash of rows that name a departure); and
//   ZOVA_PRINT_DIFFERENTIAL_PIXELS=<part of a name>
// prints the pixels of the scenarios whose names contain it, to compare two
// platforms where their hashes differ.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "differential_scenarios.h"
#include "differential_surfaces.h"
#include "test_support.h"

namespace zova::test {
namespace {

using differential::AllScenarios;
using differential::ExpectedHash;
using differential::ExpectedHashes;
using differential::Scenario;

class DifferentialTable : public GdiLeakCheck {};

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08X", static_cast<unsigned>(value));
    return text;
}

TEST_F(DifferentialTable, EveryScenarioGivesTheHashWindowsGives) {
    // The hashes were taken on a 32-bit screen (Wine's, and this layer's
    // default). On other screens the rows whose results pass through the
    // screen's format are left out; every other row holds there alike, so
    // the 16- and 24-bit runs check the conversions, stretches and blends
    // of every other format too.
    HDC screen = GetDC(nullptr);
    const int screenBits = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    const bool tableScreen = screenBits == 32;
    std::map<std::string, const ExpectedHash*> rows;
    for (const ExpectedHash& row : ExpectedHashes()) rows.emplace(row.name, &row);
    const bool printTable = std::getenv("ZOVA_PRINT_DIFFERENTIAL_TABLE") != nullptr;
    const char* printPixels = std::getenv("ZOVA_PRINT_DIFFERENTIAL_PIXELS");
    int skipped = 0, departures = 0, onScreenFormat = 0;
    for (const Scenario& scenario : AllScenarios()) {
        if (scenario.screenFormat && !tableScreen) {
            ++onScreenFormat;
            continue;
        }
        const bool dump = printPixels && scenario.name.find(printPixels) != std::string::npos;
        if (dump) std::printf("%s\n", scenario.name.c_str());
        differential::SetPrintPixels(dump);
        const uint32_t hash = scenario.run();
        differential::SetPrintPixels(false);
        if (printTable) std::printf("        {\"%s\", %s},\n", scenario.name.c_str(), Hex(hash).c_str());
        const auto row = rows.find(scenario.name);
        if (row == rows.end()) {
            ADD_FAILURE() << "no row for \"" << scenario.name << "\" (have " << Hex(hash) << ")";
            continue;
        }
        const ExpectedHash& expected = *row->second;
        // Under 32-bit Wine (wine::kHalftoneWeightsDifferBetweenWineBuilds).
        const bool halftoneOf32BitWine = scenario.interpolates && RunningUnderWine() && sizeof(void*) == 4;
        if ((expected.wineFault || halftoneOf32BitWine) && RunningUnderWine()) {
            ++skipped;
            continue;
        }
        if (expected.layerDeparture && !RunningOnSystemGdi()) {
            ++departures;
            EXPECT_EQ(Hex(hash), Hex(expected.layerHash))
                << scenario.name << ": have " << Hex(hash) << ", want this layer's " << Hex(expected.layerHash)
                << " (Windows gives " << Hex(expected.hash) << "; " << expected.layerDeparture << ")";
            continue;
        }
        EXPECT_EQ(Hex(hash), Hex(expected.hash))
            << scenario.name << ": have " << Hex(hash) << ", want " << Hex(expected.hash);
    }
    if (skipped)
        std::printf("%d rows skipped under Wine for the Wine faults they name, or as %s\n", skipped,
                    wine::kHalftoneWeightsDifferBetweenWineBuilds);
    if (departures) std::printf("%d rows where this layer departs from Windows for the reasons they name\n", departures);
    if (onScreenFormat)
        std::printf("%d rows left out on this %d-bit screen, as they pass through the screen's format\n",
                    onScreenFormat, screenBits);
}

TEST_F(DifferentialTable, EveryRowNamesOneScenario) {
    std::set<std::string> names;
    for (const Scenario& scenario : AllScenarios())
        EXPECT_TRUE(names.insert(scenario.name).second) << "two scenarios named \"" << scenario.name << "\"";
    std::set<std::string> seen;
    for (const ExpectedHash& row : ExpectedHashes()) {
        EXPECT_TRUE(seen.insert(row.name).second) << "two rows for \"" << row.name << "\"";
        EXPECT_TRUE(names.count(row.name)) << "a row for no scenario: \"" << row.name << "\"";
    }
}

}  // namespace
}  // namespace zova::test
