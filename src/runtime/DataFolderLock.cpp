/*
 * Holds an exclusive flock on a file in the data folder through a descriptor kept open in one
 * process-wide state. Acquire, Release and IsHeld take the state's mutex, and folders are compared
 * in normalised form. MayCleanStrays asks IsHeld first, then probes the file with a brief lock of
 * its own.
 */
#include "runtime/DataFolderLock.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct LockState {
  std::mutex Mutex;
  int Fd = -1;
  fs::path Folder;
};

LockState& State() {
  static LockState state;
  return state;
}

// Lets two spellings of one folder compare equal. weakly_canonical also accepts a path whose tail
// does not exist yet.
fs::path Normal(const fs::path& folder) {
  std::error_code ignored;
  fs::path absolute = fs::weakly_canonical(folder, ignored);
  return absolute.empty() ? folder.lexically_normal() : absolute;
}

}  // namespace

StorageResult DataFolderLock::Acquire(const fs::path& folder) {
  LockState& state = State();
  std::lock_guard lock(state.Mutex);
  fs::path normal = Normal(folder);
  // A second descriptor on the file would conflict with this process's own flock, so a repeat call
  // has to stop here.
  if (state.Fd >= 0 && state.Folder == normal) return StorageResult::Ok();
  fs::path file = normal / std::string(FileName);
  // O_NOFOLLOW refuses a symbolic link as the lock file, and O_CLOEXEC keeps a launched program
  // from inheriting the descriptor and with it the lock.
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    int error = errno;
    return StorageResult::Failure(StorageErrorKindFromErrno(error),
                                  fmt::format("Could not open the lock file {}: {}", file.string(), std::strerror(error)));
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return StorageResult::Failure(StorageErrorKind::InvalidArgument,
                                  fmt::format("The lock file {} is not a regular file", file.string()));
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first because close may change errno.
    int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) {
      return StorageResult::Failure(StorageErrorKind::InvalidArgument,
                                    fmt::format("another game is running on the data folder {}", normal.string()));
    }
    return StorageResult::Failure(StorageErrorKindFromErrno(error),
                                  fmt::format("Could not lock {}: {}", file.string(), std::strerror(error)));
  }
  // The holder's pid, for whoever looks at the folder; the lock itself is the flock.
  std::string pid = std::to_string(static_cast<long>(::getpid())) + "\n";
  // Written after the lock is won, so a refused process leaves the holder's pid in place.
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
  }
  // The old folder is let go once the new one is held; a failed call keeps the old lock.
  if (state.Fd >= 0) ::close(state.Fd);
  state.Fd = fd;
  state.Folder = normal;
  return StorageResult::Ok();
}

void DataFolderLock::Release() {
  LockState& state = State();
  std::lock_guard lock(state.Mutex);
  if (state.Fd >= 0) ::close(state.Fd);
  state.Fd = -1;
  state.Folder.clear();
}

bool DataFolderLock::IsHeld(const fs::path& folder) {
  LockState& state = State();
  std::lock_guard lock(state.Mutex);
  return state.Fd >= 0 && state.Folder == Normal(folder);
}

bool DataFolderLock::MayCleanStrays(const fs::path& folder) {
  if (IsHeld(folder)) return true;
  fs::path file = Normal(folder) / std::string(FileName);
  int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;  // no game has used the folder
  // A shared lock fails while another process has the exclusive one, yet two probes do not block
  // each other.
  bool free = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
  ::close(fd);
  return free;
}
