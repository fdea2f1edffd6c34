/*
 * Checks how command-line words become LaunchOptions: number ranges, and the optional day after
 * --daily. ParseLine turns a list of words into argc and argv, calls LaunchOptions::Parse and
 * hands back its result and exit code. A refused line gives no options and exit code 2.
 */
#include "app/LaunchOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Takes the words by value because it adds the program name in front and Parse needs writable char
// pointers into them.
std::optional<LaunchOptions> ParseLine(std::vector<std::string> words, int& exitCode) {
  words.insert(words.begin(), "tessera");
  std::vector<char*> argv;
  // The pointers are taken after the insert, since growing or shifting the vector would leave them
  // dangling.
  for (std::string& word : words) argv.push_back(word.data());
  exitCode = 0;
  // Refusals print to stderr; the text is captured and dropped so that expected errors do not fill
  // the test log.
  testing::internal::CaptureStderr();
  std::optional<LaunchOptions> options = LaunchOptions::Parse(static_cast<int>(argv.size()), argv.data(), exitCode);
  testing::internal::GetCapturedStderr();
  return options;
}
}  // namespace

TEST(LaunchOptionsNumbers, OutOfRangeNanAndWrappingValuesAreRefused) {
  // 18446744073709551616 is 2^64, one more than 64 bits hold, and -1 would wrap to the largest
  // value if it were converted as unsigned.
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
           {"--step-hz", "nan"},
           {"--step-hz", "inf"},
           {"--step-hz", "-inf"},
           {"--step-hz", "0"},
           {"--step-hz", "1e9"},
           {"--seed", "-1"},
           {"--seed", "18446744073709551616"},
           {"--seed", "1e23"},
           {"--seed", "0x10"},
           {"--seed", "+5"},
           {"--frames", "-1"},
       }) {
    int exitCode = 0;
    EXPECT_FALSE(ParseLine(words, exitCode).has_value()) << words[0] << " " << words[1];
    EXPECT_EQ(exitCode, 2) << words[0] << " " << words[1];
  }
}

TEST(LaunchOptionsNumbers, TheWholeRangeOfGoodValuesIsTaken) {
  int exitCode = 0;
  std::optional<LaunchOptions> options = ParseLine({"--seed", "18446744073709551615", "--step-hz", "120.5"}, exitCode);
  ASSERT_TRUE(options.has_value());
  EXPECT_EQ(options->Seed, std::optional<unsigned long long>(18446744073709551615ull));
  // 120.5 has an exact binary form, so comparing for equality is sound.
  EXPECT_EQ(options->StepHz, 120.5);
  options = ParseLine({"--seed", "0"}, exitCode);
  ASSERT_TRUE(options.has_value());
  EXPECT_EQ(options->Seed, std::optional<unsigned long long>(0));
}

TEST(LaunchOptionsDaily, TheDailyChallengeOpensOnItsCalendarOrOnAGivenDay) {
  int exitCode = 0;
  std::optional<LaunchOptions> options = ParseLine({"--daily"}, exitCode);
  ASSERT_TRUE(options.has_value());
  EXPECT_TRUE(options->Daily);
  EXPECT_EQ(options->DailyDay, "");
  options = ParseLine({"--daily", "2026-12-24"}, exitCode);
  ASSERT_TRUE(options.has_value());
  EXPECT_TRUE(options->Daily);
  EXPECT_EQ(options->DailyDay, "2026-12-24");
  EXPECT_FALSE(ParseLine({}, exitCode)->Daily);
  // 2026-02-30 has the right shape but is no real day, so the calendar is checked and not just the
  // format.
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
           {"--daily", "tomorrow"}, {"--daily", "2026-13-01"}, {"--daily", "2026-02-30"}, {"--daily", "--sample", "board"}}) {
    EXPECT_FALSE(ParseLine(words, exitCode).has_value()) << words[1];
    EXPECT_EQ(exitCode, 2) << words[1];
  }
}
