/*
 * Carries out whole-file reads and replacements with raw POSIX calls. Internal helpers hand back 0
 * or an errno value, and the public methods wrap that in a StorageResult with a message. Write
 * depends on its order: temp beside the target, bytes, fsync, close, backup link, rename, folder
 * fsync; until the rename succeeds, the temp is the only thing to undo. Temp names carry the pid
 * and a counter, which the cleanup methods parse to tell another process's leftovers from this
 * one's writes in flight. The fault injector and the kill point hook into the same steps, so tests
 * can stop the sequence at a chosen place.
 */
#include "runtime/AtomicFile.h"

#include "runtime/Log.h"

#include <fmt/format.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// These markers end up in names on disk. Changing one makes files written by earlier runs
// unrecognisable to the name tests and the cleanup below.
constexpr std::string_view TempMarker = ".tmp-";
constexpr std::string_view BackupSuffix = ".bak";
constexpr std::string_view SetAsideMarker = ".corrupt-";

std::mutex injectorMutex;
AtomicFile::FaultInjector injector;
// Atomic, so two threads saving the same target at once still get different temp names.
std::atomic<unsigned long> tempCounter{0};

// The kill test's hook: TESSERA_TEST_KILL_AT="rename:5" makes the process SIGKILL itself just
// before its fifth rename (also link, fsync, unlink), so a test can stop it at an exact point.
struct KillPoint {
  std::string Call;
  long At = 0;
  // Counts only the calls whose name matches Call, not every hooked call.
  std::atomic<long> Seen{0};
};

// Gives nullptr, meaning no kill, when the variable is unset, has no colon or has a count that is
// not positive; "rename:abc" parses as 0 and is ignored too. The point is static because the
// returned pointer must outlive this call.
KillPoint* ReadKillPoint() {
  const char* text = std::getenv("TESSERA_TEST_KILL_AT");
  if (text == nullptr) return nullptr;
  std::string_view setting(text);
  size_t colon = setting.find(':');
  if (colon == std::string_view::npos) return nullptr;
  static KillPoint point;
  point.Call = std::string(setting.substr(0, colon));
  point.At = std::strtol(std::string(setting.substr(colon + 1)).c_str(), nullptr, 10);
  return point.At > 0 ? &point : nullptr;
}

void MaybeKill(const char* call) {
  // The environment is read once, at the first hooked call; later changes to the variable have no
  // effect.
  static KillPoint* point = ReadKillPoint();
  if (point == nullptr || point->Call != call) return;
  // fetch_add returns the value before the increment, hence the + 1: with At = 5 the fifth
  // matching call sees 4 + 1 and is the one killed.
  if (point->Seen.fetch_add(1) + 1 == point->At) ::raise(SIGKILL);
}

// The injector runs with the mutex held, and std::mutex is not recursive, so an injector must not
// call Read, Write or SetFaultInjector itself.
int Inject(AtomicFileStep step, const fs::path& target) {
  std::lock_guard lock(injectorMutex);
  return injector ? injector(step, target) : 0;
}

StorageResult Failure(int error, const std::string& what) {
  return StorageResult::Failure(StorageErrorKindFromErrno(error), fmt::format("{}: {}", what, std::strerror(error)));
}

fs::path FolderOf(const fs::path& target) {
  fs::path folder = target.parent_path();
  // A bare file name has an empty parent, which open and directory_iterator cannot use; "." names
  // the same folder.
  return folder.empty() ? fs::path(".") : folder;
}

// The temp must be in the target's folder because rename cannot cross file systems. For a.json,
// pid 321 and counter 7 the name is "a.json.tmp-321-7", or "a.json.tmp-bak-321-7" with kind
// "bak-". TempOwner parses exactly this layout, so change both together.
fs::path TempPathFor(const fs::path& target, std::string_view kind) {
  return FolderOf(target) / fmt::format("{}{}{}{}-{}", target.filename().string(), TempMarker, kind,
                                        static_cast<long>(::getpid()), tempCounter.fetch_add(1));
}

int WriteAll(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      // A signal interrupted the call before anything was written, so the same range is tried
      // again.
      if (errno == EINTR) continue;
      return errno;
    }
    // write may accept fewer bytes than asked; the loop goes on with the rest.
    data += written;
    left -= static_cast<size_t>(written);
  }
  return 0;
}

// Writes a new file with the bytes and fsyncs it; used when hard links are not available.
int WriteFresh(const fs::path& path, std::string_view bytes) {
  // O_EXCL makes an existing file of this name an error instead of writing into it.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  int error = WriteAll(fd, bytes);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  // The descriptor is closed in every case, but a close error counts only when nothing failed
  // earlier, so the first cause is the one reported.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) ::unlink(path.c_str());
  return error;
}

// Makes the current target the backup generation. Returns 0 or an errno value.
int KeepBackup(const fs::path& target) {
  // The backup is built under a temp name and then renamed, so the .bak name keeps its old
  // generation until the new one is ready.
  fs::path backupTemp = TempPathFor(target, "bak-");
  MaybeKill("link");
  if (::link(target.c_str(), backupTemp.c_str()) != 0) {
    int error = errno;
    if (error == ENOENT) return 0;  // no previous file, nothing to keep
    // With these errors a link is impossible but a copy may still work; any other error goes back
    // to the caller.
    if (error != EPERM && error != EXDEV && error != ENOTSUP && error != EMLINK && error != ENOSYS) return error;
    // The file system has no hard links: copy the bytes instead.
    StorageValue<std::string> previous = AtomicFile::Read(target);
    // The target may vanish between the link attempt and this read, which again means nothing to
    // keep. Other read failures, including a file over Read's default limit, become EIO.
    if (!previous.IsOk()) return previous.Status.Kind == StorageErrorKind::NotFound ? 0 : EIO;
    error = WriteFresh(backupTemp, previous.Value);
    if (error != 0) return error;
  }
  fs::path backup = AtomicFile::BackupPath(target);
  MaybeKill("rename");
  // The result is saved now because the unlink below can overwrite errno; after a normal rename
  // the temp name is gone and that unlink fails with ENOENT.
  int error = ::rename(backupTemp.c_str(), backup.c_str()) != 0 ? errno : 0;
  // When the backup already is the target (after a failed replace) rename succeeds without
  // moving anything, so the temp link is removed here in every case.
  MaybeKill("unlink");
  ::unlink(backupTemp.c_str());
  return error;
}

// UTC keeps the names independent of the local time zone. The stamp has a resolution of one
// second, so callers must cope with equal stamps.
std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char buffer[32];
  std::strftime(buffer, sizeof(buffer), "%Y%m%d-%H%M%S", &parts);
  return buffer;
}

// Two files set aside within one second get the same stamp; the second takes "-2", the next "-3",
// and so on up to "-999".
fs::path FreeSetAsidePath(const fs::path& file) {
  std::string base = file.filename().string() + std::string(SetAsideMarker) + UtcStamp();
  fs::path candidate = FolderOf(file) / base;
  std::error_code ignored;
  for (int n = 2; fs::exists(candidate, ignored) && n < 1000; ++n) candidate = FolderOf(file) / fmt::format("{}-{}", base, n);
  return candidate;
}

// Temps are "<name>.tmp-[bak-]<pid>-<counter>", so a save that merely has ".tmp-" in its name
// (and always ends in its extension) is never taken for one. Returns the pid, or -1.
long TempOwner(std::string_view name) {
  // The last marker counts. In "a.json.tmp-bak-321-7" it is found at 6, "bak-" is dropped from the
  // rest, and "321-7" splits into pid 321 and counter 7.
  size_t marker = name.rfind(TempMarker);
  if (marker == std::string_view::npos || marker == 0) return -1;
  std::string_view rest = name.substr(marker + TempMarker.size());
  if (rest.substr(0, 4) == "bak-") rest.remove_prefix(4);
  size_t dash = rest.find('-');
  auto allDigits = [](std::string_view part) {
    // At most 18 digits always fit a 64-bit long, so the stol below cannot throw for being out of
    // range.
    if (part.empty() || part.size() > 18) return false;
    for (char c : part) {
      if (c < '0' || c > '9') return false;
    }
    return true;
  };
  if (dash == std::string_view::npos || !allDigits(rest.substr(0, dash)) || !allDigits(rest.substr(dash + 1))) return -1;
  return std::stol(std::string(rest.substr(0, dash)));
}

// A temp of this process is a write in flight (its own failures remove theirs), never stray.
bool IsStray(std::string_view name) {
  // Ownership is judged by pid alone, without asking whether that process still runs, so only one
  // process at a time is expected to write in a folder.
  long owner = TempOwner(name);
  return owner >= 0 && owner != static_cast<long>(::getpid());
}

}  // namespace

StorageResult AtomicFile::Write(const fs::path& target, std::string_view bytes, bool keepBackup) {
  // rename would replace a symlink or FIFO by a regular file without complaint, so such targets
  // are refused before a temp exists.
  if (StorageResult replaceable = CheckReplaceable(target); !replaceable.IsOk()) return replaceable;
  fs::path temp = TempPathFor(target, "");
  // An injected error skips the real call and takes the same failure path; the steps below follow
  // this pattern.
  int error = Inject(AtomicFileStep::Open, target);
  int fd = -1;
  if (error == 0) {
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) error = errno;
  }
  if (error != 0) return Failure(error, fmt::format("Could not create {}", temp.string()));

  // Cleanup for a failure while the temp exists. The errno value arrives as an argument, so the
  // close and unlink here cannot change what is reported.
  auto abandon = [&](int failure, const std::string& what) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    return Failure(failure, what);
  };
  error = Inject(AtomicFileStep::Write, target);
  if (error == 0) error = WriteAll(fd, bytes);
  if (error != 0) return abandon(error, fmt::format("Could not write {}", temp.string()));
  // After a failed fsync the state of the written pages is unknown, so the temp is dropped
  // rather than synced again and renamed.
  error = Inject(AtomicFileStep::Fsync, target);
  MaybeKill("fsync");
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (error != 0) return abandon(error, fmt::format("Could not flush {}", temp.string()));
  error = Inject(AtomicFileStep::Close, target);
  // close runs even when a fault was injected, so the descriptor does not leak. Setting fd to -1
  // then keeps abandon from closing a number that another thread may have been given meanwhile.
  int closing = ::close(fd);
  fd = -1;
  if (error == 0 && closing != 0) error = errno;
  if (error != 0) return abandon(error, fmt::format("Could not close {}", temp.string()));

  // This must come after the new bytes are flushed and before the rename: afterwards the target
  // name already leads to the new content and the old file could not be linked.
  if (keepBackup) {
    error = Inject(AtomicFileStep::Backup, target);
    if (error == 0) error = KeepBackup(target);
    if (error != 0) Log::Warning("[AtomicFile] Could not keep a backup of {}: {}", target.string(), std::strerror(error));
  }

  error = Inject(AtomicFileStep::Rename, target);
  MaybeKill("rename");
  if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) return abandon(error, fmt::format("Could not replace {}", target.string()));

  // The temp name no longer exists from here on, so a failure returns directly instead of going
  // through abandon.
  error = Inject(AtomicFileStep::FsyncDirectory, target);
  if (error == 0) error = SyncFolder(FolderOf(target));
  if (error != 0) return Failure(error, fmt::format("Wrote {} but could not flush its folder", target.string()));
  return StorageResult::Ok();
}

const char* AtomicFile::FileTypeName(unsigned mode) {
  // S_IFMT strips the permission bits: octal 100644 becomes 100000, which is S_IFREG.
  switch (mode & S_IFMT) {
    case S_IFREG: return "a regular file";
    case S_IFDIR: return "a directory";
    case S_IFIFO: return "a FIFO";
    case S_IFSOCK: return "a socket";
    case S_IFCHR: return "a character device";
    case S_IFBLK: return "a block device";
    case S_IFLNK: return "a symbolic link";
  }
  return "not a regular file";
}

StorageResult AtomicFile::OpenRegular(const fs::path& file, int& fd) {
  fd = -1;
  int error = Inject(AtomicFileStep::Read, file);
  if (error != 0) return Failure(error, fmt::format("Could not open {}", file.string()));
  // Without O_NONBLOCK an open of a FIFO waits for a writer forever; the type is checked on the
  // open descriptor (no race with a swap), and only a regular file goes on, in blocking mode.
  int opened = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (opened < 0) {
    error = errno;
    // A socket cannot be opened at all (ENXIO); say what is there rather than the errno text.
    struct stat info {};
    // A second look by path, only to word the message better. Folders are left out and keep the
    // kind that comes from errno.
    if (error != ENOENT && ::stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
      return StorageResult::Failure(StorageErrorKind::InvalidArgument,
                                    fmt::format("{} is {}, not a regular file", file.string(), FileTypeName(info.st_mode)));
    }
    StorageResult failed = Failure(error, fmt::format("Could not open {}", file.string()));
    // A part of the path that is a file: there is no such file to read (not a disk fault).
    if (error == ENOTDIR) failed.Kind = StorageErrorKind::NotFound;
    return failed;
  }
  struct stat info {};
  if (::fstat(opened, &info) != 0) {
    error = errno;
    ::close(opened);
    return Failure(error, fmt::format("Could not read {}", file.string()));
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(opened);
    // A folder has always been an I/O error here; the other kinds are refused outright.
    return StorageResult::Failure(S_ISDIR(info.st_mode) ? StorageErrorKind::IoError : StorageErrorKind::InvalidArgument,
                                  fmt::format("{} is {}, not a regular file", file.string(), FileTypeName(info.st_mode)));
  }
  // Only O_NONBLOCK is cleared; the other status flags stay as they were.
  int flags = ::fcntl(opened, F_GETFL);
  if (flags < 0 || ::fcntl(opened, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    error = errno;
    ::close(opened);
    return Failure(error, fmt::format("Could not read {}", file.string()));
  }
  // fd is set only after every check has passed. From here the caller owns it and must close it.
  fd = opened;
  return StorageResult::Ok();
}

StorageResult AtomicFile::CheckReplaceable(const fs::path& target) {
  // lstat looks at the link itself; stat would follow a symlink to a regular file and let it
  // through.
  struct stat info {};
  if (::lstat(target.c_str(), &info) != 0) return StorageResult::Ok();  // missing: made fresh
  if (S_ISREG(info.st_mode)) return StorageResult::Ok();
  return StorageResult::Failure(StorageErrorKind::InvalidArgument,
                                fmt::format("{} is {}, not a regular file; it is not replaced", target.string(),
                                            FileTypeName(info.st_mode)));
}

StorageValue<std::string> AtomicFile::Read(const fs::path& file, size_t maxBytes) {
  StorageValue<std::string> result;
  int fd = -1;
  result.Status = OpenRegular(file, fd);
  if (!result.IsOk()) return result;
  int error = 0;
  struct stat info {};
  ::fstat(fd, &info);
  // Rejects an oversized file before reading any of it. The check in the loop is still needed,
  // since the file can grow after this point.
  if (info.st_size > 0 && static_cast<unsigned long long>(info.st_size) > maxBytes) {
    ::close(fd);
    result.Status = StorageResult::Failure(
        StorageErrorKind::Corrupt, fmt::format("{} is {} bytes, over the limit of {}", file.string(), info.st_size, maxBytes));
    return result;
  }
  std::string bytes;
  bytes.reserve(static_cast<size_t>(info.st_size));
  char buffer[65536];
  while (true) {
    ssize_t got = ::read(fd, buffer, sizeof(buffer));
    if (got < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<size_t>(got));
    // Checked after each chunk, so at most one buffer, 65536 bytes, is held beyond the limit.
    if (bytes.size() > maxBytes) {
      ::close(fd);
      result.Status = StorageResult::Failure(StorageErrorKind::Corrupt,
                                             fmt::format("{} is over the limit of {} bytes", file.string(), maxBytes));
      return result;
    }
  }
  ::close(fd);
  if (error != 0) {
    result.Status = Failure(error, fmt::format("Could not read {}", file.string()));
    return result;
  }
  // Set only after a complete read; a failure midway leaves Value untouched rather than holding
  // part of the file.
  result.Value = std::move(bytes);
  return result;
}

StorageValue<fs::path> AtomicFile::SetAside(const fs::path& file) {
  StorageValue<fs::path> result;
  fs::path destination = FreeSetAsidePath(file);
  MaybeKill("rename");
  if (::rename(file.c_str(), destination.c_str()) != 0) {
    result.Status = Failure(errno, fmt::format("Could not move {} aside", file.string()));
    return result;
  }
  // Makes the move durable. The result is not passed on, because the file already has its new
  // name.
  SyncFolder(FolderOf(file));
  result.Value = destination;
  return result;
}

StorageValue<fs::path> AtomicFile::CopyAside(const fs::path& file) {
  StorageValue<fs::path> result;
  // Going through Read applies its default size limit and its refusal of anything but regular
  // files.
  StorageValue<std::string> bytes = Read(file);
  if (!bytes.IsOk()) {
    result.Status = bytes.Status;
    return result;
  }
  fs::path destination = FreeSetAsidePath(file);
  // The destination is a fresh name with no previous generation, so no backup is asked for.
  result.Status = Write(destination, bytes.Value, false);
  if (result.IsOk()) result.Value = destination;
  return result;
}

fs::path AtomicFile::BackupPath(const fs::path& target) {
  fs::path backup = target;
  backup += BackupSuffix;
  return backup;
}

// The prefix ties the cleanup to one target: for a.json it takes "a.json.tmp-321-7" but leaves
// "ba.json.tmp-321-7". The iterator reports through an error code instead of throwing, so a
// missing folder gives 0.
int AtomicFile::RemoveStrayTemps(const fs::path& target) {
  std::string prefix = target.filename().string() + std::string(TempMarker);
  std::error_code error;
  int removed = 0;
  for (fs::directory_iterator it(FolderOf(target), error), end; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) == 0 && IsStray(name) && AtomicFile::Unlink(it->path()) == 0) {
      ++removed;
    }
  }
  return removed;
}

int AtomicFile::RemoveStrayTempsInFolder(const fs::path& folder) {
  std::error_code error;
  int removed = 0;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (IsStray(it->path().filename().string()) && AtomicFile::Unlink(it->path()) == 0) ++removed;
  }
  return removed;
}


// Unlike IsStray, this also accepts temps of the running process.
bool AtomicFile::IsTempFileName(std::string_view name) { return TempOwner(name) >= 0; }

int AtomicFile::Unlink(const fs::path& file) {
  MaybeKill("unlink");
  return ::unlink(file.c_str()) == 0 ? 0 : errno;
}

bool AtomicFile::IsBackupFileName(std::string_view name) {
  // The size must be strictly greater, so a file named just ".bak" is not a backup.
  return name.size() > BackupSuffix.size() && name.substr(name.size() - BackupSuffix.size()) == BackupSuffix;
}

bool AtomicFile::IsSetAsideFileName(std::string_view name) {
  // Searched anywhere in the name, because the stamp and perhaps a number follow the marker.
  return name.find(SetAsideMarker) != std::string_view::npos;
}

int AtomicFile::SyncFolder(const fs::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  MaybeKill("fsync");
  // errno is read before close, which could replace it.
  int error = ::fsync(fd) != 0 ? errno : 0;
  ::close(fd);
  return error;
}

void AtomicFile::SetFaultInjector(FaultInjector newInjector) {
  // Waits for an injector call in progress, so the old function is not replaced while it runs.
  std::lock_guard lock(injectorMutex);
  injector = std::move(newInjector);
}
