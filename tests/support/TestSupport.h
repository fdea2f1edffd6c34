// Helpers shared by the test programs: a temporary folder that cleans itself up and a fixture
// that gives each test a fresh frame loop (App), empty bus, scenes and clocks.
#pragma once

#include "runtime/App.h"
#include "runtime/Clock.h"
#include "runtime/Node.h"
#include "runtime/SceneManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return _path; }
  std::string String() const { return _path.string(); }

 private:
  std::filesystem::path _path;
};

// Each test gets its own App (with the tweens stepped in its frame loop, as in the game) and its own
// empty data folder (save files and preferences), removed when the test ends, and the clock goes
// back to the system clock after it; Step() runs frames of a fixed length.
class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  void Step(int frames = 1, double seconds = 1.0 / 60.0);
  Node& Root() { return SceneManager::ActiveRoot(); }

  std::unique_ptr<App> _app;
  std::unique_ptr<TempDir> _dataFolder;
};

// A local moment from calendar fields; the fields must name a real moment.
DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// Reads a whole file into a string ("" when missing).
std::string ReadFileText(const std::filesystem::path& path);
void WriteFileText(const std::filesystem::path& path, const std::string& text);
