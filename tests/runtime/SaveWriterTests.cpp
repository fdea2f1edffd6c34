// The background save writer: flushes that wait for a slow disk, failures that reach the caller
// and the main thread, reads that see pending bytes, coalescing and the order of writes.
#include "runtime/AtomicFile.h"
#include "runtime/EventBus.h"
#include "runtime/JsonRecord.h"
#include "runtime/Log.h"
#include "runtime/PreferenceStore.h"
#include "runtime/SaveFile.h"
#include "runtime/SaveWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

struct Counter {
  int Value = 0;
  // Make fills this with 200 copies of the value, which gives the written files some bulk.
  std::vector<int> Padding;
};
JSON_RECORD(Counter, Value, Padding)

Counter Make(int value) { return Counter{value, std::vector<int>(200, value)}; }

// The record a file holds on disk, read past the library; -1 when missing or not readable.
int OnDisk(const fs::path& file, const std::string& key = "Counter") {
  // A missing file, broken JSON, an absent key and a value that is not a Counter all end as -1, so
  // tests can expect -1 for "not written yet".
  JsonResult<nlohmann::json> parsed = JsonText::Parse(ReadFileText(file));
  if (!parsed.IsOk() || !parsed.Value.is_object() || !parsed.Value.contains(key)) return -1;
  JsonResult<Counter> record = FromJsonValue<Counter>(parsed.Value[key]);
  return record.IsOk() ? record.Value.Value : -1;
}

// The counterpart of OnDisk: it reads through SaveFile, so it also sees bytes that are still
// waiting for the writer.
int Stored(const std::string& file) {
  StorageValue<Counter> read = SaveFile::Load<Counter>("Counter", file);
  return read.IsOk() ? read.Value.Value : -1;
}

// Runs the background writer for the length of one test. Hold keeps accepted saves pending until
// Release, so a test can look at the state between the two.
class SaveWriterTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    SaveWriter::Start();
  }
  void TearDown() override {
    // Tests set hooks that refer to locals of the test body, which no longer exist here, so the
    // hook is removed before the remaining holds are released and writes go on.
    SaveWriter::SetBeforeWriteHook(nullptr);
    while (_holds-- > 0) SaveWriter::Release();
    // Stopping comes after the holds are released, so a test that left early through an ASSERT
    // does not stop a writer that is still held.
    SaveWriter::Stop();
    AtomicFile::SetFaultInjector(nullptr);
    // Hands out the results that finished after the last frame here, so they do not turn up in the
    // next test.
    SaveWriter::DeliverResults();
    PreferenceStore::Reload();
    RuntimeTest::TearDown();
  }
  void Hold() {
    SaveWriter::Hold();
    // Counted so that TearDown can release what a failed test left held.
    ++_holds;
  }
  void Release() {
    SaveWriter::Release();
    --_holds;
  }
  fs::path Data() const { return _dataFolder->Path(); }

  int _holds = 0;
};

TEST_F(SaveWriterTest, ASaveReturnsAtOnceAndPauseWaitsForASlowDisk) {
  // The delay separates the two cases: the save must return within 150 ms, while the pause must
  // last until about 300 ms after the start.
  SaveWriter::SetBeforeWriteHook([](const fs::path&) { std::this_thread::sleep_for(300ms); });
  auto start = std::chrono::steady_clock::now();
  SaveResult result = SaveFile::Save("Counter", Make(1), "Slow/File");
  auto returned = std::chrono::steady_clock::now();
  ASSERT_TRUE(result.IsOk()) << result.Message;
  EXPECT_LT(returned - start, 150ms) << "the frame thread waited for the disk";
  EXPECT_FALSE(result.Written.IsDone());
  EXPECT_EQ(OnDisk(Data() / "Slow" / "File.sav"), -1);

  _app->NotifyPause(true);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 290ms) << "pause did not wait for the writer";
  EXPECT_TRUE(result.Written.IsDone());
  // Waiting 0 ms only asks for the outcome; it succeeds because the pause has already seen the
  // write through.
  EXPECT_TRUE(result.Written.Wait(0ms).IsOk());
  EXPECT_EQ(OnDisk(Data() / "Slow" / "File.sav"), 1);
  _app->NotifyPause(false);

  // Quit flushes too.
  ASSERT_TRUE(SaveFile::Save("Counter", Make(2), "Slow/File").IsOk());
  _app->NotifyQuit();
  EXPECT_EQ(OnDisk(Data() / "Slow" / "File.sav"), 2);
}

TEST_F(SaveWriterTest, AFlushThatTimesOutSaysSoAndTheWriteStillLands) {
  // Atomic because the writer's thread reads it while the test's thread clears it.
  std::atomic<bool> slow{true};
  SaveWriter::SetBeforeWriteHook([&](const fs::path&) {
    while (slow) std::this_thread::sleep_for(5ms);
  });
  SaveResult result = SaveFile::Save("Counter", Make(7), "Stuck");
  LogCapture log;
  // The hook blocks the only write for longer than 100 ms, so the flush gives up and returns
  // false. The bytes stay queued, and the later flush finds them written.
  EXPECT_FALSE(SaveWriter::Flush(100ms, "test"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[SaveWriter] Flush on test timed out after 100 ms with 1 writes pending"));
  EXPECT_EQ(result.Written.Wait(0ms).Kind, StorageErrorKind::IoError) << "a pending write is not reported as done";
  slow = false;
  EXPECT_TRUE(SaveWriter::Flush(5s, "test"));
  EXPECT_EQ(OnDisk(Data() / "Stuck.sav"), 7);
}

// Ways a folder stops taking writes after a save was accepted.
struct BrokenDisk {
  const char* Name;
  // Breaks `folder`; answers false when this machine cannot show it (root ignores modes).
  bool (*Break)(const fs::path& folder);
  // Undoes Break. It has to run before the file is read back and before the next case, since the
  // cases share one folder name.
  void (*Mend)(const fs::path& folder);
  // The error kind the failed write must report, both to the caller and in the event.
  StorageErrorKind Kind;
};

const BrokenDisk brokenDisks[] = {
    {"read-only folder",
     [](const fs::path& folder) {
       if (::geteuid() == 0) return false;
       // The folder can still be entered and listed, but no file can be created in it.
       fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
       return true;
     },
     [](const fs::path& folder) { fs::permissions(folder, fs::perms::owner_all); }, StorageErrorKind::PermissionError},
    {"folder replaced by a regular file",
     [](const fs::path& folder) {
       // The folder is moved aside, not deleted, so the file with value 1 comes back with it.
       fs::rename(folder, folder.string() + ".moved");
       WriteFileText(folder, "not a folder");
       return true;
     },
     [](const fs::path& folder) {
       // The regular file has to go first: a folder cannot be renamed onto it.
       fs::remove(folder);
       fs::rename(folder.string() + ".moved", folder);
     },
     StorageErrorKind::IoError},
    {"flush fails",
     [](const fs::path&) {
       // A non-zero answer makes that step fail with the given errno; 0 lets the other steps go
       // ahead.
       AtomicFile::SetFaultInjector([](AtomicFileStep step, const fs::path&) { return step == AtomicFileStep::Fsync ? EIO : 0; });
       return true;
     },
     [](const fs::path&) { AtomicFile::SetFaultInjector(nullptr); }, StorageErrorKind::IoError},
};

TEST_F(SaveWriterTest, AFailedWriteReachesTheCallerAndTheMainThreadAndTheGameGoesOn) {
  for (const BrokenDisk& disk : brokenDisks) {
    SCOPED_TRACE(disk.Name);
    const fs::path folder = Data() / "Broken";
    const fs::path file = folder / "File.sav";
    // Puts value 1 on disk, the state that memory must return to after the failed write.
    ASSERT_TRUE(SaveFile::Save("Counter", Make(1), "Broken/File").Written.Wait().IsOk());

    Hold();  // the save is accepted before the disk breaks
    SaveResult result = SaveFile::Save("Counter", Make(2), "Broken/File");
    ASSERT_TRUE(result.IsOk()) << result.Message;
    if (!disk.Break(folder)) {
      // Keeps the hold balanced before the next case; the disk is intact, so the pending save can
      // be written normally.
      Release();
      GTEST_LOG_(INFO) << "skipped: " << disk.Name << " cannot be shown when running as root";
      continue;
    }
    std::vector<SaveWriteFailedEvent> raised;
    // Subscribed before the release, so a failure cannot be raised unheard.
    Subscription subscription =
        EventBus::Subscribe<SaveWriteFailedEvent>([&](const SaveWriteFailedEvent& event) { raised.push_back(event); });
    Release();
    StorageResult written = result.Written.Wait();
    EXPECT_EQ(written.Kind, disk.Kind) << written.Message;
    EXPECT_TRUE(result.Written.HasFailed());

    // The main thread hears of it at the start of the next frame.
    {
      LogCapture log;
      // The failure happened on the writer's side; this frame turns it into one log line and one
      // event.
      Step();
      EXPECT_TRUE(log.Contains(LogLevel::Error, StorageErrorMessage(written)));
    }
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].File, file);
    EXPECT_EQ(raised[0].Result.Kind, disk.Kind);

    disk.Mend(folder);
    // Memory went back to what the disk holds, and saving works again.
    EXPECT_EQ(Stored("Broken/File"), 1);
    EXPECT_EQ(OnDisk(file), 1);
    SaveResult again = SaveFile::Save("Counter", Make(3), "Broken/File");
    EXPECT_TRUE(again.Written.Wait().IsOk());
    EXPECT_EQ(OnDisk(file), 3);
    // Leaves no file behind, so the next case starts from nothing.
    ASSERT_TRUE(SaveFile::DeleteFile("Broken/File").IsOk());
  }
}

TEST_F(SaveWriterTest, ReadsSeeThePendingBytesAndOnlyTheNewestAreWritten) {
  int renames = 0;
  // Serves as a probe, not as a fault: it answers 0 each time and counts how often a new
  // Pending.sav is moved into place.
  AtomicFile::SetFaultInjector([&](AtomicFileStep step, const fs::path& target) {
    if (step == AtomicFileStep::Rename && target.filename() == "Pending.sav") ++renames;
    return 0;
  });
  ASSERT_TRUE(SaveFile::Save("Counter", Make(1), "Deep/Pending").Written.Wait().IsOk());
  // The first save was counted too; only the writes from here on matter.
  renames = 0;

  Hold();
  std::vector<SaveResult> results;
  for (int value = 2; value <= 6; ++value) results.push_back(SaveFile::Save("Counter", Make(value), "Deep/Pending"));
  ASSERT_TRUE(SaveFile::SaveJson("Other", 42, "Deep/Pending").IsOk());
  ASSERT_TRUE(SaveFile::Save("Counter", Make(9), "Deep/New").IsOk());
  EXPECT_EQ(OnDisk(Data() / "Deep" / "Pending.sav"), 1);

  // Every read answers what was saved, though the disk has not seen it.
  EXPECT_EQ(Stored("Deep/Pending"), 6);
  EXPECT_TRUE(SaveFile::KeyExists("Other", "Deep/Pending"));
  EXPECT_TRUE(SaveFile::FileExists("Deep/New"));
  EXPECT_EQ(Stored("Deep/New"), 9);
  StorageValue<std::vector<std::string>> files = SaveFile::GetFiles("Deep");
  ASSERT_TRUE(files.IsOk());
  EXPECT_EQ(files.Value, (std::vector<std::string>{"New", "Pending"}));
  // Moving the data folder writes what is pending for the old one first, held or not.
  SaveFile::SetBaseFolder(Data());
  EXPECT_EQ(OnDisk(Data() / "Deep" / "Pending.sav"), 6);
  EXPECT_EQ(OnDisk(Data() / "Deep" / "New.sav"), 9);

  ASSERT_TRUE(PreferenceStore::SetString("name", "first").IsOk());
  SaveResult preference = PreferenceStore::SetString("name", "second");
  EXPECT_EQ(PreferenceStore::GetString("name"), "second");
  // The file still reads as empty below, so after the reload "second" can only come from the
  // pending bytes.
  PreferenceStore::Reload();
  EXPECT_EQ(PreferenceStore::GetString("name"), "second");
  EXPECT_EQ(ReadFileText(Data() / "preferences.json"), "");
  ASSERT_TRUE(SaveFile::Save("Counter", Make(10), "Deep/Pending").IsOk());
  ASSERT_TRUE(SaveFile::Save("Counter", Make(11), "Deep/Pending").IsOk());
  EXPECT_EQ(Stored("Deep/Pending"), 11);

  Release();
  ASSERT_TRUE(SaveWriter::Flush(5s, "test"));
  EXPECT_EQ(OnDisk(Data() / "Deep" / "Pending.sav"), 11);
  EXPECT_EQ(OnDisk(Data() / "Deep" / "Pending.sav", "Other"), -1) << "Other is not a counter";
  EXPECT_NE(ReadFileText(Data() / "Deep" / "Pending.sav").find("\"Other\":42"), std::string::npos);
  EXPECT_NE(ReadFileText(Data() / "preferences.json").find("second"), std::string::npos);
  EXPECT_TRUE(preference.Written.IsDone());
  // Values 2 to 5 never reached the disk themselves, yet their handles report success, because
  // newer bytes of the same file were written in their place.
  for (const SaveResult& result : results) EXPECT_TRUE(result.Written.Wait(0ms).IsOk());
  // Eight saves, two writes of the file: the flush of the folder change and the last release.
  EXPECT_EQ(renames, 2);
  // The backup generation is kept as before: the previous complete file.
  EXPECT_EQ(OnDisk(Data() / "Deep" / "Pending.sav.bak"), 6);
}

TEST_F(SaveWriterTest, WritesOfOneFileLandInTheOrderTheyWereMade) {
  const fs::path file = Data() / "Ordered.sav";
  std::vector<int> seen;
  SaveWriter::SetBeforeWriteHook([&](const fs::path& target) {
    // Runs before the write, so it notes what the previous one left: -1 at first, then for example
    // 1, 4, 6.
    if (target == file) seen.push_back(OnDisk(file));
    std::this_thread::sleep_for(200us);
  });
  for (int value = 1; value <= 300; ++value) {
    std::this_thread::sleep_for(300us);  // saves come at a pace, so many become writes
    ASSERT_TRUE(SaveFile::Save("Counter", Make(value), "Ordered").IsOk());
    if (value % 7 == 0) {
      // Every seventh round mixes in a write of another file, 42 in all; the hook leaves them out
      // of the list.
      ASSERT_TRUE(SaveFile::Save("Counter", Make(value), "Other").IsOk());
    }
  }
  ASSERT_TRUE(SaveWriter::Flush(10s, "test"));
  EXPECT_EQ(OnDisk(file), 300);
  ASSERT_FALSE(seen.empty());
  // Strictly rising, so a repeated value fails just as an older one does.
  for (size_t i = 1; i < seen.size(); ++i) ASSERT_LT(seen[i - 1], seen[i]) << "write " << i << " went back in time";
  GTEST_LOG_(INFO) << "300 saves became " << seen.size() << " writes";
}

TEST_F(SaveWriterTest, DeletingAFileDropsItsPendingBytes) {
  ASSERT_TRUE(SaveFile::Save("Counter", Make(1), "Doomed").Written.Wait().IsOk());
  Hold();
  SaveResult pending = SaveFile::Save("Counter", Make(2), "Doomed");
  ASSERT_TRUE(SaveFile::DeleteFile("Doomed").IsOk());
  Release();
  ASSERT_TRUE(SaveWriter::Flush(5s, "test"));
  // The dropped write must still count as done, or a caller waiting for it would hang.
  EXPECT_TRUE(pending.Written.IsDone());
  EXPECT_FALSE(fs::exists(Data() / "Doomed.sav"));
  EXPECT_FALSE(SaveFile::FileExists("Doomed"));
}

}  // namespace
