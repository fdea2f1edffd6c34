/*
 * Runs a save-file store, its atomic file writer and a preference store against real temporary
 * folders and checks what is returned, what is logged and what lies on disk. The storage code
 * keeps process-wide state: a base folder, an in-memory copy of files it has read, a saving switch
 * and a fault injector. The fixture therefore points the base folder at a fresh directory and puts
 * it back afterwards, while tests set the base folder again to drop the in-memory copy and force a
 * real read. Failures come from three sources: errno values injected at a named write step,
 * damaged bytes written straight to disk, and a folder made read-only.
 */
#include "runtime/AtomicFile.h"
#include "runtime/JsonRecord.h"
#include "runtime/Log.h"
#include "runtime/PreferenceStore.h"
#include "runtime/SaveFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Sample record with a number and a list, so that a round trip covers a scalar and a container and
// a wrong type in one field can be reported by its name.
struct Stats {
  int Best = 0;
  std::vector<std::string> Board;
};
// The field names given here become the JSON keys, which is why the tests can look up "Best" in
// the parsed file and write records by hand.
JSON_RECORD(Stats, Best, Board)

Stats MakeStats(int best) { return Stats{best, {"a;b", "", "c"}}; }

// Lists one level only, folders included. A directory iterator gives entries in no fixed order, so
// the names are sorted before they are compared with a literal list.
std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Counts names that hold the marker anywhere, not just at the end, because temp and set-aside
// names go on after it with numbers that vary.
int CountMatching(const fs::path& folder, std::string_view marker) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().find(marker) != std::string::npos) ++count;
  }
  return count;
}

// Gives each test its own base folder. SaveFile and AtomicFile hold their settings statically, so
// whatever a test changes there would otherwise reach the next one.
class StorageSaveFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be read before the next line replaces it; TearDown needs the old value.
    _previousBase = SaveFile::BaseFolder();
    SaveFile::SetBaseFolder(_dir.Path());
  }
  void TearDown() override {
    // The injector is global and may hold references to a test's local variables, so it must not
    // outlive a test that ended early, for example through an exception.
    AtomicFile::SetFaultInjector(nullptr);
    // Setting a base folder also turns saving back on, so this undoes a switched-off state as well
    // as the folder change.
    SaveFile::SetBaseFolder(_previousBase);
  }

  // Where the file name "Classic/Classic" lands: the part before the slash is a folder, and the
  // extension is added to the last part.
  fs::path Classic() const { return _dir.Path() / "Classic" / "Classic.sav"; }

  TempDir _dir;
  fs::path _previousBase;
};

TEST_F(StorageSaveFileTest, SavesRecordsUnderKeysInNamedAndDefaultFiles) {
  ASSERT_TRUE(SaveFile::Save("GameStatistics", MakeStats(12), "Classic/Classic").IsOk());
  ASSERT_TRUE(SaveFile::Save("GameInstance", MakeStats(3), "Classic/Classic").IsOk());
  // Without a file name the value goes to the default file, found below as SaveFile.sav in the
  // base folder.
  ASSERT_TRUE(SaveFile::Save("CurrencyWallet", 250).IsOk());

  EXPECT_EQ(SaveFile::Extension(), ".sav");
  ASSERT_TRUE(fs::exists(Classic()));
  ASSERT_TRUE(fs::exists(_dir.Path() / "SaveFile.sav"));
  // Parsing the file directly bypasses the in-memory copy. Both keys must be there, which shows
  // that the second save merged into the file instead of replacing its content.
  nlohmann::json onDisk = nlohmann::json::parse(ReadFileText(Classic()));
  EXPECT_EQ(onDisk["GameStatistics"]["Best"], 12);
  EXPECT_EQ(onDisk["GameInstance"]["Best"], 3);

  // A fresh process view: the in-memory copy is dropped and the file read again.
  SaveFile::SetBaseFolder(_dir.Path());
  StorageValue<Stats> stats = SaveFile::Load<Stats>("GameStatistics", "Classic/Classic");
  ASSERT_TRUE(stats.IsOk()) << stats.Status.Message;
  EXPECT_EQ(stats.Value.Best, 12);
  // The board from MakeStats does not depend on its argument, so any number gives the expected
  // list.
  EXPECT_EQ(stats.Value.Board, MakeStats(0).Board);
  EXPECT_EQ(SaveFile::Load<int>("CurrencyWallet").Value, 250);
  EXPECT_TRUE(SaveFile::KeyExists("GameInstance", "Classic/Classic"));
  EXPECT_TRUE(SaveFile::FileExists("Classic/Classic"));
  EXPECT_TRUE(SaveFile::DirectoryExists("Classic"));
  EXPECT_TRUE(SaveFile::DirectoryExists(""));
}

TEST_F(StorageSaveFileTest, MissingFilesAndKeysAreNotFoundAndDeletesAreIdempotent) {
  // Absence has its own error kind, so a caller can tell a first start from a damaged or
  // unreadable file.
  EXPECT_EQ(SaveFile::Load<int>("Nope", "Missing").Status.Kind, StorageErrorKind::NotFound);
  EXPECT_FALSE(SaveFile::KeyExists("Nope", "Missing"));
  EXPECT_FALSE(SaveFile::FileExists("Missing"));
  // Deleting what is not there succeeds, since the wanted end state already holds.
  EXPECT_TRUE(SaveFile::DeleteKey("Nope", "Missing").IsOk());
  EXPECT_TRUE(SaveFile::DeleteFile("Missing").IsOk());

  // Two keys are needed: A is deleted, and B shows that the rest of the file survives.
  ASSERT_TRUE(SaveFile::Save("A", 1, "F").IsOk());
  ASSERT_TRUE(SaveFile::Save("B", 2, "F").IsOk());
  EXPECT_EQ(SaveFile::Load<int>("C", "F").Status.Kind, StorageErrorKind::NotFound);
  ASSERT_TRUE(SaveFile::DeleteKey("A", "F").IsOk());
  EXPECT_FALSE(SaveFile::KeyExists("A", "F"));
  EXPECT_EQ(SaveFile::Load<int>("B", "F").Value, 2);
  // Makes sure a backup exists at this point; otherwise the check below that DeleteFile removes it
  // would pass without proving anything.
  ASSERT_TRUE(fs::exists(_dir.Path() / "F.sav.bak"));
  ASSERT_TRUE(SaveFile::DeleteFile("F").IsOk());
  EXPECT_FALSE(fs::exists(_dir.Path() / "F.sav"));
  EXPECT_FALSE(fs::exists(_dir.Path() / "F.sav.bak"));
  // The in-memory copy has to go along with the file, or the key would still seem to exist.
  EXPECT_FALSE(SaveFile::KeyExists("B", "F"));
}

TEST_F(StorageSaveFileTest, WithSavingOffNothingIsWrittenOrDeletedAndNothingIsLogged) {
  // These two values are stored while saving is still on, so the refused deletes and changes below
  // have something they could damage.
  ASSERT_TRUE(SaveFile::Save("Kept", 7, "F").IsOk());
  ASSERT_TRUE(PreferenceStore::SetInt("Kept", 7).IsOk());
  const std::vector<std::string> before = NamesIn(_dir.Path());
  SaveFile::SetSavingEnabled(false);
  LogCapture log;
  // Braced initialisers run from left to right, so the calls happen here in the written order, all
  // with saving off. They cover new and existing files, deletes, a new folder and the preference
  // store.
  const StorageResult writes[] = {
      SaveFile::Save("New", 1, "F"),      SaveFile::Save("New", 1, "Other/File"),
      SaveFile::DeleteKey("Kept", "F"),   SaveFile::DeleteFile("F"),
      SaveFile::CreateDirectory("Daily"), PreferenceStore::SetInt("Kept", 8),
      PreferenceStore::DeleteKey("Kept"), PreferenceStore::Save(),
  };
  for (const StorageResult& result : writes) {
    EXPECT_EQ(result.Kind, StorageErrorKind::SavingOff) << StorageErrorKindName(result.Kind);
    EXPECT_EQ(StorageErrorMessage(result), "");
    LogStorageError(result);
  }
  // SavingOff is an expected state and not a fault, so passing such results to LogStorageError
  // must add no line.
  EXPECT_EQ(log.Lines().size(), 0u);
  EXPECT_EQ(NamesIn(_dir.Path()), before);
  // Reads go on, and memory does not claim the refused change.
  EXPECT_EQ(SaveFile::Load<int>("Kept", "F").Value, 7);
  // The refused SetInt asked for 8. Still reading 7 shows that the value in memory was not changed
  // ahead of the refused write.
  EXPECT_EQ(PreferenceStore::GetInt("Kept"), 7);
  // A new folder starts with saving on.
  SaveFile::SetBaseFolder(_dir.Path());
  EXPECT_TRUE(SaveFile::IsSavingEnabled());
  EXPECT_TRUE(SaveFile::Save("New", 1, "F").IsOk());
}

TEST_F(StorageSaveFileTest, RawJsonValuesRoundTrip) {
  // The outer braces make an object with the key "free"; the inner ones make the mixed array [1,
  // "two", null]. No record type describes this shape, so it goes through the raw JSON calls.
  nlohmann::json value = {{"free", {1, "two", nullptr}}};
  ASSERT_TRUE(SaveFile::SaveJson("Raw", value, "Dev/Playback").IsOk());
  StorageValue<nlohmann::json> back = SaveFile::LoadJson("Raw", "Dev/Playback");
  ASSERT_TRUE(back.IsOk());
  EXPECT_EQ(back.Value, value);
}

TEST_F(StorageSaveFileTest, PathsThatLeaveTheBaseFolderAreRefusedAndTouchNothing) {
  // The base is a subfolder that does not exist yet. A path such as "../escape" would then land in
  // the temporary folder itself, where the listing at the end would show it.
  fs::path base = _dir.Path() / "base";
  SaveFile::SetBaseFolder(base);
  // Some entries, such as "a//b", "./a" and "a/.", would resolve inside the base and are refused
  // all the same: the rule is about the form of the path, not just about where it ends up.
  const char* bad[] = {"../escape", "/tmp/absolute", "a/../../b", "a//b", "./a", "a/", "", "a\\b", "..", "a/."};
  for (const char* path : bad) {
    StorageResult result = SaveFile::Save("K", 1, path);
    EXPECT_EQ(result.Kind, StorageErrorKind::InvalidArgument) << path;
    EXPECT_FALSE(result.Message.empty());
    EXPECT_EQ(SaveFile::Load<int>("K", path).Status.Kind, StorageErrorKind::InvalidArgument) << path;
    EXPECT_FALSE(SaveFile::FileExists(path));
    EXPECT_EQ(SaveFile::DeleteFile(path).Kind, StorageErrorKind::InvalidArgument) << path;
  }
  EXPECT_EQ(SaveFile::CreateDirectory("../out").Kind, StorageErrorKind::InvalidArgument);
  EXPECT_EQ(SaveFile::GetFiles("../").Status.Kind, StorageErrorKind::InvalidArgument);
  // An empty listing also means that the refused calls did not even create the base folder.
  EXPECT_EQ(NamesIn(_dir.Path()), std::vector<std::string>{});
  // A name that merely contains dots is fine.
  EXPECT_TRUE(SaveFile::Save("K", 1, "Daily/Daily-2026-12..x").IsOk());
}

TEST_F(StorageSaveFileTest, ReplaceIsAtomicAndKeepsOneBackupGeneration) {
  ASSERT_TRUE(SaveFile::Save("GameStatistics", MakeStats(1), "Classic/Classic").IsOk());
  std::string first = ReadFileText(Classic());
  // The inode number identifies the file behind the name. Writing in place would keep it, while
  // renaming another file over the name changes it.
  struct stat before {};
  ASSERT_EQ(::stat(Classic().c_str(), &before), 0);

  ASSERT_TRUE(SaveFile::Save("GameStatistics", MakeStats(2), "Classic/Classic").IsOk());
  struct stat after {};
  ASSERT_EQ(::stat(Classic().c_str(), &after), 0);
  // A new file was renamed into place; the old one was never written in place.
  EXPECT_NE(before.st_ino, after.st_ino);
  EXPECT_EQ(ReadFileText(AtomicFile::BackupPath(Classic())), first);

  // Goes one generation further. After the third save the backup must hold the second content and
  // no longer the first, and the folder must hold just the file and its one backup.
  std::string second = ReadFileText(Classic());
  ASSERT_TRUE(SaveFile::Save("GameStatistics", MakeStats(3), "Classic/Classic").IsOk());
  EXPECT_EQ(ReadFileText(AtomicFile::BackupPath(Classic())), second);
  EXPECT_EQ(NamesIn(Classic().parent_path()), (std::vector<std::string>{"Classic.sav", "Classic.sav.bak"}));
}

TEST_F(StorageSaveFileTest, ChangesMadeBehindTheLibrarysBackAreSeen) {
  ASSERT_TRUE(SaveFile::Save("A", 1, "F").IsOk());
  // This read succeeds from the saved state, so the next ones must notice that the disk has
  // changed and not answer with the remembered 1.
  EXPECT_EQ(SaveFile::Load<int>("A", "F").Value, 1);
  WriteFileText(_dir.Path() / "F.sav", R"({"A": 22222})");
  EXPECT_EQ(SaveFile::Load<int>("A", "F").Value, 22222);
  // Removing the file must also invalidate what was read before: the result is NotFound, not the
  // earlier 22222.
  fs::remove(_dir.Path() / "F.sav");
  EXPECT_EQ(SaveFile::Load<int>("A", "F").Status.Kind, StorageErrorKind::NotFound);
}

// Each step of a write fails in turn: the previous file stays byte-identical, no temp is left, the
// error kind matches the cause and the fixed message prefix is given for the log.
TEST_F(StorageSaveFileTest, AFailureAtEachStepLeavesThePreviousFileByteIdentical) {
  // One injected failure: the step that fails, the errno it fails with, and the error kind and
  // message start expected from it.
  struct Case {
    AtomicFileStep Step;
    int Error;
    StorageErrorKind Kind;
    const char* Prefix;
  };
  // EACCES and EROFS map to a permission error and the other codes here to an I/O error. The errno
  // decides this and not the step: Open and Rename each appear with both kinds.
  const Case cases[] = {
      {AtomicFileStep::Open, ENOSPC, StorageErrorKind::IoError, "Insufficient disk space or file not found. "},
      {AtomicFileStep::Open, EACCES, StorageErrorKind::PermissionError, "No permission. "},
      {AtomicFileStep::Write, ENOSPC, StorageErrorKind::IoError, "Insufficient disk space or file not found. "},
      {AtomicFileStep::Write, EDQUOT, StorageErrorKind::IoError, "Insufficient disk space or file not found. "},
      {AtomicFileStep::Fsync, EIO, StorageErrorKind::IoError, "Insufficient disk space or file not found. "},
      {AtomicFileStep::Close, EIO, StorageErrorKind::IoError, "Insufficient disk space or file not found. "},
      {AtomicFileStep::Rename, EROFS, StorageErrorKind::PermissionError, "No permission. "},
      {AtomicFileStep::Rename, EIO, StorageErrorKind::IoError, "Insufficient disk space or file not found. "},
  };
  // Two saves are needed so that both a current file (best 2) and a backup (best 1) exist before
  // anything fails.
  ASSERT_TRUE(SaveFile::Save("GameStatistics", MakeStats(1), "Classic/Classic").IsOk());
  ASSERT_TRUE(SaveFile::Save("GameStatistics", MakeStats(2), "Classic/Classic").IsOk());
  const std::string current = ReadFileText(Classic());
  const std::string backup = ReadFileText(AtomicFile::BackupPath(Classic()));

  for (const Case& c : cases) {
    std::vector<AtomicFileStep> seen;
    // The injector is asked at each step. Returning 0 lets the step go on, and another value makes
    // it fail with that errno. The lambda refers to the loop's locals, so it is removed before the
    // iteration ends.
    AtomicFile::SetFaultInjector([&](AtomicFileStep step, const fs::path&) {
      seen.push_back(step);
      return step == c.Step ? c.Error : 0;
    });
    StorageResult result = SaveFile::Save("GameStatistics", MakeStats(99), "Classic/Classic");
    AtomicFile::SetFaultInjector(nullptr);

    SCOPED_TRACE(static_cast<int>(c.Step));
    EXPECT_EQ(result.Kind, c.Kind);
    // Searching backwards from position 0 can match at the start only, so a result of 0 means that
    // the message begins with the prefix.
    EXPECT_EQ(StorageErrorMessage(result).rfind(c.Prefix, 0), 0u) << StorageErrorMessage(result);
    EXPECT_EQ(ReadFileText(Classic()), current);
    EXPECT_EQ(CountMatching(Classic().parent_path(), ".tmp-"), 0);
    // Nothing runs after the failed step: a failed fsync is never followed by another try or a rename.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), c.Step);
    // Relies on AtomicFileStep listing its values in the order the steps run. Open and Write fail
    // before the flush, giving 0 calls; Fsync, Close and Rename give exactly 1. Reordering the
    // enumerators would break this comparison.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), AtomicFileStep::Fsync), c.Step >= AtomicFileStep::Fsync ? 1 : 0);
    StorageValue<Stats> loaded = SaveFile::Load<Stats>("GameStatistics", "Classic/Classic");
    // Reads 2 and not 99, so the failed save did not leave its value in memory either.
    EXPECT_EQ(loaded.Value.Best, 2);
  }
  // A failed rename may come after the backup step; the backup then equals the current file,
  // which is still a good generation.
  std::string backupNow = ReadFileText(AtomicFile::BackupPath(Classic()));
  EXPECT_TRUE(backupNow == backup || backupNow == current);
}

TEST_F(StorageSaveFileTest, AFailedFolderFlushIsReportedAfterTheNewContentIsInPlace) {
  ASSERT_TRUE(SaveFile::Save("A", 1, "F").IsOk());
  // The folder flush comes after the rename. The error therefore means that the change may not
  // survive a power loss, not that it was not made, and the load below returns 2.
  AtomicFile::SetFaultInjector([](AtomicFileStep step, const fs::path&) { return step == AtomicFileStep::FsyncDirectory ? EIO : 0; });
  StorageResult result = SaveFile::Save("A", 2, "F");
  AtomicFile::SetFaultInjector(nullptr);
  EXPECT_EQ(result.Kind, StorageErrorKind::IoError);
  EXPECT_NE(result.Message.find("could not flush its folder"), std::string::npos);
  EXPECT_EQ(SaveFile::Load<int>("A", "F").Value, 2);
}

TEST_F(StorageSaveFileTest, AFailedBackupIsAWarningAndTheSaveGoesOn) {
  ASSERT_TRUE(SaveFile::Save("A", 1, "F").IsOk());
  ASSERT_TRUE(SaveFile::Save("A", 2, "F").IsOk());
  // After two saves the backup holds value 1. The failed backup in the third save must leave it
  // so, even though the current file moves on to 3.
  std::string olderBackup = ReadFileText(_dir.Path() / "F.sav.bak");
  LogCapture capture;
  AtomicFile::SetFaultInjector([](AtomicFileStep step, const fs::path&) { return step == AtomicFileStep::Backup ? ENOSPC : 0; });
  EXPECT_TRUE(SaveFile::Save("A", 3, "F").IsOk());
  AtomicFile::SetFaultInjector(nullptr);
  // The save itself returns success, so the log is where the lost backup becomes visible.
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Could not keep a backup"));
  EXPECT_EQ(SaveFile::Load<int>("A", "F").Value, 3);
  EXPECT_EQ(ReadFileText(_dir.Path() / "F.sav.bak"), olderBackup);
}

TEST_F(StorageSaveFileTest, AFileThatCannotBeReadIsNeverOverwritten) {
  ASSERT_TRUE(SaveFile::Save("A", 1, "F").IsOk());
  ASSERT_TRUE(SaveFile::Save("B", 2, "F").IsOk());
  std::string before = ReadFileText(_dir.Path() / "F.sav");
  SaveFile::SetBaseFolder(_dir.Path());  // drop the in-memory copy
  // Saving one key needs the file's present content to merge into. If a read error were taken for
  // an empty file, saving A would silently drop B, so the save has to stop here.
  AtomicFile::SetFaultInjector([](AtomicFileStep step, const fs::path&) { return step == AtomicFileStep::Read ? EIO : 0; });
  StorageResult result = SaveFile::Save("A", 5, "F");
  AtomicFile::SetFaultInjector(nullptr);
  EXPECT_EQ(result.Kind, StorageErrorKind::IoError);
  EXPECT_EQ(ReadFileText(_dir.Path() / "F.sav"), before);
  EXPECT_EQ(SaveFile::Load<int>("B", "F").Value, 2);
}

TEST_F(StorageSaveFileTest, ValuesWithoutAJsonFormAreRefusedAndTheFileKept) {
  ASSERT_TRUE(SaveFile::Save("Name", std::string("ok"), "F").IsOk());
  std::string before = ReadFileText(_dir.Path() / "F.sav");
  // The byte FF cannot occur in UTF-8, and JSON text has to be valid Unicode.
  EXPECT_EQ(SaveFile::Save("Name", std::string("bad\xFF"), "F").Kind, StorageErrorKind::InvalidArgument);
  // JSON has no notation for NaN or infinity. The next line shows that a single such element is
  // enough to refuse a whole list.
  EXPECT_EQ(SaveFile::Save("Ratio", std::nan(""), "F").Kind, StorageErrorKind::InvalidArgument);
  EXPECT_EQ(SaveFile::Save("Ratio", std::vector<float>{1.0f, INFINITY}, "F").Kind, StorageErrorKind::InvalidArgument);
  // The raw JSON call and the key itself are held to the same rule as typed values.
  EXPECT_EQ(SaveFile::SaveJson("Ratio", nlohmann::json(std::string("\xC0")), "F").Kind, StorageErrorKind::InvalidArgument);
  EXPECT_EQ(SaveFile::Save(std::string("key\xFF"), 1, "F").Kind, StorageErrorKind::InvalidArgument);
  EXPECT_EQ(ReadFileText(_dir.Path() / "F.sav"), before);
  EXPECT_EQ(SaveFile::Load<std::string>("Name", "F").Value, "ok");
}

// A real read-only folder. Root ignores folder permissions, so the save runs in a child that has
// given up root; otherwise the folder is made read-only directly.
TEST_F(StorageSaveFileTest, AReadOnlyFolderGivesAPermissionErrorAndKeepsTheFile) {
  ASSERT_TRUE(SaveFile::Save("GameStatistics", MakeStats(1), "Classic/Classic").IsOk());
  const std::string before = ReadFileText(Classic());
  // Read and execute without write: files in the folder can still be opened, but no entry can be
  // created, renamed or removed.
  fs::permissions(Classic().parent_path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // The child may run as another user, who needs read and search rights on the temporary folder to
  // reach the save below it.
  fs::permissions(_dir.Path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
  // Giving up root cannot be undone in the same process, so a child does it and the parent keeps
  // its rights. The child reports by exit code, 10 for failing to drop root and 11 for a wrong
  // result, and leaves through _exit so that it does not run the parent's test reporting or exit
  // handlers.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(10);
    // Drops the copy inherited through the fork, so the child has to read the file with its own
    // rights.
    SaveFile::SetBaseFolder(_dir.Path());
    StorageResult result = SaveFile::Save("GameStatistics", MakeStats(2), "Classic/Classic");
    bool ok = result.Kind == StorageErrorKind::PermissionError &&
              StorageErrorMessage(result).rfind("No permission. ", 0) == 0 &&
              SaveFile::Load<Stats>("GameStatistics", "Classic/Classic").Value.Best == 1;
    ::_exit(ok ? 0 : 11);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFileText(Classic()), before);
  // Gives the owner write access back; without it an ordinary user could not delete the folder's
  // entries.
  fs::permissions(Classic().parent_path(), fs::perms::owner_all);
}

// Bytes is a std::string because one case contains a zero byte, which would end a C string early.
struct DamageCase {
  const char* Name;
  std::string Bytes;
};

// Two kinds of damage: text that does not parse, and valid JSON whose top level is not an object,
// such as a list or 42. The good text has 53 characters, so the truncated case keeps 26 and ends
// right after "Best":. The binary case passes its length of 4, since its first byte is zero. The
// deep case has balanced brackets, 100 levels down.
std::vector<DamageCase> DamageCases() {
  std::string good = R"({"GameStatistics":{"Best":7,"Board":["x"]},"Other":1})";
  return {
      {"truncated", good.substr(0, good.size() / 2)},
      {"not JSON", "this is not json"},
      {"wrong top-level type", "[1, 2, 3]"},
      {"a bare number", "42"},
      {"empty", ""},
      {"binary", std::string("\x00\xFF\xFE\x01", 4)},
      {"too deep", std::string(100, '[') + std::string(100, ']')},
  };
}

// A damaged file is set aside byte for byte and the good backup takes its place.
TEST_F(StorageSaveFileTest, DamagedFilesAreSetAsideAndTheBackupIsUsed) {
  for (const DamageCase& damage : DamageCases()) {
    SCOPED_TRACE(damage.Name);
    // A new folder for each case keeps set-aside files of earlier cases out of the count below.
    TempDir dir;
    SaveFile::SetBaseFolder(dir.Path());
    fs::path file = dir.Path() / "Classic.sav";
    ASSERT_TRUE(SaveFile::Save("GameStatistics", MakeStats(5), "Classic").IsOk());
    ASSERT_TRUE(SaveFile::Save("GameStatistics", MakeStats(6), "Classic").IsOk());  // backup holds 5
    // Only the current file is damaged. Setting the base folder again then makes the next load
    // meet these bytes instead of the remembered record.
    WriteFileText(file, damage.Bytes);
    SaveFile::SetBaseFolder(dir.Path());

    LogCapture capture;
    StorageValue<Stats> loaded = SaveFile::Load<Stats>("GameStatistics", "Classic");
    ASSERT_TRUE(loaded.IsOk()) << loaded.Status.Message;
    // The result is 5 and not 6: recovery goes back one generation, so the latest save is lost but
    // the one before it is kept.
    EXPECT_EQ(loaded.Value.Best, 5);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "restored from"));
    EXPECT_EQ(CountMatching(dir.Path(), ".corrupt-"), 1);
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
      if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
        EXPECT_EQ(ReadFileText(entry.path()), damage.Bytes);
      }
    }
    // The restored file is a good file again.
    EXPECT_TRUE(nlohmann::json::parse(ReadFileText(file)).is_object());
    // Recovery must leave the store usable, so a normal save and load follow on the restored file.
    ASSERT_TRUE(SaveFile::Save("GameStatistics", MakeStats(8), "Classic").IsOk());
    EXPECT_EQ(SaveFile::Load<Stats>("GameStatistics", "Classic").Value.Best, 8);
  }
}

// Without a good backup the damaged file reads as Corrupt once, is kept aside, and the next save
// starts a fresh file.
TEST_F(StorageSaveFileTest, DamagedFilesWithoutABackupReadAsCorruptAndNothingCrashes) {
  for (const DamageCase& damage : DamageCases()) {
    SCOPED_TRACE(damage.Name);
    TempDir dir;
    SaveFile::SetBaseFolder(dir.Path());
    WriteFileText(dir.Path() / "Classic.sav", damage.Bytes);
    // The backup does not parse either, so there is nothing to recover from.
    WriteFileText(dir.Path() / "Classic.sav.bak", "{broken");

    StorageValue<Stats> loaded = SaveFile::Load<Stats>("GameStatistics", "Classic");
    EXPECT_EQ(loaded.Status.Kind, StorageErrorKind::Corrupt);
    EXPECT_NE(loaded.Status.Message.find("moved to"), std::string::npos) << loaded.Status.Message;
    EXPECT_EQ(CountMatching(dir.Path(), ".corrupt-"), 1);
    // The first load moved the damaged file away, so the second finds no file at all and reports
    // that instead of the same damage again.
    EXPECT_EQ(SaveFile::Load<Stats>("GameStatistics", "Classic").Status.Kind, StorageErrorKind::NotFound);
    ASSERT_TRUE(SaveFile::Save("GameStatistics", MakeStats(3), "Classic").IsOk());
    EXPECT_EQ(SaveFile::Load<Stats>("GameStatistics", "Classic").Value.Best, 3);
  }
}

TEST_F(StorageSaveFileTest, AKeyWithWrongTypesIsCorruptUnlessTheBackupHoldsAGoodRecord) {
  fs::path file = _dir.Path() / "Classic.sav";
  // The file as a whole is valid JSON; just one field has the wrong type. The damage is thus
  // limited to one key, and there is no backup yet to fall back on.
  WriteFileText(file, R"({"GameStatistics": {"Best": "high", "Board": []}, "Other": 4})");
  StorageValue<Stats> loaded = SaveFile::Load<Stats>("GameStatistics", "Classic");
  EXPECT_EQ(loaded.Status.Kind, StorageErrorKind::Corrupt);
  EXPECT_NE(loaded.Status.Message.find("Best: expected an integer, got \"high\""), std::string::npos)
      << loaded.Status.Message;
  // Other keys still read, and a copy is kept for inspection without moving the file.
  EXPECT_EQ(SaveFile::Load<int>("Other", "Classic").Value, 4);
  EXPECT_EQ(CountMatching(_dir.Path(), ".corrupt-"), 1);

  // The main file stays as it is. With a good record under the same key in the backup, the same
  // load now succeeds with 9.
  WriteFileText(AtomicFile::BackupPath(file), R"({"GameStatistics": {"Best": 9, "Board": []}})");
  StorageValue<Stats> recovered = SaveFile::Load<Stats>("GameStatistics", "Classic");
  ASSERT_TRUE(recovered.IsOk()) << recovered.Status.Message;
  EXPECT_EQ(recovered.Value.Best, 9);
  EXPECT_EQ(CountMatching(_dir.Path(), ".corrupt-"), 1);  // the same damage is copied once
}

TEST_F(StorageSaveFileTest, ListingsSkipTempsBackupsAndSetAsideFilesAndCleanStrayTemps) {
  ASSERT_TRUE(SaveFile::Save("LevelCount", 1, "Daily/Daily-2026-11").IsOk());
  ASSERT_TRUE(SaveFile::Save("LevelCount", 2, "Daily/Daily-2026-12").IsOk());
  // The second save to this month creates a backup file, which the listing must leave out.
  ASSERT_TRUE(SaveFile::Save("LevelCount", 3, "Daily/Daily-2026-12").IsOk());
  fs::path daily = _dir.Path() / "Daily";
  // These two temps carry other process numbers, one for a file and one for a backup, so they
  // count as leftovers of a write that never finished.
  WriteFileText(daily / "Daily-2026-12.sav.tmp-123-4", "{\"half");
  WriteFileText(daily / "Daily-2026-12.sav.tmp-bak-123-5", "{}");
  WriteFileText(daily / "Daily-2026-10.sav.corrupt-20261201-000000", "x");
  WriteFileText(daily / "notes.txt", "x");
  // A temp named for this process is a write in flight on another thread: listed as nothing, kept.
  std::string ownTemp = "Daily-2026-11.sav.tmp-" + std::to_string(::getpid()) + "-77";
  WriteFileText(daily / ownTemp, "{");
  // A folder whose name ends like a save file must not be listed as one.
  fs::create_directories(daily / "Nested.sav");

  StorageValue<std::vector<std::string>> files = SaveFile::GetFiles("Daily");
  ASSERT_TRUE(files.IsOk()) << files.Status.Message;
  // Names come back sorted and without the extension, in the form that Load and Save accept after
  // the folder part.
  EXPECT_EQ(files.Value, (std::vector<std::string>{"Daily-2026-11", "Daily-2026-12"}));
  // Of the three temps written above, the two with foreign process numbers are gone and the one of
  // this process remains.
  EXPECT_EQ(CountMatching(daily, ".tmp-"), 1);
  EXPECT_TRUE(fs::exists(daily / ownTemp));
  EXPECT_EQ(CountMatching(daily, ".corrupt-"), 1);  // kept for inspection
  EXPECT_EQ(SaveFile::GetFiles("Nowhere").Status.Kind, StorageErrorKind::NotFound);

  // Missing parent folders are created too. An existing empty folder lists as empty, unlike the
  // missing one above, which is NotFound.
  EXPECT_TRUE(SaveFile::CreateDirectory("Empty/Deeper").IsOk());
  EXPECT_TRUE(SaveFile::DirectoryExists("Empty/Deeper"));
  EXPECT_TRUE(SaveFile::GetFiles("Empty/Deeper").Value.empty());
}

TEST_F(StorageSaveFileTest, StrayTempsOfAFileAreRemovedWhenItIsFirstRead) {
  ASSERT_TRUE(SaveFile::Save("A", 1, "F").IsOk());
  WriteFileText(_dir.Path() / "F.sav.tmp-999-1", "{\"A\": 2");
  // Contains the temp marker but ends in .sav, so it is an ordinary file and must survive the
  // cleanup.
  WriteFileText(_dir.Path() / "Keep.tmp-notours.sav", "{}");
  // Forgets that F was already read, so the next load counts as its first read and triggers the
  // cleanup.
  SaveFile::SetBaseFolder(_dir.Path());
  EXPECT_EQ(SaveFile::Load<int>("A", "F").Value, 1);
  EXPECT_FALSE(fs::exists(_dir.Path() / "F.sav.tmp-999-1"));
  EXPECT_TRUE(fs::exists(_dir.Path() / "Keep.tmp-notours.sav"));
}

// Files with a temp name get deleted, so a loose match could cost a player's save.
TEST(StorageAtomicFileTests, TempNamesAreRecognisedStrictly) {
  struct Case {
    const char* Name;
    bool Temp;
  };
  // The accepted form is a non-empty file name, ".tmp-", an optional "bak-", then two numbers
  // joined by a dash and nothing after them. The false cases each break one part: one number
  // missing, no name in front, or a trailing letter.
  const Case cases[] = {
      {"Classic.sav.tmp-12-3", true}, {"Classic.sav.tmp-bak-12-3", true}, {"preferences.json.tmp-1-0", true},
      {"Classic.sav", false},         {"my.tmp-file.sav", false},         {"Classic.sav.tmp-12", false},
      {".tmp-1-2", false},            {"Classic.sav.tmp-1-2x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(AtomicFile::IsTempFileName(c.Name), c.Temp) << c.Name;
}

TEST(StorageAtomicFileTests, ReadsRefuseFilesOverTheLimitAndMissingFoldersFailCleanly) {
  TempDir dir;
  WriteFileText(dir.Path() / "big", std::string(2000, 'x'));
  // The file has 2000 bytes. A limit of 1000 refuses it, while the next line shows that a size
  // equal to the limit is still accepted.
  EXPECT_EQ(AtomicFile::Read(dir.Path() / "big", 1000).Status.Kind, StorageErrorKind::Corrupt);
  EXPECT_EQ(AtomicFile::Read(dir.Path() / "big", 2000).Value.size(), 2000u);
  EXPECT_EQ(AtomicFile::Read(dir.Path() / "none").Status.Kind, StorageErrorKind::NotFound);
  // A folder exists but has no content to read, so this is an I/O error and not NotFound.
  EXPECT_EQ(AtomicFile::Read(dir.Path()).Status.Kind, StorageErrorKind::IoError);
  // The writer does not create missing folders. Saves to "Classic/Classic" succeed in an empty
  // base folder because SaveFile sees to the folder first.
  StorageResult missingFolder = AtomicFile::Write(dir.Path() / "no" / "file", "x");
  EXPECT_FALSE(missingFolder.IsOk());
  EXPECT_EQ(StorageErrorMessage(missingFolder).rfind("Insufficient disk space or file not found. ", 0), 0u);
}

}  // namespace
