/*
 * Checks how PreferenceStore keeps its values in one JSON file and what it answers when that file
 * is missing keys, damaged, unreadable or unwritable. The store is reached through static calls,
 * so the tests share it and steer it from outside: the base folder of SaveFile decides where the
 * file lives, and a fault injector in AtomicFile makes chosen file steps fail. A typical test
 * changes a value through the store, then parses the file itself, so that a value held only in
 * memory cannot pass. Reload comes after a file is edited by hand, before the getters are asked
 * again.
 */
#include "runtime/AtomicFile.h"
#include "runtime/Log.h"
#include "runtime/PreferenceStore.h"
#include "runtime/SaveFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

class StoragePreferenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _previousBase = SaveFile::BaseFolder();
    SaveFile::SetBaseFolder(_dir.Path());
  }
  // The injector and the base folder outlive a test, so both are put back here, before the
  // temporary folder is destroyed with the fixture.
  void TearDown() override {
    AtomicFile::SetFaultInjector(nullptr);
    SaveFile::SetBaseFolder(_previousBase);
  }

  fs::path File() const { return _dir.Path() / "preferences.json"; }
  // Parsing throws on text that is not JSON, so a missing or torn file fails the test instead of
  // reading as empty.
  nlohmann::json OnDisk() const { return nlohmann::json::parse(ReadFileText(File())); }

  TempDir _dir;
  fs::path _previousBase;
};

TEST_F(StoragePreferenceTest, EveryChangeIsOnDiskBeforeTheCallReturns) {
  ASSERT_TRUE(PreferenceStore::SetString("GameSetting", R"({"Music":true})").IsOk());
  EXPECT_EQ(OnDisk()["GameSetting"], R"({"Music":true})");
  ASSERT_TRUE(PreferenceStore::SetInt("policy", 3).IsOk());
  EXPECT_EQ(OnDisk()["policy"], 3);
  ASSERT_TRUE(PreferenceStore::SetFloat("Volume", 0.1f).IsOk());
  // Widening 0.1f to a double gives about 0.100000001, which is not equal to 0.1, so the file has
  // to hold the short decimal form.
  EXPECT_EQ(OnDisk()["Volume"], 0.1);
  EXPECT_EQ(PreferenceStore::FilePath(), File());

  PreferenceStore::Reload();
  EXPECT_EQ(PreferenceStore::GetString("GameSetting"), R"({"Music":true})");
  EXPECT_EQ(PreferenceStore::GetInt("policy"), 3);
  EXPECT_EQ(PreferenceStore::GetFloat("Volume"), 0.1f);
  EXPECT_TRUE(PreferenceStore::HasKey("policy"));

  ASSERT_TRUE(PreferenceStore::DeleteKey("policy").IsOk());
  EXPECT_FALSE(OnDisk().contains("policy"));
  EXPECT_TRUE(PreferenceStore::DeleteKey("policy").IsOk());
  ASSERT_TRUE(PreferenceStore::DeleteAll().IsOk());
  EXPECT_EQ(OnDisk(), nlohmann::json::object());
  EXPECT_FALSE(PreferenceStore::HasKey("GameSetting"));
  // The content before DeleteAll survives as the backup generation.
  EXPECT_TRUE(nlohmann::json::parse(ReadFileText(AtomicFile::BackupPath(File()))).contains("GameSetting"));
}

TEST_F(StoragePreferenceTest, MissingKeysAndOtherTypesAnswerTheDefault) {
  // 5000000000 is above the int maximum of 2147483647; cut to 32 bits it would read as 705032704,
  // while a float holds it exactly.
  WriteFileText(File(), R"({"s": "text", "i": 5, "f": 2.5, "big": 5000000000, "b": true})");
  PreferenceStore::Reload();
  struct Case {
    const char* Key;
    std::string String;
    int Int;
    float Float;
  };
  const Case cases[] = {
      {"missing", "dflt", -1, -1.0f},
      {"s", "text", -1, -1.0f},
      {"i", "dflt", 5, 5.0f},  // integers read as floats too
      {"f", "dflt", -1, 2.5f},
      {"big", "dflt", -1, 5000000000.0f},  // too big for an int: the default, not a truncation
      {"b", "dflt", -1, -1.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PreferenceStore::GetString(c.Key, "dflt"), c.String) << c.Key;
    EXPECT_EQ(PreferenceStore::GetInt(c.Key, -1), c.Int) << c.Key;
    EXPECT_EQ(PreferenceStore::GetFloat(c.Key, -1.0f), c.Float) << c.Key;
  }
}

TEST_F(StoragePreferenceTest, ChangingTheBaseFolderReloads) {
  ASSERT_TRUE(PreferenceStore::SetInt("Where", 1).IsOk());
  TempDir other;
  WriteFileText(other.Path() / "preferences.json", R"({"Where": 2})");
  // No Reload here: the change of folder alone must make the store drop the value 1 and read 2.
  SaveFile::SetBaseFolder(other.Path());
  EXPECT_EQ(PreferenceStore::GetInt("Where"), 2);
  SaveFile::SetBaseFolder(_dir.Path());
  EXPECT_EQ(PreferenceStore::GetInt("Where"), 1);
}

TEST_F(StoragePreferenceTest, AFailedWriteKeepsTheFileAndTheMemoryAsTheyWere) {
  ASSERT_TRUE(PreferenceStore::SetInt("Coins", 10).IsOk());
  const std::string before = ReadFileText(File());
  for (AtomicFileStep step : {AtomicFileStep::Open, AtomicFileStep::Write, AtomicFileStep::Fsync, AtomicFileStep::Rename}) {
    // The injector's answer is an errno for the chosen step, and 0 lets the other steps proceed.
    AtomicFile::SetFaultInjector([step](AtomicFileStep now, const fs::path&) { return now == step ? ENOSPC : 0; });
    StorageResult result = PreferenceStore::SetInt("Coins", 20);
    StorageResult added = PreferenceStore::SetString("New", "x");
    StorageResult cleared = PreferenceStore::DeleteAll();
    AtomicFile::SetFaultInjector(nullptr);
    EXPECT_EQ(result.Kind, StorageErrorKind::IoError);
    EXPECT_FALSE(added.IsOk());
    EXPECT_FALSE(cleared.IsOk());
    EXPECT_EQ(ReadFileText(File()), before);
    // Would be 20 if memory were changed before the write succeeded, or 0 if the failed DeleteAll
    // had emptied it.
    EXPECT_EQ(PreferenceStore::GetInt("Coins"), 10);
    EXPECT_FALSE(PreferenceStore::HasKey("New"));
  }
}

TEST_F(StoragePreferenceTest, ValuesWithoutAJsonFormAreRefused) {
  EXPECT_EQ(PreferenceStore::SetFloat("f", std::nanf("")).Kind, StorageErrorKind::InvalidArgument);
  EXPECT_EQ(PreferenceStore::SetFloat("f", INFINITY).Kind, StorageErrorKind::InvalidArgument);
  // The byte 0xFF never occurs in valid UTF-8, which JSON text requires.
  EXPECT_EQ(PreferenceStore::SetString("s", "\xFF").Kind, StorageErrorKind::InvalidArgument);
  EXPECT_FALSE(fs::exists(File()));
}

TEST_F(StoragePreferenceTest, ADamagedFileFallsBackToItsBackupOrStartsEmpty) {
  ASSERT_TRUE(PreferenceStore::SetInt("A", 1).IsOk());
  ASSERT_TRUE(PreferenceStore::SetInt("A", 2).IsOk());  // the backup holds A = 1
  WriteFileText(File(), "{\"A\": 2, \"B\"");
  PreferenceStore::Reload();
  LogCapture capture;
  EXPECT_EQ(PreferenceStore::GetInt("A"), 1);
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "restored from"));
  EXPECT_EQ(OnDisk()["A"], 1);

  // Valid JSON but not an object, and the backup is empty text, so neither generation can be used.
  WriteFileText(File(), "[]");
  WriteFileText(AtomicFile::BackupPath(File()), "");
  PreferenceStore::Reload();
  EXPECT_EQ(PreferenceStore::GetInt("A", -1), -1);
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "starting empty"));
  // Counts over the whole test, since both damaged loads ran in this folder.
  int setAside = 0;
  for (const auto& entry : fs::directory_iterator(_dir.Path())) {
    setAside += entry.path().filename().string().find(".corrupt-") != std::string::npos;
  }
  EXPECT_EQ(setAside, 2);
  ASSERT_TRUE(PreferenceStore::SetInt("A", 3).IsOk());
  EXPECT_EQ(OnDisk()["A"], 3);
}

TEST_F(StoragePreferenceTest, AFileThatCannotBeReadIsNotOverwritten) {
  WriteFileText(File(), R"({"Keep": 1})");
  PreferenceStore::Reload();
  AtomicFile::SetFaultInjector([](AtomicFileStep step, const fs::path&) { return step == AtomicFileStep::Read ? EACCES : 0; });
  EXPECT_EQ(PreferenceStore::GetInt("Keep", -1), -1);
  // Writing from the empty answer above would erase Keep, so a change must be refused while the
  // file's content is unknown.
  StorageResult result = PreferenceStore::SetInt("Other", 2);
  // No Reload follows, so the last check also proves that the failed read was not remembered as an
  // empty store.
  AtomicFile::SetFaultInjector(nullptr);
  EXPECT_EQ(result.Kind, StorageErrorKind::PermissionError);
  EXPECT_EQ(ReadFileText(File()), R"({"Keep": 1})");
  // Once the file can be read again the store picks it up.
  EXPECT_EQ(PreferenceStore::GetInt("Keep", -1), 1);
}

}  // namespace
