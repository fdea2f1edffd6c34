// Only regular files are read or replaced, without ever waiting on a FIFO or device, and the
// refusal names what was found; one process at a time owns a data folder and cleans its strays.
#include "runtime/AtomicFile.h"
#include "runtime/DataFolderLock.h"
#include "runtime/HttpClient.h"
#include "runtime/PreferenceStore.h"
#include "runtime/SaveFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Special {
  const char* Name;
  const char* Found;  // the words of the message
  std::function<void(const fs::path&)> Make;
};

std::vector<Special> SpecialFiles() {
  return {
      {"FIFO", "is a FIFO", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
      {"socket", "is a socket",
       [](const fs::path& path) {
         int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
         ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
         ::close(fd);
       }},
      {"symlink to a device", "is a symbolic link", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); }},
  };
}

// Runs `work` on a thread and answers whether it finished within a few seconds (a call stuck on
// a FIFO fails here first; ctest's time-out ends the program after).
template <typename F> bool FinishesQuickly(F work) {
  static std::vector<std::future<void>> stuck;
  auto done = std::async(std::launch::async, std::move(work));
  if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return true;
  stuck.push_back(std::move(done));
  return false;
}

}  // namespace

TEST(StorageFileTypes, ReadsRefuseWhatIsNotARegularFileWithoutWaiting) {
  for (const Special& special : SpecialFiles()) {
    SCOPED_TRACE(special.Name);
    TempDir dir;
    fs::path path = dir.Path() / "thing";
    special.Make(path);
    // Reading through the link of "symlink to a device" goes to /dev/zero: a character device.
    StorageValue<std::string> read;
    ASSERT_TRUE(FinishesQuickly([&] { read = AtomicFile::Read(path); }));
    EXPECT_EQ(read.Status.Kind, StorageErrorKind::InvalidArgument);
    std::string expected = std::string(special.Name) == "symlink to a device" ? "is a character device" : special.Found;
    EXPECT_NE(read.Status.Message.find(expected), std::string::npos) << read.Status.Message;
    // Replacing refuses too, and leaves the thing where it was.
    StorageResult written = AtomicFile::Write(path, "{}");
    EXPECT_EQ(written.Kind, StorageErrorKind::InvalidArgument);
    EXPECT_NE(written.Message.find(special.Found), std::string::npos) << written.Message;
    EXPECT_TRUE(fs::symlink_status(path).type() != fs::file_type::regular);
  }
}

TEST(StorageFileTypes, SaveFilesAndPreferencesOverAFifoAreRefusedAndKept) {
  TempDir dir;
  fs::path previous = SaveFile::BaseFolder();
  SaveFile::SetBaseFolder(dir.Path());
  ASSERT_EQ(::mkfifo((dir.Path() / "SaveFile.sav").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo((dir.Path() / "preferences.json").c_str(), 0644), 0);
  PreferenceStore::Reload();
  StorageResult saved, preference;
  ASSERT_TRUE(FinishesQuickly([&] {
    saved = SaveFile::Save("Key", 1);
    preference = PreferenceStore::SetInt("Key", 1);
  }));
  EXPECT_EQ(saved.Kind, StorageErrorKind::InvalidArgument);
  EXPECT_NE(saved.Message.find("is a FIFO"), std::string::npos) << saved.Message;
  EXPECT_EQ(StorageErrorMessage(saved).rfind("Refused. ", 0), 0u);
  EXPECT_NE(preference.Message.find("is a FIFO"), std::string::npos) << preference.Message;
  EXPECT_EQ(fs::status(dir.Path() / "SaveFile.sav").type(), fs::file_type::fifo);
  EXPECT_EQ(fs::status(dir.Path() / "preferences.json").type(), fs::file_type::fifo);
  SaveFile::SetBaseFolder(previous);
  PreferenceStore::Reload();
}

TEST(StorageFileTypes, FileAddressOfAFifoIsRefusedWithoutWaiting) {
  TempDir dir;
  fs::path fifo = dir.Path() / "config.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  HttpResponse response;
  HttpRequest request;
  request.Url = "file://" + fifo.string();
  ASSERT_TRUE(FinishesQuickly([&] { response = HttpClient::Perform(request); }));
  EXPECT_FALSE(response.IsOk());
  EXPECT_NE(response.ErrorMessage.find("is a FIFO"), std::string::npos) << response.ErrorMessage;
}

TEST(StorageErrorMessages, ADamagedFileIsNotReportedAsAFullDisk) {
  StorageResult corrupt = StorageResult::Failure(StorageErrorKind::Corrupt, "x.sav is not JSON");
  EXPECT_EQ(StorageErrorMessage(corrupt), "Damaged file. x.sav is not JSON");
}

TEST(DataFolderLockTests, ASecondProcessIsRefusedAndLeavesTheOwnersTempsAlone) {
  TempDir dir;
  ASSERT_TRUE(DataFolderLock::Acquire(dir.Path()).IsOk());
  ASSERT_TRUE(DataFolderLock::Acquire(dir.Path()).IsOk()) << "taking it again in the same process is fine";
  // A temp of a write in flight in this process, as another process would see it.
  fs::path temp = dir.Path() / ("SaveFile.sav.tmp-" + std::to_string(::getpid()) + "-7");
  WriteFileText(temp, "{}");

  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child is another process: it must not get the lock nor delete the owner's temp. The
    // inherited descriptor shares the owner's lock, so it is dropped first (the owner keeps its own).
    DataFolderLock::Release();
    StorageResult locked = DataFolderLock::Acquire(dir.Path());
    bool refused = !locked.IsOk() && locked.Message.find("another game is running") != std::string::npos;
    bool mayClean = DataFolderLock::MayCleanStrays(dir.Path());
    int removed = mayClean ? AtomicFile::RemoveStrayTempsInFolder(dir.Path()) : 0;
    ::_exit(refused && !mayClean && removed == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(fs::exists(temp));

  // Once the owner lets go, another process may take the folder.
  DataFolderLock::Release();
  child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(DataFolderLock::Acquire(dir.Path()).IsOk() ? 0 : 1);
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
