#include "support/TestSupport.h"

#include "runtime/Log.h"
#include "runtime/SaveFile.h"
#include "runtime/TweenManager.h"

#include <fstream>
#include <random>
#include <sstream>

TempDir::TempDir() {
  std::random_device device;
  std::mt19937_64 random(device());
  _path = std::filesystem::temp_directory_path() / ("tessera-test-" + std::to_string(random()));
  std::filesystem::create_directories(_path);
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::permissions(_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(_path, ignored);
}

void RuntimeTest::SetUp() {
  // Nothing a test saves may land in the working folder or leak into the next test. A test that
  // restarts the App (TearDown then SetUp) keeps whatever data folder it was using.
  if (!_dataFolder) {
    _dataFolder = std::make_unique<TempDir>();
    SaveFile::SetBaseFolder(_dataFolder->Path());
  }
  _app = std::make_unique<App>();
  // Tweens step in the frame loop as they do in the game (the engine animates with them).
  TweenManager::Install(*_app);
}

void RuntimeTest::TearDown() {
  TweenManager::Reset();
  _app.reset();
  Clock::Reset();
}

DateTime At(int year, int month, int day, int hour, int minute, int second) {
  auto moment = Clock::FromFields(year, month, day, hour, minute, second);
  EXPECT_TRUE(moment.has_value()) << year << "-" << month << "-" << day;
  return moment.value_or(DateTime{});
}

void RuntimeTest::Step(int frames, double seconds) {
  for (int i = 0; i < frames; ++i) _app->Iterate(seconds);
}

std::string ReadFileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFileText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}
