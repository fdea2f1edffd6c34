/*
 * Holds all preferences as one JSON object in memory and writes the whole object out after each
 * change. The public methods here lock one mutex; apart from Reload they reach the values through
 * Current, which loads the file when needed. Setters go through Change and WriteValues to the
 * background writer. A write that fails at once is undone in memory, while one that fails later
 * makes the next call read the file again.
 */
#include "runtime/PreferenceStore.h"

#include "runtime/AtomicFile.h"
#include "runtime/DataFolderLock.h"
#include "runtime/JsonRecord.h"
#include "runtime/JsonText.h"
#include "runtime/Log.h"
#include "runtime/SaveFile.h"
#include "runtime/SaveWriter.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <mutex>
#include <optional>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The helpers below take no lock themselves and rely on the calling public method to hold Mutex.
struct PreferenceState {
  std::recursive_mutex Mutex;
  bool Loaded = false;
  // The base folder generation at the last load; when it differs from SaveFile's, the values
  // belong to another folder setting and are loaded again.
  unsigned long Generation = 0;
  fs::path Path;
  json Values = json::object();
  // Set when the file exists but could not be read: writes would destroy it.
  StorageResult ReadFailure;
  // The last failure logged, so a store that keeps failing does not repeat itself every call.
  std::string LastLogged;
  // The newest write handed to the background writer; when it fails, memory goes back to disk.
  SaveCompletion LastWrite;
};

PreferenceState& State() {
  static PreferenceState state;
  return state;
}


// Compares with the last message only, so A, A, B, A logs three lines. Current retries an
// unreadable file on every call, which would otherwise fill the log.
void LogOnce(PreferenceState& state, const std::string& message) {
  if (message == state.LastLogged) return;
  state.LastLogged = message;
  Log::Warning("[PreferenceStore] {}", message);
}

// Tries the pending write first, then the file, then its backup, and ends with an empty object if
// none can be used. A file that is unreadable but not known to be corrupt stays in place and
// blocks writing through ReadFailure.
void Load(PreferenceState& state) {
  state.Loaded = true;
  state.Generation = SaveFile::BaseFolderGeneration();
  state.Path = SaveFile::BaseFolder() / std::string(PreferenceStore::FileName());
  state.Values = json::object();
  state.ReadFailure = StorageResult::Ok();
  // Forgets the earlier write; if it had failed, Current would otherwise reload on every call.
  state.LastWrite = SaveCompletion();
  if (DataFolderLock::MayCleanStrays(SaveFile::BaseFolder())) AtomicFile::RemoveStrayTemps(state.Path);

  // Bytes still on their way to disk are the store's content.
  if (std::optional<SaveWriter::PendingWrite> pending = SaveWriter::Pending(state.Path)) {
    StorageValue<json> object = SaveFile::ParseStoredObject(pending->Bytes->ToString());
    if (object.IsOk()) {
      state.Values = std::move(object.Value);
      // Adopting the completion lets Current notice if this write fails after all.
      state.LastWrite = pending->Written;
      return;
    }
  }
  StorageValue<std::string> bytes = AtomicFile::Read(state.Path);
  // No file yet is a normal start: the values are empty and ReadFailure stays Ok, so the first
  // write may create it.
  if (bytes.Status.Kind == StorageErrorKind::NotFound) return;
  StorageValue<json> object;
  if (bytes.IsOk()) {
    object = SaveFile::ParseStoredObject(bytes.Value);
  } else {
    object.Status = bytes.Status;
  }
  if (object.IsOk()) {
    state.Values = std::move(object.Value);
    return;
  }
  if (object.Status.Kind != StorageErrorKind::Corrupt) {
    state.ReadFailure = object.Status;
    LogOnce(state, StorageErrorMessage(object.Status));
    return;
  }
  StorageValue<fs::path> aside = AtomicFile::SetAside(state.Path);
  if (!aside.IsOk()) {
    // The damaged bytes are still at the store's path, and setting ReadFailure keeps a later write
    // from replacing them.
    state.ReadFailure = StorageResult::Failure(StorageErrorKind::Corrupt,
                                               fmt::format("{} is damaged ({}) and could not be moved aside: {}",
                                                           state.Path.string(), object.Status.Message, aside.Status.Message));
    LogOnce(state, StorageErrorMessage(state.ReadFailure));
    return;
  }
  fs::path backupPath = AtomicFile::BackupPath(state.Path);
  StorageValue<std::string> backupBytes = AtomicFile::Read(backupPath);
  if (backupBytes.IsOk()) {
    StorageValue<json> backup = SaveFile::ParseStoredObject(backupBytes.Value);
    // The backup counts only if it parses and can be written back to the main path; otherwise
    // memory would hold values the file lacks.
    if (backup.IsOk() && AtomicFile::Write(state.Path, backupBytes.Value, false).IsOk()) {
      state.Values = std::move(backup.Value);
      Log::Warning("[PreferenceStore] {} was damaged ({}); moved to {} and restored from {}", state.Path.string(),
                   object.Status.Message, aside.Value.string(), backupPath.string());
      return;
    }
  }
  Log::Warning("[PreferenceStore] {} was damaged ({}); moved to {}; starting empty", state.Path.string(),
               object.Status.Message, aside.Value.string());
}

PreferenceState& Current() {
  PreferenceState& state = State();
  // A file that could not be read is tried again on every call until it can; after a failed
  // background write the file is read again, so memory never claims what the disk lacks.
  if (!state.Loaded || state.Generation != SaveFile::BaseFolderGeneration() || !state.ReadFailure.IsOk() ||
      state.LastWrite.HasFailed()) {
    Load(state);
  }
  return state;
}

SaveResult WriteValues(PreferenceState& state) {
  if (!state.ReadFailure.IsOk()) return state.ReadFailure;
  // The file lives in the base folder itself; SaveFile creates (and flushes) it.
  StorageResult folder = SaveFile::CreateDirectory("");
  if (!folder.IsOk()) return folder;
  // Values that cannot be turned into JSON text are refused here, before any bytes are handed to
  // the writer.
  JsonResult<std::string> text = JsonText::TryDump(state.Values);
  if (!text.IsOk()) return StorageResult::Failure(StorageErrorKind::InvalidArgument, text.Error.Message);
  SaveCompletion written = SaveWriter::Write(state.Path, std::move(text.Value), true);
  // A queued write is reported as Ok for now, with its completion attached so the caller can
  // follow it. A finished one gives its real result, and the zero wait merely collects it.
  if (!written.IsDone()) {
    state.LastWrite = written;
    return SaveResult(StorageResult::Ok(), written);
  }
  return SaveResult(written.Wait(std::chrono::milliseconds(0)), written);
}

// Applies a change, writes it, and undoes it in memory when the write fails.
SaveResult Change(std::string_view key, std::optional<json> value) {
  PreferenceState& state = Current();
  if (!state.ReadFailure.IsOk()) return state.ReadFailure;
  std::string name(key);
  // Empty means the key did not exist. If a change from 3 to 5 fails to write, 3 comes back; a new
  // key is erased again.
  std::optional<json> previous;
  if (auto it = state.Values.find(name); it != state.Values.end()) previous = *it;
  if (value) {
    state.Values[name] = std::move(*value);
  } else {
    state.Values.erase(name);
  }
  SaveResult written = WriteValues(state);
  // Only immediate failures arrive here, since a queued write counts as Ok.
  if (!written.IsOk()) {
    if (previous) {
      state.Values[name] = std::move(*previous);
    } else {
      state.Values.erase(name);
    }
  }
  return written;
}

// The pointer leads into Values and lasts only until the next change or load, so callers copy what
// they need while holding the lock. While the file is unreadable Values is empty, and the getters
// answer their defaults.
const json* Find(std::string_view key) {
  PreferenceState& state = Current();
  auto it = state.Values.find(std::string(key));
  return it == state.Values.end() ? nullptr : &*it;
}

}  // namespace

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) {
  std::lock_guard lock(State().Mutex);
  const json* value = Find(key);
  // A value of another type is not converted; a stored number gives the default.
  if (value == nullptr || !value->is_string()) return std::string(defaultValue);
  return value->get<std::string>();
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) {
  std::lock_guard lock(State().Mutex);
  const json* value = Find(key);
  if (value == nullptr) return defaultValue;
  int result = defaultValue;
  JsonReadContext context;
  // A failed read may have touched `result`, so the default is returned explicitly.
  return JsonRecordDetail::Read(*value, result, context) ? result : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) {
  std::lock_guard lock(State().Mutex);
  const json* value = Find(key);
  if (value == nullptr) return defaultValue;
  float result = defaultValue;
  JsonReadContext context;
  return JsonRecordDetail::Read(*value, result, context) ? result : defaultValue;
}

SaveResult PreferenceStore::SetString(std::string_view key, std::string_view value) {
  std::lock_guard lock(State().Mutex);
  // Checked before Change, so a refused text never enters memory.
  if (!JsonText::IsValidUtf8(value)) {
    return StorageResult::Failure(StorageErrorKind::InvalidArgument, fmt::format("Preference \"{}\" is not valid UTF-8", key));
  }
  return Change(key, json(std::string(value)));
}

SaveResult PreferenceStore::SetInt(std::string_view key, int value) {
  std::lock_guard lock(State().Mutex);
  return Change(key, json(value));
}

SaveResult PreferenceStore::SetFloat(std::string_view key, float value) {
  std::lock_guard lock(State().Mutex);
  // JSON has no form for NaN or infinity, so such a value could not be read back as a number.
  if (!std::isfinite(value)) {
    return StorageResult::Failure(StorageErrorKind::InvalidArgument, fmt::format("Preference \"{}\" is not a finite number", key));
  }
  return Change(key, ToJsonValue(value));
}

bool PreferenceStore::HasKey(std::string_view key) {
  std::lock_guard lock(State().Mutex);
  return Find(key) != nullptr;
}

SaveResult PreferenceStore::DeleteKey(std::string_view key) {
  std::lock_guard lock(State().Mutex);
  // Deleting an absent key succeeds without a write.
  if (Find(key) == nullptr) return StorageResult::Ok();
  return Change(key, std::nullopt);
}

SaveResult PreferenceStore::DeleteAll() {
  std::lock_guard lock(State().Mutex);
  PreferenceState& state = Current();
  if (!state.ReadFailure.IsOk()) return state.ReadFailure;
  // The old values are kept aside for the undo; the moved-from member needs a fresh object before
  // it is written.
  json previous = std::move(state.Values);
  state.Values = json::object();
  SaveResult written = WriteValues(state);
  if (!written.IsOk()) state.Values = std::move(previous);
  return written;
}

SaveResult PreferenceStore::Save() {
  std::lock_guard lock(State().Mutex);
  // Writes even when nothing has changed, and returns the read failure if the file could not be
  // read.
  return WriteValues(Current());
}

fs::path PreferenceStore::FilePath() {
  std::lock_guard lock(State().Mutex);
  // Goes through Current so the path follows a changed base folder.
  return Current().Path;
}

void PreferenceStore::Reload() {
  std::lock_guard lock(State().Mutex);
  // Only marks the store; the next call that needs the values does the loading, and it still
  // prefers a write on its way to disk.
  State().Loaded = false;
}
