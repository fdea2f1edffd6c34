// SaveFile: the key-value save-file library. A save file holds one JSON object, key -> record,
// under the base folder (set by the app with SetBaseFolder; "<cwd>/SaveData" until then). Files
// are named by paths relative to the base folder, without the fixed extension: "Classic/Classic"
// is <base>/Classic/Classic.sav; calls without a file use DefaultFile(). A path that is absolute
// or has "..", "." or empty parts is refused (InvalidArgument) and touches nothing.
//
// Every write replaces the whole file through AtomicFile (temp, fsync, rename, folder fsync) and
// keeps one backup generation (<name>.sav.bak). When the background SaveWriter runs, a save
// serialises on the caller's thread and returns; the writer writes the bytes, and the returned
// SaveResult's Written completion says when they are on disk (or that the write failed). Reads
// of a file whose write is still pending see the pending content. A failed write leaves the previous file
// byte-identical. A damaged file (truncated, not JSON, not an object) is moved aside as
// <name>.sav.corrupt-<time> and the backup takes its place when it is good; otherwise the read is
// a Corrupt error and the next save starts a fresh file. A key whose record has the wrong types
// reads as Corrupt (the file is copied aside for inspection) unless the backup holds a good one.
// Leftover temps are skipped by GetFiles and deleted.
//
// Errors: every call returns a StorageResult / StorageValue; storage never throws and never logs a
// failure itself (callers log StorageErrorMessage(result)); recoveries are logged as warnings.
// The file is kept in memory between calls, as the JSON text of each key, so a save serialises only
// the record it changes; the texts are SharedText, so what a record keeps of its own JSON text
// (a long move log) reaches the writer shared, never copied; it is read again when the file's identity, size or time changes. Thread-safe (one lock); meant for the main thread.
#pragma once

#include "runtime/JsonRecord.h"
#include "runtime/SaveCompletion.h"
#include "runtime/StorageResult.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class SaveFile {
 public:
  // Moves every later call to `folder` (created on the first write) and drops in-memory copies;
  // writes pending for the old folder are flushed first.
  static void SetBaseFolder(const std::filesystem::path& folder);
  static std::filesystem::path BaseFolder();
  // Off when the app found the base folder cannot be written: every write and delete (of save
  // files and preferences) then answers SavingOff and touches nothing, so the game goes on
  // without claiming to save. Reads still work. SetBaseFolder turns it back on.
  static void SetSavingEnabled(bool enabled);
  static bool IsSavingEnabled();
  // Counts base-folder changes so other stores (PreferenceStore) know when to reload.
  static unsigned long BaseFolderGeneration();
  static std::string_view Extension() { return ".sav"; }
  static std::string_view DefaultFile() { return "SaveFile"; }

  // Stores `value` (any JsonRecord-mappable type) under `key`, creating folders as needed.
  template <typename T>
  static SaveResult Save(std::string_view key, const T& value, std::string_view file = DefaultFile()) {
    JsonResult<SharedText> text = TryToSharedJsonText(value);
    if (!text.IsOk()) {
      return StorageResult::Failure(StorageErrorKind::InvalidArgument,
                                    fmt::format("Key \"{}\" cannot be stored: {}", key, text.Error.Message));
    }
    return SaveValueText(key, std::move(text.Value), file);
  }
  // The record under `key`: NotFound when the file or key is missing, Corrupt when damaged.
  template <typename T> static StorageValue<T> Load(std::string_view key, std::string_view file = DefaultFile());

  // The same with raw JSON values (for callers that keep JSON of their own).
  static SaveResult SaveJson(std::string_view key, const nlohmann::json& value, std::string_view file = DefaultFile());
  // Several keys of one file in a single write (a first start stores its records together).
  static SaveResult SaveJsonValues(const std::vector<std::pair<std::string, nlohmann::json>>& values,
                                   std::string_view file = DefaultFile());
  // The bytes of a stored file (a save file or the preference store) as a JSON object, or Corrupt
  // with the reason.
  static StorageValue<nlohmann::json> ParseStoredObject(const std::string& bytes);
  static StorageValue<nlohmann::json> LoadJson(std::string_view key, std::string_view file = DefaultFile());

  // False when the file is missing or unreadable.
  static bool KeyExists(std::string_view key, std::string_view file = DefaultFile());
  // Ok when the key (or the file) was not there.
  static SaveResult DeleteKey(std::string_view key, std::string_view file = DefaultFile());
  // True for a file whose first write is still pending too.
  static bool FileExists(std::string_view file = DefaultFile());
  // "" is the base folder itself.
  static bool DirectoryExists(std::string_view directory);
  static StorageResult CreateDirectory(std::string_view directory);
  // Save names in a folder without the extension, sorted; temps, backups and set-aside files are
  // skipped (and stray temps deleted). NotFound when the folder is missing.
  static StorageValue<std::vector<std::string>> GetFiles(std::string_view directory = "");
  // Deletes the file and its backup; Ok when neither was there.
  static StorageResult DeleteFile(std::string_view file = DefaultFile());
  // The absolute path a file name stands for, or InvalidArgument.
  static StorageValue<std::filesystem::path> ResolveFile(std::string_view file);

 private:
  // Stores JSON text this library produced itself (so it is known to be valid) under `key`.
  static SaveResult SaveValueText(std::string_view key, SharedText text, std::string_view file);
  // Stores each (key, JSON text) pair in the file with one write.
  static SaveResult SaveTexts(std::vector<std::pair<std::string, SharedText>> texts, std::string_view file);
  // Called when `key` holds a record of the wrong types: copies the file aside (once) and returns
  // the key's value from the backup generation when there is one.
  static StorageValue<nlohmann::json> RecoverFromBackup(std::string_view key, std::string_view file,
                                                       const std::string& reason);
};

template <typename T> StorageValue<T> SaveFile::Load(std::string_view key, std::string_view file) {
  StorageValue<T> result;
  StorageValue<nlohmann::json> raw = LoadJson(key, file);
  if (!raw.IsOk()) {
    result.Status = std::move(raw.Status);
    return result;
  }
  JsonResult<T> mapped = FromJsonValue<T>(raw.Value);
  if (mapped.IsOk()) {
    result.Value = std::move(mapped.Value);
    return result;
  }
  StorageValue<nlohmann::json> backup = RecoverFromBackup(key, file, mapped.Error.Message);
  if (backup.IsOk()) {
    JsonResult<T> fromBackup = FromJsonValue<T>(backup.Value);
    if (fromBackup.IsOk()) {
      result.Value = std::move(fromBackup.Value);
      return result;
    }
  }
  result.Status = StorageResult::Failure(StorageErrorKind::Corrupt,
                                         fmt::format("Key \"{}\" in save file \"{}\" has the wrong types: {}", key,
                                                     file, mapped.Error.Message));
  return result;
}
