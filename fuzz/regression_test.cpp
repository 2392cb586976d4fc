// Replays through the fuzzers' checks every input the fuzzers once broke the program with
// (tests/data/fuzz-regressions), the fuzzers' seeds and the sample maps, so that a fault once found stays
// fixed in the normal and the sanitizer build.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testing/MapCheck.h"
#include "testing/RouteCheck.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> inputs() {
    std::vector<fs::path> files;
    for (const fs::path& folder :
         {fs::path(TROVANKA_TEST_DATA) / "fuzz-regressions", fs::path(TROVANKA_FUZZ_CORPUS) / "fuzz_map",
          fs::path(TROVANKA_FUZZ_CORPUS) / "fuzz_search", fs::path(TROVANKA_TEST_DATA)}) {
        if (!fs::is_directory(folder)) continue;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().filename().string().front() != '.')
                files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string testName(const testing::TestParamInfo<fs::path>& info) {
    std::string name = info.param.parent_path().filename().string() + "_" + info.param.filename().string();
    std::replace_if(
        name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
    return name;
}

class ReplayedInput : public testing::TestWithParam<fs::path> {};

TEST_P(ReplayedInput, KeepsTheLoadAndRouteRules) {
    std::ifstream in(GetParam(), std::ios::binary);
    ASSERT_TRUE(in) << GetParam();
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

    trovanka::Pole pole;
    ASSERT_EQ(trovanka::fuzz::checkMapLoad(bytes, pole), "");
    if (!pole.empty() && pole.sirka() <= trovanka::fuzz::kMaxSearchSide &&
        pole.vyska() <= trovanka::fuzz::kMaxSearchSide) {
        EXPECT_EQ(trovanka::fuzz::checkRouteSearch(pole), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ReplayedInput, testing::ValuesIn(inputs()), testName);

}  // namespace
