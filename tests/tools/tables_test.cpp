// Character tables, thread numbers and rnd.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "platform/threads.h"
#include "support.h"
#include "tools/tables.h"

namespace {
// Both ends of a range count as inside, so {97, 122} takes in 97 and 122. An empty list gives
// false.
bool inRanges(int i, std::initializer_list<std::pair<int, int>> ranges) {
  for (auto [lo, hi] : ranges)
    if (i >= lo && i <= hi) return true;
  return false;
}

TEST(Tables, InitWritesStartAndEndAndSetsReady) {
  test::OutputCapture out;
  // This needs toolsready still false on entry, so nothing that ran earlier in the same process
  // may have left it set.
  EXPECT_FALSE(toolsready);
  initzebtools();
  EXPECT_TRUE(toolsready);
  EXPECT_EQ(out.lines(), (std::vector<std::string>{"initzebtools: Start.", "initzebtools: End."}));
}

// Each case table moves exactly the listed letters by 32 and keeps every other code.
TEST(Tables, CaseTablesMapExactlyTheListedLetters) {
  initzebtools();
  const struct {
    const char* name;
    const uint8_t* table;
    std::initializer_list<std::pair<int, int>> letters;
    int shift;
    std::initializer_list<int> kept;  // the Latin-1 neighbours that have no other case here
  } cases[] = {
      {"uppercasetable",
       uppercasetable,
       {{97, 122}, {224, 228}, {231, 246}, {249, 252}},
       -32,
       {229, 230, 247, 248, 253, 254, 255}},
      {"lowercasetable",
       lowercasetable,
       {{65, 90}, {192, 196}, {199, 214}, {217, 220}},
       32,
       {197, 198, 215, 216, 221, 222, 223}},
  };
  for (const auto& c : cases) {
    // For the upper case table, code 97 must give 65, while 247 falls in the gap between 246 and
    // 249 and must stay 247.
    for (int i = 0; i < 256; ++i)
      EXPECT_EQ(c.table[i], inRanges(i, c.letters) ? i + c.shift : i) << c.name << " code " << i;
    // The loop above covers these codes too, but takes its expectation from the ranges. The
    // separate list still catches a range and a table that are wrong in the same way.
    for (int same : c.kept) EXPECT_EQ(c.table[same], same) << c.name;
  }
  EXPECT_EQ(uppercasetable[228], 196);
  EXPECT_EQ(lowercasetable[196], 228);
}

TEST(Tables, HexDigitsAndDigitValues) {
  initzebtools();
  EXPECT_EQ(std::string(hexdigits, hexdigits + 16), "0123456789ABCDEF");
  // The -1 cases sit right beside the valid runs: 47 and 58 around the digits, 71 after F and 103
  // after f.
  const std::pair<int, int64_t> cases[] = {{48, 0},   {57, 9},  {65, 10}, {97, 10}, {70, 15}, {102, 15}, {71, -1},
                                           {103, -1}, {32, -1}, {47, -1}, {58, -1}, {0, -1},  {255, -1}, {196, -1}};
  for (auto [code, value] : cases) EXPECT_EQ(digitvalues[code], value) << "code " << code;
  // 22 is 10 digits plus 6 upper case and 6 lower case letters; a stray entry elsewhere would
  // raise the count.
  int defined = 0;
  for (int i = 0; i < 256; ++i) defined += digitvalues[i] >= 0;
  EXPECT_EQ(defined, 22);
}

TEST(Tables, ThreadNumberOnMainAndForeignThreads) {
  EXPECT_EQ(t_ThreadNumber(), 1);
  // Starts at -1 so that a thread that stored nothing is not mistaken for the expected 0.
  std::atomic<int64_t> foreign{-1};
  std::thread([&] { foreign = t_ThreadNumber(); }).join();
  EXPECT_EQ(foreign.load(), 0);
}

TEST(Tables, ThreadNumberOfARuntimeThreadIsAboveOne) {
  std::atomic<int64_t> number{-1};
  ASSERT_TRUE(test::runOnProgramThread([&] { number = t_ThreadNumber(); }));
  EXPECT_GE(number.load(), 2);
}

// rnd(0) repeats the last result, so 0 is expected here as long as no earlier test has drawn a
// number.
TEST(Rnd, ZeroBeforeAnyDrawIsZero) { EXPECT_EQ(rnd(0), 0); }

TEST(Rnd, StaysInRangeAndReachesBothEnds) {
  for (int64_t n : {1, 4, 9}) {
    std::set<int64_t> seen;
    // The bound is inclusive, so n = 9 has ten results. With even draws, 400 tries miss a given
    // one with a chance of about 0.9^400, practically zero.
    for (int i = 0; i < 400; ++i) {
      const int64_t r = rnd(n);
      ASSERT_GE(r, 0);
      ASSERT_LE(r, n);
      seen.insert(r);
    }
    EXPECT_EQ(static_cast<int64_t>(seen.size()), n + 1) << "n = " << n;
  }
}

TEST(Rnd, ZeroRepeatsThePreviousResult) {
  for (int i = 0; i < 20; ++i) {
    const int64_t r = rnd(1000000);
    EXPECT_EQ(rnd(0), r);
    EXPECT_EQ(rnd(0), r);
  }
}

TEST(Rnd, MinusOneGivesTheWhole63BitNumber) {
  std::set<int64_t> seen;
  bool high = false;
  for (int i = 0; i < 50; ++i) {
    const int64_t r = rnd(-1);
    ASSERT_GE(r, 0);
    EXPECT_EQ(rnd(0), r);
    high = high || r > (int64_t{1} << 50);
    seen.insert(r);
  }
  EXPECT_TRUE(high);
  // Leaves room for up to four repeats among the 50 draws.
  EXPECT_GT(seen.size(), 45u);
}

TEST(Rnd, NegativeBoundsFollowTruncatingRemainder) {
  // n + 1 = -4: the remainder of a non-negative number keeps its sign, so 0 to 3, each of them.
  std::set<int64_t> seen;
  for (int i = 0; i < 400; ++i) seen.insert(rnd(-5));
  EXPECT_EQ(seen, (std::set<int64_t>{0, 1, 2, 3}));
  const int64_t r = rnd(INT64_MAX);  // n + 1 wraps: R itself
  EXPECT_GE(r, 0);
}

TEST(RndConcurrency, CallsFromSeveralThreadsStayInRange) {
  std::vector<std::thread> threads;
  std::atomic<int> bad{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 500; ++i) {
        const int64_t r = rnd(6);
        if (r < 0 || r > 6) ++bad;
        // Another thread may draw between the two calls, but they all use the bound 6, so the
        // repeated number is in range whoever drew it.
        const int64_t last = rnd(0);
        if (last < 0 || last > 6) ++bad;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(bad.load(), 0);
}
}  // namespace
