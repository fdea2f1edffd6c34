// StorageResult: what a storage call (save files, preferences, atomic writes) reports. Storage
// never throws and never logs a failure itself: it returns the kind and a message, and the caller
// logs StorageErrorMessage(result), which adds the game's fixed prefix.
#pragma once

#include <string>

enum class StorageErrorKind {
  None,
  NotFound,         // no such file or key
  IoError,          // disk full, a failed write, flush or rename
  PermissionError,  // the folder or file may not be written or read
  Corrupt,          // the file is not what was written (truncated, not JSON, wrong types)
  InvalidArgument,  // a path that leaves the base folder, a value that has no JSON form
  SavingOff,        // the data folder cannot be written: told to the player once at start, not again
};

struct StorageResult {
  StorageErrorKind Kind = StorageErrorKind::None;
  std::string Message;

  bool IsOk() const { return Kind == StorageErrorKind::None; }
  static StorageResult Ok() { return {}; }
  static StorageResult Failure(StorageErrorKind kind, std::string message) { return {kind, std::move(message)}; }
};

// A value and the status of reading it; Value is default-constructed unless Status is ok.
template <typename T> struct StorageValue {
  T Value{};
  StorageResult Status;

  bool IsOk() const { return Status.IsOk(); }
};

// "No permission. <message>" for permission failures, "Damaged file. <message>" for Corrupt,
// "Refused. <message>" for InvalidArgument (a bad path, a FIFO where a file belongs) and
// "Insufficient disk space or file not found. <message>" for the rest ("" when ok and when saving
// is off, which was reported once already).
std::string StorageErrorMessage(const StorageResult& result);
// Logs StorageErrorMessage(result) as an error when there is something to say.
void LogStorageError(const StorageResult& result);
// Stable name of a kind ("IoError"), for messages and tests.
const char* StorageErrorKindName(StorageErrorKind kind);
// The kind an errno value stands for (EACCES, EPERM, EROFS -> PermissionError, ENOENT -> NotFound,
// anything else -> IoError).
StorageErrorKind StorageErrorKindFromErrno(int error);
