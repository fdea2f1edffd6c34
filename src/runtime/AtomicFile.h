// AtomicFile: whole-file reads and crash-safe whole-file replacement on POSIX file systems.
// Write puts the bytes in a temp file beside the target, fsyncs it, keeps the previous file as
// one backup generation (<name>.bak, a hard link, so no data is copied), renames the temp over the
// target and fsyncs the folder. A crash at any moment leaves the old or the new file, never a torn
// one. A failed fsync is never retried: the temp is dropped and the old file stays byte-identical.
// Leftover temps ("<name>.tmp-...") from a crash are removed by RemoveStrayTemps.
// Failures come back as StorageResult (errno mapped to a kind, message with path and reason);
// nothing throws. A fault injector lets tests fail any single step. Not tied to the game.
#pragma once

#include "runtime/StorageResult.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

enum class AtomicFileStep { Read, Open, Write, Fsync, Close, Backup, Rename, FsyncDirectory };

class AtomicFile {
 public:
  // Returns an errno value to make `step` fail for `target` as if the system had reported it,
  // or 0 to let the step run.
  using FaultInjector = std::function<int(AtomicFileStep step, const std::filesystem::path& target)>;

  static constexpr size_t DefaultMaxReadBytes = 16u * 1024u * 1024u;

  // Replaces `target` with `bytes`. The folder must exist. With keepBackup the previous target (if
  // any) becomes BackupPath(target); a failed backup is logged as a warning and the write goes on.
  // After a failure before the rename the target is untouched. A failed folder fsync is reported
  // as IoError although the new content is already in place.
  static StorageResult Write(const std::filesystem::path& target, std::string_view bytes, bool keepBackup = true);
  // The whole file; NotFound when missing, Corrupt when larger than maxBytes, InvalidArgument
  // ("... is a FIFO") when it is not a regular file. Never waits on a FIFO or device.
  static StorageValue<std::string> Read(const std::filesystem::path& file, size_t maxBytes = DefaultMaxReadBytes);
  // Opens a regular file for reading without blocking on FIFOs or devices: open non-blocking,
  // check the type on the descriptor, then switch back to blocking reads. `fd` is -1 on failure.
  static StorageResult OpenRegular(const std::filesystem::path& file, int& fd);
  // Ok when `target` is missing or a regular file; a FIFO, device, socket, folder or symlink
  // there is refused, naming what was found.
  static StorageResult CheckReplaceable(const std::filesystem::path& target);
  // "a FIFO", "a directory", ... for a st_mode value.
  static const char* FileTypeName(unsigned mode);
  // unlink(2) that the kill test can stop at; returns 0 or an errno value.
  static int Unlink(const std::filesystem::path& file);
  // Renames a damaged file to "<name>.corrupt-<UTC time>" for inspection; returns the new path.
  static StorageValue<std::filesystem::path> SetAside(const std::filesystem::path& file);
  // Copies a file to "<name>.corrupt-<UTC time>" and leaves the original in place.
  static StorageValue<std::filesystem::path> CopyAside(const std::filesystem::path& file);
  // "<target>.bak".
  static std::filesystem::path BackupPath(const std::filesystem::path& target);
  // Deletes leftover temps of `target` (or of every file in `folder`) left by other, dead or
  // past, processes; this process's own temps are writes in flight. Returns how many went.
  static int RemoveStrayTemps(const std::filesystem::path& target);
  static int RemoveStrayTempsInFolder(const std::filesystem::path& folder);
  // True for names of temps, backups and set-aside files (never listed as saves).
  static bool IsTempFileName(std::string_view name);
  static bool IsBackupFileName(std::string_view name);
  static bool IsSetAsideFileName(std::string_view name);
  // fsyncs a folder so a rename or unlink in it is durable; returns 0 or an errno value.
  static int SyncFolder(const std::filesystem::path& folder);
  // Test seam; pass nullptr to remove. Called before each step of Read and Write.
  static void SetFaultInjector(FaultInjector injector);
};
