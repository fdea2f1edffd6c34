// PreferenceStore: the small key-value preference store (settings, flags, records kept as JSON
// text). String, int and float values live in one JSON object in "<base folder>/preferences.json",
// the base folder being SaveFile's; the store reloads when that folder changes.
// Every Set/Delete writes the whole file through AtomicFile (one .bak generation kept): before it
// returns, or, when the background SaveWriter runs, by handing the bytes to it (the returned
// SaveResult's Written completion says when they are on disk). The only copy in front of the
// disk is the parsed file itself; a failed write puts that copy back as it was (a failed
// background write makes the next call read the file again), so memory never claims what the
// disk does not hold once a failure is known.
// A damaged file is moved aside and replaced by its good backup, or the store starts empty. When
// the file exists but cannot be read, reads answer their defaults and writes are refused rather
// than overwrite it. Getters answer the default when the key is missing or holds another type
// (GetFloat also reads integers). Results come back as StorageResult for the caller to log;
// nothing throws. Thread-safe (one lock); meant for the main thread.
#pragma once

#include "runtime/SaveCompletion.h"

#include <filesystem>
#include <string>
#include <string_view>

class PreferenceStore {
 public:
  static std::string_view FileName() { return "preferences.json"; }

  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static SaveResult SetString(std::string_view key, std::string_view value);
  static SaveResult SetInt(std::string_view key, int value);
  // Refuses NaN and infinities (they have no JSON form).
  static SaveResult SetFloat(std::string_view key, float value);
  static bool HasKey(std::string_view key);
  // Ok when the key was not there.
  static SaveResult DeleteKey(std::string_view key);
  // Empties the store (the file then holds "{}"; the previous content stays as the backup).
  static SaveResult DeleteAll();
  // Writes the in-memory copy again (after the file was removed behind the game's back, say).
  static SaveResult Save();
  // The file path in the current base folder.
  static std::filesystem::path FilePath();
  // Forgets the in-memory copy so the next call reads the file again.
  static void Reload();
};
