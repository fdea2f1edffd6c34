// The daily_levels program as an author runs it: generate writes whole months that check clean,
// check fails on a folder with a bad month, and a bad command line changes nothing.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace {

// Runs daily_levels with `arguments` from the source tree (so "content" is found); the exit code.
int RunDailyLevels(const std::string& arguments) {
  const std::string command = "cd '" + std::string(TESSERA_SOURCE_DIR) + "' && '" + DAILY_LEVELS_BINARY + "' " +
                              arguments + " > /dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DailyLevelsProgramTest, GeneratedMonthsCheckCleanAndABadFolderFails) {
  TempDir folder;
  const std::string out = "'" + folder.Path().string() + "'";
  ASSERT_EQ(RunDailyLevels("generate --from 2027-01 --to 2027-02 --seed 3 --quiet --out " + out), 0);
  EXPECT_TRUE(std::filesystem::is_regular_file(folder.Path() / "LevelGroup-Daily-2027-01.json"));
  EXPECT_TRUE(std::filesystem::is_regular_file(folder.Path() / "LevelGroup-Daily-2027-02.json"));
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "LevelGroup-Daily-2027-02.json.tmp"));
  EXPECT_EQ(RunDailyLevels("check " + out + " --from 2027-01 --to 2027-02"), 0);
  // A month of the range without a file, then a month that does not read.
  EXPECT_EQ(RunDailyLevels("check " + out + " --from 2027-01 --to 2027-03"), 1);
  WriteFileText(folder.Path() / "LevelGroup-Daily-2027-02.json", "{\"Month\": \"2027-02\", \"Levels\": 3}");
  EXPECT_EQ(RunDailyLevels("check " + out), 1);
}

TEST(DailyLevelsProgramTest, ABadCommandLineWritesNothing) {
  TempDir folder;
  const std::string out = "'" + folder.Path().string() + "'";
  const char* const bad[] = {
      "generate --from 2027-13 --to 2027-12 --out ",  // not a month
      "generate --from 2027-05 --to 2027-04 --out ",  // the range runs backwards
      "generate --from 2027-05 --out ",               // no end
  };
  for (const char* arguments : bad) {
    SCOPED_TRACE(arguments);
    EXPECT_EQ(RunDailyLevels(arguments + out), 2);
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
  EXPECT_NE(RunDailyLevels("generate --from 2027-01 --to 2027-01 --quiet --out '" + (folder.Path() / "missing").string() + "'"), 0);
}

}  // namespace
