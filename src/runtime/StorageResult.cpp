/*
 * Maps storage outcomes to log text and errno values to failure kinds. StorageErrorKindFromErrno
 * supplies a kind for a StorageResult, and LogStorageError passes such a result through
 * StorageErrorMessage to get its line. The functions keep no state, so they need no set order of
 * calls.
 */
#include "runtime/StorageResult.h"

#include "runtime/Log.h"

#include <cerrno>

std::string StorageErrorMessage(const StorageResult& result) {
  switch (result.Kind) {
    case StorageErrorKind::None:
    case StorageErrorKind::SavingOff:
      return "";
    case StorageErrorKind::PermissionError:
      return "No permission. " + result.Message;
    case StorageErrorKind::Corrupt:
      return "Damaged file. " + result.Message;
    case StorageErrorKind::InvalidArgument:
      return "Refused. " + result.Message;
    // NotFound and IoError share this text, as would a value outside the enum.
    default:
      return "Insufficient disk space or file not found. " + result.Message;
  }
}

void LogStorageError(const StorageResult& result) {
  std::string message = StorageErrorMessage(result);
  // The text is passed as an argument, so braces in a path are not read as placeholders.
  if (!message.empty()) Log::Error("{}", message);
}

const char* StorageErrorKindName(StorageErrorKind kind) {
  switch (kind) {
    case StorageErrorKind::None:
      return "None";
    case StorageErrorKind::NotFound:
      return "NotFound";
    case StorageErrorKind::IoError:
      return "IoError";
    case StorageErrorKind::PermissionError:
      return "PermissionError";
    case StorageErrorKind::Corrupt:
      return "Corrupt";
    case StorageErrorKind::InvalidArgument:
      return "InvalidArgument";
    case StorageErrorKind::SavingOff:
      return "SavingOff";
  }
  // Reached only by a value outside the enum, since each enumerator returns above.
  return "Unknown";
}

StorageErrorKind StorageErrorKindFromErrno(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      return StorageErrorKind::PermissionError;
    case ENOENT:
      return StorageErrorKind::NotFound;
    default:
      return StorageErrorKind::IoError;
  }
}
