// A child process saves in a loop and is killed with SIGKILL at random moments; the save file must
// always parse and hold either the last record the child confirmed or the one it was writing.
// The same against the background writer, where a kill may also lose the saves still pending.
#include "runtime/JsonRecord.h"
#include "runtime/SaveFile.h"
#include "runtime/SaveWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <iostream>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct KillRecord {
  int Sequence = 0;
  std::vector<int> Payload;  // every entry equals Sequence, so a mixed record is detectable
  std::string Tag;
};
JSON_RECORD(KillRecord, Sequence, Payload, Tag)

KillRecord MakeRecord(int sequence) {
  return KillRecord{sequence, std::vector<int>(1500, sequence), "record-" + std::to_string(sequence)};
}

// Reads a save file without the library (which would repair it) and returns its record.
std::optional<KillRecord> ReadRecord(const fs::path& file, std::string& problem) {
  if (!fs::exists(file)) return std::nullopt;
  JsonResult<nlohmann::json> parsed = JsonText::Parse(ReadFileText(file));
  if (!parsed.IsOk() || !parsed.Value.is_object() || !parsed.Value.contains("Record")) {
    problem = file.string() + " does not parse: " + parsed.Error.Message;
    return std::nullopt;
  }
  JsonResult<KillRecord> record = FromJsonValue<KillRecord>(parsed.Value["Record"]);
  if (!record.IsOk()) {
    problem = file.string() + ": " + record.Error.Message;
    return std::nullopt;
  }
  for (int value : record.Value.Payload) {
    if (value != record.Value.Sequence) problem = file.string() + " holds a mixed record";
  }
  if (record.Value.Payload.size() != 1500 || record.Value.Tag != "record-" + std::to_string(record.Value.Sequence)) {
    problem = file.string() + " holds a torn record";
  }
  return record.Value;
}

[[noreturn]] void SaveForever(int first, int confirmFd) {
  for (int sequence = first;; ++sequence) {
    if (!SaveFile::Save("Record", MakeRecord(sequence), "Kill/Record").IsOk()) ::_exit(3);
    if (::write(confirmFd, &sequence, sizeof(sequence)) != sizeof(sequence)) ::_exit(4);
  }
}

// Forks a child running `saver(first, confirmFd)`, kills it with SIGKILL after `delay`
// microseconds and answers the last sequence it confirmed; `problem` says what went wrong.
std::optional<int> RunAndKill(void (*saver)(int, int), int first, int delay, std::string& problem) {
  int fds[2];
  if (::pipe(fds) != 0) {
    problem = "no pipe";
    return std::nullopt;
  }
  pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    saver(first, fds[1]);
    ::_exit(5);
  }
  ::close(fds[1]);
  if (child < 0) {
    ::close(fds[0]);
    problem = "no fork";
    return std::nullopt;
  }
  ::usleep(static_cast<useconds_t>(delay));
  ::kill(child, SIGKILL);
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFSIGNALED(status)) {
    problem = "the saving child stopped on its own with " + std::to_string(WEXITSTATUS(status));
  }
  std::optional<int> confirmed;
  int value = 0;
  while (::read(fds[0], &value, sizeof(value)) == sizeof(value)) confirmed = value;
  ::close(fds[0]);
  return confirmed;
}

// A data folder of its own, and what the kills leave on disk.
class StorageKillTests : public ::testing::Test {
 protected:
  void SetUp() override {
    _previousBase = SaveFile::BaseFolder();
    SaveFile::SetBaseFolder(_dir.Path());
  }
  void TearDown() override { SaveFile::SetBaseFolder(_previousBase); }

  // The record's sequence in the file (nothing when there is no file); `problem` is set when
  // the file or its backup is torn or mixed.
  std::optional<int> SequenceOnDisk(std::string& problem) const {
    std::optional<KillRecord> record = ReadRecord(_file, problem);
    if (problem.empty()) ReadRecord(_backup, problem);
    return record ? std::optional<int>(record->Sequence) : std::nullopt;
  }

  TempDir _dir;
  fs::path _previousBase;
  fs::path _file = _dir.Path() / "Kill" / "Record.sav";
  fs::path _backup = _dir.Path() / "Kill" / "Record.sav.bak";
  std::mt19937 _random{std::random_device{}()};
};

TEST_F(StorageKillTests, SigkillAtRandomMomentsLeavesTheOldOrTheNewRecord) {
  std::uniform_int_distribution<int> delayMicroseconds(0, 15000);

  std::optional<int> onDisk;
  int next = 1;
  int killedMidWrite = 0;
  for (int round = 0; round < 200; ++round) {
    std::string problem;
    std::optional<int> confirmed = RunAndKill(SaveForever, next, delayMicroseconds(_random), problem);
    ASSERT_TRUE(problem.empty()) << problem;
    std::optional<int> sequence = SequenceOnDisk(problem);
    ASSERT_TRUE(problem.empty()) << "round " << round << ": " << problem;
    // The last confirmed record, or the one in flight after it.
    std::optional<int> old = confirmed ? confirmed : onDisk;
    int inFlight = confirmed ? *confirmed + 1 : next;
    ASSERT_TRUE(sequence == old || sequence == inFlight)
        << "round " << round << ": file holds " << (sequence ? std::to_string(*sequence) : "nothing") << ", expected "
        << (old ? std::to_string(*old) : "nothing") << " or " << inFlight;
    if (sequence == inFlight) ++killedMidWrite;

    onDisk = sequence;
    next = inFlight + 1;
  }
  // A save that was renamed but not yet confirmed shows the kills landed inside writes.
  RecordProperty("KilledBetweenRenameAndConfirm", killedMidWrite);

  // Temps left by the kills are ignored by listings and cleaned up.
  StorageValue<std::vector<std::string>> files = SaveFile::GetFiles("Kill");
  ASSERT_TRUE(files.IsOk());
  EXPECT_EQ(files.Value, std::vector<std::string>{"Record"});
  for (const auto& entry : fs::directory_iterator(_dir.Path() / "Kill")) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
  }
  StorageValue<KillRecord> last = SaveFile::Load<KillRecord>("Record", "Kill/Record");
  ASSERT_TRUE(last.IsOk()) << last.Status.Message;
  EXPECT_EQ(std::optional<int>(last.Value.Sequence), onDisk);
}

// A game that saves on every placement, a placement every millisecond (a fast bot), with the
// background writer; each save is confirmed once the call returns.
[[noreturn]] void PlaceAndSaveForever(int first, int confirmFd) {
  SaveWriter::Start();
  for (int sequence = first;; ++sequence) {
    if (!SaveFile::Save("Record", MakeRecord(sequence), "Kill/Record").IsOk()) ::_exit(3);
    if (::write(confirmFd, &sequence, sizeof(sequence)) != sizeof(sequence)) ::_exit(4);
    ::usleep(1000);
  }
}

TEST_F(StorageKillTests, SigkillWithTheBackgroundWriterLosesOnlyPendingSavesAndNeverTearsAFile) {
  std::uniform_int_distribution<int> delayMicroseconds(0, 20000);

  std::optional<int> onDisk;
  int next = 1;
  int rounds = 0;
  long lostTotal = 0;
  int lostMost = 0;
  int roundsWithLoss = 0;
  for (int round = 0; round < 250; ++round) {
    std::string problem;
    std::optional<int> confirmed = RunAndKill(PlaceAndSaveForever, next, delayMicroseconds(_random), problem);
    ASSERT_TRUE(problem.empty()) << problem;
    std::optional<int> sequence = SequenceOnDisk(problem);
    ASSERT_TRUE(problem.empty()) << "round " << round << ": " << problem;
    // The old record, or one this child made: never older, never one it had not begun.
    int newest = confirmed ? *confirmed + 1 : next;
    bool isOld = sequence == onDisk;
    bool isNew = sequence && *sequence >= next && *sequence <= newest;
    ASSERT_TRUE(isOld || isNew) << "round " << round << ": file holds "
                                << (sequence ? std::to_string(*sequence) : "nothing") << ", the old record was "
                                << (onDisk ? std::to_string(*onDisk) : "nothing") << ", this child made " << next
                                << " to " << newest;
    // Confirmed saves that did not reach the disk were still pending when the kill came.
    if (confirmed) {
      int lost = *confirmed - (sequence ? *sequence : 0);
      if (sequence && *sequence < next) lost = *confirmed - next + 1;
      lost = std::max(lost, 0);
      lostTotal += lost;
      lostMost = std::max(lostMost, lost);
      if (lost > 0) ++roundsWithLoss;
    }
    ++rounds;
    onDisk = sequence;
    next = newest + 1;
  }
  std::cout << "[ KILLS    ] " << rounds << " SIGKILLs: " << roundsWithLoss << " lost confirmed saves that were pending, "
            << lostMost << " at most, " << static_cast<double>(lostTotal) / rounds << " a kill on average" << std::endl;
  RecordProperty("LostPendingSavesMost", lostMost);
  RecordProperty("LostPendingSavesTotal", static_cast<int>(lostTotal));

  StorageValue<KillRecord> last = SaveFile::Load<KillRecord>("Record", "Kill/Record");
  ASSERT_TRUE(last.IsOk()) << last.Status.Message;
  EXPECT_EQ(std::optional<int>(last.Value.Sequence), onDisk);
}

}  // namespace
