// Inputs api_fuzz found, replayed through its own harness: each call sequence once broke a check
// (a signed overflow, a write outside the window's blocks, a run that never ended).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "api_harness.h"
#include "support.h"

namespace {
std::vector<uint8_t> input(const std::string& name) {
  std::ifstream file(std::string(KOLVANE_SOURCE_DIR) + "/tests/reliability/inputs/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class ApiFuzzInput : public ::testing::TestWithParam<const char*> {};
}  // namespace

TEST_P(ApiFuzzInput, RunsClean) {
  const std::vector<uint8_t> data = input(GetParam());
  ASSERT_FALSE(data.empty()) << GetParam();
  test::OutputCapture quiet;  // the runtime's diagnostic lines are not the point here
  apifuzz::setUp();
  // All of them were found with the harness's first table.
  const std::string broken = apifuzz::run(data.data(), data.size(), true);
  apifuzz::tearDown();
  EXPECT_EQ(broken, "");
}

INSTANTIATE_TEST_SUITE_P(Found, ApiFuzzInput,
                         ::testing::Values("api_border_width_overflow", "api_border_height_overflow",
                                           "api_scroll_huge_font_overflow", "api_init_columns_overflow",
                                           "api_init_lines_overflow", "api_color_overflow", "api_plot_mode1_overflow",
                                           "api_plot_mode2_overflow", "api_formatnumber_width", "api_scroll_up_outside",
                                           "api_scroll_down_outside", "api_scroll_up_larger_font"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param + 4); });
