// DataFolderLock: one game per data folder. The game takes an exclusive flock on "<data>/.lock"
// at start and keeps it until it exits (the kernel drops it when the process dies, even by
// SIGKILL). A second process on the same folder is refused. Stray temps of dead writers are only
// deleted by the process holding the lock, or when nobody holds it, so two processes never
// delete each other's writes in flight.
#pragma once

#include "runtime/StorageResult.h"

#include <filesystem>
#include <string_view>

class DataFolderLock {
 public:
  static constexpr std::string_view FileName = ".lock";

  // Takes the lock for this process. Ok when taken (or already held here for that folder);
  // InvalidArgument "another game is running on <folder>" when some other process holds it.
  static StorageResult Acquire(const std::filesystem::path& folder);
  // Drops the lock held by this process (tests; the game keeps it until exit).
  static void Release();
  // Whether this process holds the lock of `folder`.
  static bool IsHeld(const std::filesystem::path& folder);
  // True when this process holds the lock of `folder` or no process does.
  static bool MayCleanStrays(const std::filesystem::path& folder);
};
