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

std::string replay(const char* name, bool firstTableOnly) {
  const std::vector<uint8_t> data = input(name);
  if (data.empty()) return std::string("no input ") + name;
  test::OutputCapture quiet;  // the runtime's diagnostic lines are not the point here
  apifuzz::setUp();
  const std::string broken = apifuzz::run(data.data(), data.size(), firstTableOnly);
  apifuzz::tearDown();
  return broken;
}

class ApiFuzzInput : public ::testing::TestWithParam<const char*> {};
class ApiFuzzInputWholeTable : public ::testing::TestWithParam<const char*> {};
}  // namespace

// These were found with the harness's first table.
TEST_P(ApiFuzzInput, RunsClean) { EXPECT_EQ(replay(GetParam(), true), ""); }

// These were found with the whole table.
TEST_P(ApiFuzzInputWholeTable, RunsClean) { EXPECT_EQ(replay(GetParam(), false), ""); }

INSTANTIATE_TEST_SUITE_P(Found, ApiFuzzInput,
                         ::testing::Values("api_border_width_overflow", "api_border_height_overflow",
                                           "api_scroll_huge_font_overflow", "api_init_columns_overflow",
                                           "api_init_lines_overflow", "api_color_overflow", "api_plot_mode1_overflow",
                                           "api_plot_mode2_overflow", "api_formatnumber_width", "api_scroll_up_outside",
                                           "api_scroll_down_outside", "api_scroll_up_larger_font"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param + 4); });

INSTANTIATE_TEST_SUITE_P(Found, ApiFuzzInputWholeTable,
                         ::testing::Values("api_input_edit_without_form", "api_bytes_round_trip_non_ascii"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param + 4); });
