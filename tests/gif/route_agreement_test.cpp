// The decoder's fast route against its plain route on real files: the shared
// corpus (when it is present), the project's GIF test data and samples, and
// the regression files, damaged ones among them. Every frame must agree at
// every pixel, with the same delays and bitmap formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "gif/animated/animated_gif.h"
#include "project_gifs.h"
#include "route_comparison.h"

namespace zova::test {
namespace {

class RouteAgreementTest : public GdiLeakCheck {
protected:
    void ExpectRoutesAgree(const std::vector<std::filesystem::path>& files) {
        for (const auto& file : files) {
            const WideString path = WidePath(file);
            CAnimatedGif fast;
            int32_t loaded = 0;
            EXPECT_EQ(LoadBothRoutes(fast, path.c_str(), loaded), "") << file.filename();
        }
    }
};

TEST_F(RouteAgreementTest, SharedCorpus) {
    const std::vector<std::filesystem::path> files = GifsIn(SharedCorpusDir());
    if (files.empty()) GTEST_SKIP() << "no corpus folder";
    ExpectRoutesAgree(files);
}

TEST_F(RouteAgreementTest, TestDataSamplesAndRegressionFiles) {
    const std::vector<std::filesystem::path> files = ProjectGifs();
    ASSERT_GE(files.size(), 5u);
    ExpectRoutesAgree(files);
}

}  // namespace
}  // namespace zova::test
