/*
 * Turns save-file calls into reads and writes of whole JSON objects, with a cache between them
 * that holds each key's value as JSON text. A read resolves the name to a path and goes through
 * Open, which picks pending content, the cached entry, the disk or the backup, in that order. A
 * save makes the folder, gets its entry from EntryForChange, edits the texts and passes the entry
 * to Commit, which joins them and hands the bytes to SaveWriter. Base folder, cache and switches
 * sit in one SaveState behind one mutex, and the helpers that take a SaveState expect the caller
 * to hold it.
 */
#include "runtime/SaveFile.h"

#include "runtime/AtomicFile.h"
#include "runtime/DataFolderLock.h"
#include "runtime/JsonText.h"
#include "runtime/Log.h"
#include "runtime/SaveWriter.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Identity of a file on disk; a rename, rewrite or resize changes it.
struct FileStamp {
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  long ModifiedSeconds = 0;
  // Tells two same-size rewrites within one second apart, where the file system records fractions
  // of a second.
  long ModifiedNanoseconds = 0;

  // A difference in one field is enough to make Open drop the cached texts and read the file
  // again.
  bool operator==(const FileStamp&) const = default;
};

// What memory holds of one file. Open hands out pointers to these entries inside SaveState::Cache;
// adding other files does not move them, but erasing the entry ends them, so they are used only
// under the lock.
struct CachedFile {
  // Compact JSON text of each key's value, in the key order of the file.
  std::map<std::string, SharedText, std::less<>> Texts;
  FileStamp Stamp;
  // Set while the last write of this content is with the background writer: memory is then the
  // file, and the stamp is taken once the write has landed.
  bool Writing = false;
  // Read only while Writing is set; Open polls it to learn whether the write landed.
  SaveCompletion LastWrite;
};

// Splits a parsed file into per-key texts.
CachedFile EntryFrom(const json& object, const FileStamp& stamp) {
  // {"a":{"x":1},"b":2} becomes a -> {"x":1} and b -> 2, each dumped on its own so that one key
  // can be replaced without touching the others.
  CachedFile entry;
  entry.Stamp = stamp;
  for (auto it = object.begin(); it != object.end(); ++it) entry.Texts.emplace(it.key(), JsonText::Dump(it.value()));
  return entry;
}

// The one instance behind every call that needs the base folder or the cache; Mutex guards all the
// other fields.
struct SaveState {
  // Recursive, so a thread that already holds it can enter another SaveFile call without blocking
  // on itself.
  std::recursive_mutex Mutex;
  fs::path Base;
  bool BaseSet = false;
  bool SavingEnabled = true;
  // Raised by SetBaseFolder only; picking the default folder in CurrentBase leaves it at 0.
  unsigned long Generation = 0;
  // Keyed by the full path as text, so two spellings of a name that resolve to one path ("A" and
  // "A.sav") share an entry.
  std::map<std::string, CachedFile> Cache;
  // StampKeys of the file versions RecoverFromBackup has already handled, so repeated loads of a
  // bad record do not pile up copies.
  std::set<std::string> CopiedAside;
};

SaveState& State() {
  static SaveState state;
  return state;
}

// The default is worked out once and kept, so a later change of the working directory does not
// move the saves. If the working directory cannot be read, current_path gives an empty path and
// the base is the relative "SaveData".
fs::path CurrentBase(SaveState& state) {
  if (!state.BaseSet) {
    std::error_code ignored;
    state.Base = fs::current_path(ignored) / "SaveData";
    state.BaseSet = true;
  }
  return state.Base;
}

StorageResult Invalid(std::string message) {
  return StorageResult::Failure(StorageErrorKind::InvalidArgument, std::move(message));
}

StorageResult SavingOff() {
  return StorageResult::Failure(StorageErrorKind::SavingOff, "saving is off: the data folder cannot be written");
}

// The kind comes from the errno value, so callers can tell a missing file from other faults
// without reading the message.
StorageResult FromErrno(int error, const std::string& what) {
  return StorageResult::Failure(StorageErrorKindFromErrno(error), fmt::format("{}: {}", what, std::strerror(error)));
}

// Checks a path relative to the base folder part by part; nothing may lead outside it.
StorageResult CheckRelative(std::string_view relative) {
  // System calls take the path as a C string and would stop at the NUL, opening another name than
  // the one checked here.
  if (relative.find('\0') != std::string_view::npos) return Invalid("Save path holds a NUL character");
  // On POSIX a backslash is an ordinary character, so "a\b" would be one oddly named file rather
  // than a file in a folder.
  if (relative.find('\\') != std::string_view::npos) {
    return Invalid(fmt::format("Save path \"{}\" holds a backslash; use \"/\"", relative));
  }
  // front() needs a non-empty view; Resolve deals with "" before it calls this. An absolute
  // right-hand side would also make the path's "/" operator drop the base folder.
  if (relative.front() == '/') return Invalid(fmt::format("Save path \"{}\" is absolute", relative));
  size_t start = 0;
  // The "<=" gives a trailing slash its own empty part: for "a/" the second round starts at 2,
  // which equals the size, finds an empty part and refuses it. For "a/b" the parts are "a" and
  // "b", then start is 4 and the loop ends.
  while (start <= relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string_view::npos) end = relative.size();
    std::string_view part = relative.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") {
      return Invalid(fmt::format("Save path \"{}\" leaves the save folder or has an empty part", relative));
    }
    // Counted in bytes, before the extension is added: a 200-byte name becomes a 204-byte file
    // name, and backups and set-aside files add more to it.
    if (part.size() > 200) return Invalid(fmt::format("Save path \"{}\" has a part over 200 bytes", relative));
    start = end + 1;
  }
  return StorageResult::Ok();
}

// Maps a relative name to a path under the base folder without asking whether it exists. The empty
// name is the base folder for a directory and an error for a file.
StorageValue<fs::path> Resolve(SaveState& state, std::string_view relative, bool isFile) {
  StorageValue<fs::path> result;
  if (relative.empty()) {
    if (isFile) {
      result.Status = Invalid("Save file name is empty");
    } else {
      result.Value = CurrentBase(state);
    }
    return result;
  }
  result.Status = CheckRelative(relative);
  if (!result.IsOk()) return result;
  result.Value = CurrentBase(state) / fs::path(std::string(relative));
  std::string_view extension = SaveFile::Extension();
  // "Classic" gets the extension and "Classic.sav" stays as it is. A name that is nothing but
  // ".sav" is not longer than the extension, so it becomes ".sav.sav".
  if (isFile && (relative.size() <= extension.size() || relative.substr(relative.size() - extension.size()) != extension)) {
    // Path += joins the text without a separator, where / would start a new part.
    result.Value += std::string(extension);
  }
  return result;
}

// 0 and the stamp, or an errno value (-1 with `type` set when it is not a regular file).
int StampOf(const fs::path& path, FileStamp& stamp, const char** type = nullptr) {
  struct stat info {};
  // lstat does not follow a symbolic link, so a link is reported by its own type and refused as
  // not regular.
  if (::lstat(path.c_str(), &info) != 0) return errno;
  if (!S_ISREG(info.st_mode)) {
    if (type != nullptr) *type = AtomicFile::FileTypeName(info.st_mode);
    // errno values are positive, so -1 cannot be mistaken for one.
    return -1;
  }
  stamp = FileStamp{info.st_dev, info.st_ino, info.st_size, static_cast<long>(info.st_mtim.tv_sec),
                    static_cast<long>(info.st_mtim.tv_nsec)};
  return 0;
}

// A rewrite of the file gives a new key, so a later bad version gets its own copy aside.
std::string StampKey(const fs::path& path, const FileStamp& stamp) {
  return fmt::format("{}|{}|{}|{}|{}", path.string(), stamp.Inode, stamp.Size, stamp.ModifiedSeconds,
                     stamp.ModifiedNanoseconds);
}

// A failed read keeps the status it came with, while bytes that do not parse come back as Corrupt.
// Open needs that difference, because it moves a file aside only for Corrupt.
StorageValue<json> ReadObject(const fs::path& path) {
  StorageValue<std::string> bytes = AtomicFile::Read(path);
  if (!bytes.IsOk()) {
    StorageValue<json> failed;
    failed.Status = bytes.Status;
    return failed;
  }
  return SaveFile::ParseStoredObject(bytes.Value);
}

// The file's object, from memory when the file has not changed. NotFound when there is no file.
// A damaged file is moved aside and replaced by its good backup, or reported as Corrupt.
StorageValue<CachedFile*> Open(SaveState& state, const fs::path& path) {
  StorageValue<CachedFile*> result;
  std::string key = path.string();
  FileStamp stamp;
  // Checked before the disk is looked at, since the file may still hold the previous content and
  // the entry's stamp does not describe the coming one.
  if (auto writing = state.Cache.find(key); writing != state.Cache.end() && writing->second.Writing) {
    CachedFile& entry = writing->second;
    if (!entry.LastWrite.IsDone()) {
      result.Value = &entry;
      return result;
    }
    // The write is done, so waiting zero milliseconds just fetches its result. Taking the stamp
    // now lets later calls go back to comparing stamps; if the stamp cannot be taken, the entry is
    // dropped and the disk decides.
    if (entry.LastWrite.Wait(std::chrono::milliseconds(0)).IsOk() && StampOf(path, stamp) == 0) {
      entry.Stamp = stamp;
      entry.Writing = false;
      result.Value = &entry;
      return result;
    }
    state.Cache.erase(writing);  // the write failed: what counts is what the disk holds
  } else if (writing == state.Cache.end()) {
    // Bytes still on their way to disk (written before the base folder moved and back) win.
    if (std::optional<SaveWriter::PendingWrite> pending = SaveWriter::Pending(path)) {
      StorageValue<json> object = SaveFile::ParseStoredObject(pending->Bytes->ToString());
      if (object.IsOk()) {
        // The empty stamp is never compared while Writing is set; it is replaced by a real one
        // when the write has landed.
        CachedFile& entry = state.Cache[key] = EntryFrom(object.Value, FileStamp{});
        entry.Writing = true;
        entry.LastWrite = pending->Written;
        result.Value = &entry;
        return result;
      }
    }
  }
  const char* type = nullptr;
  int error = StampOf(path, stamp, &type);
  if (error != 0) {
    // Nothing usable is at the path any more, so the old texts must not be served if a file turns
    // up later.
    state.Cache.erase(key);
    // A positive value is an errno; -1 means that something other than a regular file is there,
    // which `type` names.
    result.Status = error > 0 ? FromErrno(error, fmt::format("Could not open save file {}", key))
                              : Invalid(fmt::format("Save file {} is {}, not a regular file", key, type));
    // A part of the path that is a file: there is no such save file (not a disk fault).
    if (error == ENOTDIR) result.Status.Kind = StorageErrorKind::NotFound;
    return result;
  }
  auto cached = state.Cache.find(key);
  // An equal stamp means the texts still match the disk, and the call ends without reading the
  // file.
  if (cached != state.Cache.end() && cached->second.Stamp == stamp) {
    result.Value = &cached->second;
    return result;
  }
  // Dropped before the read, so that a failure below cannot leave outdated texts behind.
  state.Cache.erase(key);
  if (DataFolderLock::MayCleanStrays(CurrentBase(state))) AtomicFile::RemoveStrayTemps(path);

  StorageValue<json> object = ReadObject(path);
  if (object.IsOk()) {
    // The stamp was taken before the read. If the file is replaced in between, the entry holds new
    // content with an old stamp, and the next call sees the mismatch and reads again.
    CachedFile& entry = state.Cache[key] = EntryFrom(object.Value, stamp);
    result.Value = &entry;
    return result;
  }
  // A read that fails for another reason, such as missing permission, says nothing about the
  // content, so the file stays where it is.
  if (object.Status.Kind != StorageErrorKind::Corrupt) {
    result.Status = object.Status;
    return result;
  }

  std::string reason = object.Status.Message;
  // The damaged bytes must be out of the way before the restore writes to the same path, or they
  // would be lost. When the move fails nothing is restored.
  StorageValue<fs::path> aside = AtomicFile::SetAside(path);
  if (!aside.IsOk()) {
    result.Status = StorageResult::Failure(
        StorageErrorKind::Corrupt,
        fmt::format("Save file {} is damaged ({}) and could not be moved aside: {}", key, reason, aside.Status.Message));
    return result;
  }
  fs::path backupPath = AtomicFile::BackupPath(path);
  StorageValue<std::string> backupBytes = AtomicFile::Read(backupPath);
  StorageValue<json> backup;
  if (backupBytes.IsOk()) backup = SaveFile::ParseStoredObject(backupBytes.Value);
  if (backupBytes.IsOk() && backup.IsOk()) {
    // Written directly rather than through SaveWriter, so the result and the new stamp are known
    // at once. The false asks for no new backup from this write, as the bytes come from the
    // backup.
    StorageResult restored = AtomicFile::Write(path, backupBytes.Value, false);
    if (restored.IsOk() && StampOf(path, stamp) == 0) {
      Log::Warning("[SaveFile] {} was damaged ({}); moved to {} and restored from {}", key, reason,
                   aside.Value.string(), backupPath.string());
      CachedFile& entry = state.Cache[key] = EntryFrom(backup.Value, stamp);
      result.Value = &entry;
      return result;
    }
    result.Status = StorageResult::Failure(
        StorageErrorKind::Corrupt, fmt::format("Save file {} is damaged ({}); moved to {}; its backup could not be restored: {}",
                                               key, reason, aside.Value.string(), restored.Message));
    return result;
  }
  // The backup is unusable either because it could not be read or because its bytes did not parse;
  // the log gives whichever applies.
  std::string why = !backupBytes.IsOk() ? backupBytes.Status.Message : backup.Status.Message;
  if (backupBytes.Status.Kind == StorageErrorKind::NotFound) why = "there is none";
  Log::Warning("[SaveFile] {} was damaged ({}); moved to {}; no usable backup ({})", key, reason, aside.Value.string(), why);
  // The path is empty now, so Corrupt is reported by this call and a later one finds no file.
  // EntryForChange uses the same state to let a save start afresh.
  result.Status = StorageResult::Failure(
      StorageErrorKind::Corrupt, fmt::format("Save file {} is damaged ({}) and was moved to {}", key, reason, aside.Value.string()));
  return result;
}

// Creates the folder with its missing parents. An existing folder returns at once, which keeps the
// repeated check on each save cheap.
StorageResult EnsureFolder(const fs::path& folder) {
  std::error_code error;
  if (fs::is_directory(folder, error)) return StorageResult::Ok();
  // The folders about to be made, so each new entry can be flushed into its parent.
  std::vector<fs::path> missing;
  // Walks up to the first folder that exists. For base/A/B with only base present, missing becomes
  // base/A/B, base/A, and the parents flushed below are base/A and base.
  for (fs::path at = folder; !at.empty() && !fs::exists(at, error); at = at.parent_path()) {
    missing.push_back(at);
    // The root is its own parent, so without this stop the walk would not end there.
    if (at == at.parent_path()) break;
  }
  fs::create_directories(folder, error);
  if (error) return FromErrno(error.value(), fmt::format("Could not create folder {}", folder.string()));
  // A new folder is an entry in its parent; until the parent is flushed, a crash could lose the
  // folder along with the save inside it.
  for (const fs::path& made : missing) AtomicFile::SyncFolder(made.parent_path());
  return StorageResult::Ok();
}

// Writes the entry as the file's new content; memory follows disk (a failed write drops the
// in-memory copy so the next call reads what is really there). With the background writer the
// entry stands for the file until its write lands.
SaveResult Commit(SaveState& state, const fs::path& path, CachedFile& entry) {
  std::string key = path.string();
  SharedText text;
  // Gathers the punctuation and the key between two values, so that the values themselves are
  // appended as shared text.
  std::string part = "{";
  for (const auto& [name, value] : entry.Texts) {
    // No comma before the first key, when part is just "{" and text is empty. For a=1 and b=2 the
    // pieces are {"a": then 1 then ,"b": then 2 then }. Without keys the result is {}.
    if (part.size() > 1 || !text.IsEmpty()) part += ',';
    JsonText::AppendQuoted(part, name);  // keys are checked when they are set
    part += ':';
    text.Append(part);
    part.clear();
    text.Append(value);
  }
  part += '}';
  text.Append(part);
  // The true keeps the previous content as the backup. The text is built from the whole entry,
  // because a write replaces the whole file.
  SaveCompletion completion = SaveWriter::Write(path, std::move(text), true);
  // The writer has the bytes but no result yet. Ok here means accepted; the completion tells the
  // caller whether they reached the disk.
  if (!completion.IsDone()) {
    entry.Writing = true;
    entry.LastWrite = completion;
    return SaveResult(StorageResult::Ok(), completion);
  }
  StorageResult written = completion.Wait(std::chrono::milliseconds(0));
  FileStamp stamp;
  // The stamp is taken after the write, so the next Open recognises this content as its own. On
  // failure the erase destroys `entry`, which must not be used after it.
  if (!written.IsOk() || StampOf(path, stamp) != 0) {
    state.Cache.erase(key);
    return SaveResult(written, completion);
  }
  entry.Stamp = stamp;
  entry.Writing = false;
  return SaveResult(written, completion);
}

// The file's entry for a change: empty when there is no file (or the damaged one was moved
// aside), an error when it exists but cannot be read, so it is never overwritten blindly.
StorageValue<CachedFile*> EntryForChange(SaveState& state, const fs::path& path) {
  StorageValue<CachedFile*> opened = Open(state, path);
  if (opened.IsOk()) return opened;
  std::error_code ignored;
  // Corrupt together with a missing file means that Open moved the damaged one aside and restored
  // nothing, so there is nothing left to overwrite.
  bool gone = opened.Status.Kind == StorageErrorKind::NotFound ||
              (opened.Status.Kind == StorageErrorKind::Corrupt && !fs::exists(path, ignored));
  if (!gone) return opened;
  // Starts with no keys. Its empty stamp lasts only until Commit, which SaveTexts runs under the
  // same lock.
  CachedFile& entry = state.Cache[path.string()] = CachedFile{};
  StorageValue<CachedFile*> fresh;
  fresh.Value = &entry;
  return fresh;
}

}  // namespace

void SaveFile::SetBaseFolder(const fs::path& folder) {
  // The old folder may go away once the game has moved on (tests, --data-dir).
  SaveWriter::Flush(SaveWriter::DefaultFlushTimeout, "a change of the data folder");
  // Locked only after the flush, so other threads' calls are not held up while the writer drains.
  SaveState& state = State();
  std::lock_guard lock(state.Mutex);
  std::error_code ignored;
  fs::path absolute = fs::absolute(folder, ignored);
  // An absolute base does not shift with the working directory; the folder is used as given when
  // it cannot be made absolute.
  state.Base = absolute.empty() ? folder : absolute;
  state.BaseSet = true;
  state.SavingEnabled = true;
  ++state.Generation;
  // Cached entries and copy records describe files under the old base. Dropping them also makes a
  // return to that folder read the disk or the pending bytes afresh.
  state.Cache.clear();
  state.CopiedAside.clear();
}

void SaveFile::SetSavingEnabled(bool enabled) {
  SaveState& state = State();
  std::lock_guard lock(state.Mutex);
  state.SavingEnabled = enabled;
}

bool SaveFile::IsSavingEnabled() {
  SaveState& state = State();
  std::lock_guard lock(state.Mutex);
  return state.SavingEnabled;
}

fs::path SaveFile::BaseFolder() {
  SaveState& state = State();
  std::lock_guard lock(state.Mutex);
  return CurrentBase(state);
}

unsigned long SaveFile::BaseFolderGeneration() {
  SaveState& state = State();
  std::lock_guard lock(state.Mutex);
  return state.Generation;
}

// Works from the name alone; the file need not exist.
StorageValue<fs::path> SaveFile::ResolveFile(std::string_view file) {
  SaveState& state = State();
  std::lock_guard lock(state.Mutex);
  return Resolve(state, file, true);
}

// The value is turned into text before the lock is taken or the file looked at, so one that cannot
// be stored changes nothing.
SaveResult SaveFile::SaveJson(std::string_view key, const json& value, std::string_view file) {
  JsonResult<std::string> text = JsonText::TryDump(value);
  if (!text.IsOk()) return Invalid(fmt::format("Key \"{}\" cannot be stored: {}", key, text.Error.Message));
  return SaveValueText(key, std::move(text.Value), file);
}

SaveResult SaveFile::SaveValueText(std::string_view key, SharedText text, std::string_view file) {
  std::vector<std::pair<std::string, SharedText>> texts;
  texts.emplace_back(std::string(key), std::move(text));
  return SaveTexts(std::move(texts), file);
}

// Every value is converted before the first is stored, so one bad value refuses the whole batch
// instead of saving half of it.
SaveResult SaveFile::SaveJsonValues(const std::vector<std::pair<std::string, json>>& values, std::string_view file) {
  std::vector<std::pair<std::string, SharedText>> texts;
  for (const auto& [key, value] : values) {
    JsonResult<std::string> text = JsonText::TryDump(value);
    if (!text.IsOk()) return Invalid(fmt::format("Key \"{}\" cannot be stored: {}", key, text.Error.Message));
    texts.emplace_back(key, std::move(text.Value));
  }
  return SaveTexts(std::move(texts), file);
}

// The checks run from cheap to costly, and the entry is changed only when the keys, the saving
// switch, the path, the folder and the current file have all passed.
SaveResult SaveFile::SaveTexts(std::vector<std::pair<std::string, SharedText>> texts, std::string_view file) {
  SaveState& state = State();
  std::lock_guard lock(state.Mutex);
  // Checked for the whole batch first, because Commit quotes the keys without checking them again.
  for (const auto& [key, text] : texts) {
    if (!JsonText::IsValidUtf8(key)) return Invalid("Save key is not valid UTF-8");
  }
  // Must come before EnsureFolder, which would otherwise create folders while saving is off.
  if (!state.SavingEnabled) return SavingOff();
  StorageValue<fs::path> path = Resolve(state, file, true);
  if (!path.IsOk()) return path.Status;
  StorageResult folder = EnsureFolder(path.Value.parent_path());
  if (!folder.IsOk()) return folder;
  StorageValue<CachedFile*> entry = EntryForChange(state, path.Value);
  if (!entry.IsOk()) return entry.Status;
  // Keys not in the batch keep their texts, and when a key appears twice the later pair wins. If
  // the write then fails, Commit or the next Open drops the entry, so the change does not linger
  // in memory.
  for (auto& [key, text] : texts) entry.Value->Texts.insert_or_assign(key, std::move(text));
  return Commit(state, path.Value, *entry.Value);
}

StorageValue<json> SaveFile::LoadJson(std::string_view key, std::string_view file) {
  SaveState& state = State();
  std::lock_guard lock(state.Mutex);
  StorageValue<json> result;
  StorageValue<fs::path> path = Resolve(state, file, true);
  if (!path.IsOk()) {
    result.Status = path.Status;
    return result;
  }
  StorageValue<CachedFile*> opened = Open(state, path.Value);
  if (!opened.IsOk()) {
    result.Status = opened.Status;
    return result;
  }
  // The map's transparent comparison looks up a string_view without building a string.
  auto it = opened.Value->Texts.find(key);
  if (it == opened.Value->Texts.end()) {
    result.Status = StorageResult::Failure(StorageErrorKind::NotFound,
                                           fmt::format("No key \"{}\" in save file {}", key, path.Value.string()));
    return result;
  }
  // Parsed anew on each call, so the caller owns the value and can change it without touching the
  // cache.
  JsonResult<json> parsed = JsonText::Parse(it->second.ToString());
  if (!parsed.IsOk()) {
    result.Status = StorageResult::Failure(StorageErrorKind::Corrupt, parsed.Error.Message);
    return result;
  }
  result.Value = std::move(parsed.Value);
  return result;
}

// Reads the one key from the backup and leaves the main file as it is; the caller decides whether
// the value has the right types.
StorageValue<json> SaveFile::RecoverFromBackup(std::string_view key, std::string_view file, const std::string& reason) {
  SaveState& state = State();
  std::lock_guard lock(state.Mutex);
  StorageValue<json> result;
  StorageValue<fs::path> path = Resolve(state, file, true);
  if (!path.IsOk()) {
    result.Status = path.Status;
    return result;
  }
  FileStamp stamp;
  // insert reports true only for a version not seen before. The key is recorded before the copy is
  // made, so a failed copy is not tried again for the same version. A file that is not on disk yet
  // is skipped.
  if (StampOf(path.Value, stamp) == 0 && state.CopiedAside.insert(StampKey(path.Value, stamp)).second) {
    StorageValue<fs::path> copy = AtomicFile::CopyAside(path.Value);
    Log::Warning("[SaveFile] Key \"{}\" in {} has the wrong types ({}); {}", key, path.Value.string(), reason,
                 copy.IsOk() ? "copy kept at " + copy.Value.string() : "no copy kept: " + copy.Status.Message);
  }
  StorageValue<json> backup = ReadObject(AtomicFile::BackupPath(path.Value));
  if (!backup.IsOk()) {
    result.Status = backup.Status;
    return result;
  }
  auto it = backup.Value.find(std::string(key));
  if (it == backup.Value.end()) {
    result.Status = StorageResult::Failure(StorageErrorKind::NotFound, fmt::format("No key \"{}\" in the backup", key));
    return result;
  }
  Log::Warning("[SaveFile] Key \"{}\" in {} read from its backup", key, path.Value.string());
  result.Value = std::move(*it);
  return result;
}

// Goes through Open, so a mere question about a key can also set a damaged file aside and restore
// its backup.
bool SaveFile::KeyExists(std::string_view key, std::string_view file) {
  SaveState& state = State();
  std::lock_guard lock(state.Mutex);
  StorageValue<fs::path> path = Resolve(state, file, true);
  if (!path.IsOk()) return false;
  StorageValue<CachedFile*> opened = Open(state, path.Value);
  return opened.IsOk() && opened.Value->Texts.find(key) != opened.Value->Texts.end();
}

SaveResult SaveFile::DeleteKey(std::string_view key, std::string_view file) {
  SaveState& state = State();
  std::lock_guard lock(state.Mutex);
  if (!state.SavingEnabled) return SavingOff();
  StorageValue<fs::path> path = Resolve(state, file, true);
  if (!path.IsOk()) return path.Status;
  StorageValue<CachedFile*> opened = Open(state, path.Value);
  // A missing file already lacks the key, so that counts as success; other errors are passed on.
  if (!opened.IsOk()) return opened.Status.Kind == StorageErrorKind::NotFound ? StorageResult::Ok() : opened.Status;
  auto it = opened.Value->Texts.find(key);
  // Returns without a write, which would otherwise replace the backup with an identical copy.
  if (it == opened.Value->Texts.end()) return StorageResult::Ok();
  opened.Value->Texts.erase(it);
  // Removing the last key leaves a file holding {}, not a missing file.
  return Commit(state, path.Value, *opened.Value);
}

// Does not open the file, so a damaged one still counts as existing.
bool SaveFile::FileExists(std::string_view file) {
  SaveState& state = State();
  std::lock_guard lock(state.Mutex);
  StorageValue<fs::path> path = Resolve(state, file, true);
  std::error_code ignored;
  return path.IsOk() && (fs::is_regular_file(path.Value, ignored) || SaveWriter::Pending(path.Value).has_value());
}

bool SaveFile::DirectoryExists(std::string_view directory) {
  SaveState& state = State();
  std::lock_guard lock(state.Mutex);
  StorageValue<fs::path> path = Resolve(state, directory, false);
  std::error_code ignored;
  return path.IsOk() && fs::is_directory(path.Value, ignored);
}

// An existing folder is a success, and "" creates the base folder itself.
StorageResult SaveFile::CreateDirectory(std::string_view directory) {
  SaveState& state = State();
  std::lock_guard lock(state.Mutex);
  if (!state.SavingEnabled) return SavingOff();
  StorageValue<fs::path> path = Resolve(state, directory, false);
  if (!path.IsOk()) return path.Status;
  return EnsureFolder(path.Value);
}

// Lists one folder without its subfolders, joining what is on disk with what the writer still
// holds.
StorageValue<std::vector<std::string>> SaveFile::GetFiles(std::string_view directory) {
  SaveState& state = State();
  std::lock_guard lock(state.Mutex);
  StorageValue<std::vector<std::string>> result;
  StorageValue<fs::path> path = Resolve(state, directory, false);
  if (!path.IsOk()) {
    result.Status = path.Status;
    return result;
  }
  std::error_code error;
  fs::directory_iterator it(path.Value, error);
  if (error) {
    result.Status = FromErrno(error.value(), fmt::format("Could not list folder {}", path.Value.string()));
    return result;
  }
  std::string extension(Extension());
  for (fs::directory_iterator end; it != end; it.increment(error)) {
    if (error) break;
    std::string name = it->path().filename().string();
    // Separate from the listing's own error, so an entry whose type cannot be read is passed over
    // without ending the list.
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    // "Classic.sav" passes and is listed as "Classic"; "Classic.sav.bak" fails the ending test,
    // and a bare ".sav" would leave an empty name.
    if (AtomicFile::IsTempFileName(name) || name.size() <= extension.size() ||
        name.compare(name.size() - extension.size(), extension.size(), extension) != 0) {
      continue;
    }
    result.Value.push_back(name.substr(0, name.size() - extension.size()));
  }
  // Files whose first write is still pending are saves of this folder too.
  for (const fs::path& pending : SaveWriter::PendingFiles()) {
    std::string name = pending.filename().string();
    if (pending.parent_path() != path.Value || name.size() <= extension.size() ||
        name.compare(name.size() - extension.size(), extension.size(), extension) != 0) {
      continue;
    }
    name.resize(name.size() - extension.size());
    // A pending rewrite of an existing file is in both sources and must appear once.
    if (std::find(result.Value.begin(), result.Value.end(), name) == result.Value.end()) result.Value.push_back(name);
  }
  // A failed increment also ends the loop by turning the iterator into the end, so the error is
  // checked here and a partial list is not passed off as complete.
  if (error) {
    result.Value.clear();
    result.Status = FromErrno(error.value(), fmt::format("Could not list folder {}", path.Value.string()));
    return result;
  }
  // Done after the walk, so that files are not removed from a folder while it is being iterated.
  if (DataFolderLock::MayCleanStrays(CurrentBase(state))) AtomicFile::RemoveStrayTempsInFolder(path.Value);
  // Directory order is unspecified; sorting gives callers the same list each time.
  std::sort(result.Value.begin(), result.Value.end());
  return result;
}

StorageResult SaveFile::DeleteFile(std::string_view file) {
  SaveState& state = State();
  std::lock_guard lock(state.Mutex);
  if (!state.SavingEnabled) return SavingOff();
  StorageValue<fs::path> path = Resolve(state, file, true);
  if (!path.IsOk()) return path.Status;
  state.Cache.erase(path.Value.string());
  // Must come before the unlinking: it drops waiting bytes and waits for a write in progress,
  // which could otherwise put the file back after the delete.
  SaveWriter::Discard(path.Value);
  for (const fs::path& doomed : {path.Value, AtomicFile::BackupPath(path.Value)}) {
    if (int error = AtomicFile::Unlink(doomed); error != 0) {
      // ENOENT means the goal is already met. Another error stops the loop, so a failure on the
      // main file leaves the backup in place.
      if (error != ENOENT) return FromErrno(error, fmt::format("Could not delete {}", doomed.string()));
    }
  }
  // Flushes the folder so that the removal itself survives a crash.
  AtomicFile::SyncFolder(path.Value.parent_path());
  return StorageResult::Ok();
}

// Valid JSON that is not an object, such as [1,2], is Corrupt as well, since there are no keys to
// read from it. Empty input gets a plain message in place of the parser's.
StorageValue<json> SaveFile::ParseStoredObject(const std::string& bytes) {
  StorageValue<json> result;
  JsonResult<json> parsed = JsonText::Parse(bytes);
  if (!parsed.IsOk()) {
    result.Status = StorageResult::Failure(StorageErrorKind::Corrupt, bytes.empty() ? "the file is empty" : parsed.Error.Message);
  } else if (!parsed.Value.is_object()) {
    result.Status = StorageResult::Failure(StorageErrorKind::Corrupt,
                                           "expected a JSON object of keys, got " + JsonText::Describe(parsed.Value));
  } else {
    result.Value = std::move(parsed.Value);
  }
  return result;
}
