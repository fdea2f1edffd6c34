#include "app/GameApp.h"

#include "app/DailyCompletionSource.h"
#include "app/DailyScriptCommands.h"
#include "app/ReplayScriptCommands.h"
#include "app/GameScriptCommands.h"
#include "app/GameServices.h"
#include "app/PlayScene.h"
#include "app/QuitSignals.h"
#include "app/SavingOffNotice.h"
#include "classic/ClassicGameCode.h"
#include "classic/ClassicReplay.h"
#include "classic/ClassicGameManager.h"
#include "classic/ClassicStateDump.h"
#include "daily/DailyGameManager.h"
#include "daily/DailyReplay.h"
#include "daily/DailyGameScreen.h"
#include "content/ContentDefinitionLoader.h"
#include "content/LocalizationManager.h"
#include "content/Level.h"
#include "runtime/App.h"
#include "runtime/Audio.h"
#include "runtime/Canvas.h"
#include "runtime/AtomicFile.h"
#include "runtime/Clock.h"
#include "runtime/DataFolderLock.h"
#include "runtime/FrameLimiter.h"
#include "runtime/FrameStats.h"
#include "runtime/Log.h"
#include "runtime/Random.h"
#include "runtime/SaveFile.h"
#include "runtime/SaveWriter.h"
#include "runtime/SceneManager.h"
#include "runtime/Screen.h"
#include "runtime/StateDump.h"
#include "runtime/SynthClips.h"
#include "runtime/TweenManager.h"
#include "runtime/platform/SdlAudio.h"
#include "runtime/platform/SdlScreenshot.h"
#include "runtime/platform/SdlSystem.h"
#include "runtime/platform/SdlUrlOpener.h"
#include "runtime/platform/SdlWindow.h"
#include "samples/BoardPlayground.h"
#include "samples/PopupGallery.h"
#include "samples/SampleScene.h"
#include "services/ServiceSettings.h"
#include "ui/UiScriptCommands.h"
#include "ui/loading/LoadManager.h"

#include <fmt/ranges.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::string contentFolder;

// Scripts are short lists of commands; anything past this is refused before it is read.
constexpr size_t MaxScriptBytes = 1024 * 1024;

// Answers "" when a file can be made in `folder`, else why not. Creating the folder is not
// enough: a read-only mount or a folder of another user lets it exist but not be written.
std::string WriteProblem(const std::filesystem::path& folder) {
  const std::filesystem::path probe = folder / fmt::format(".write-check-{}", ::getpid());
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return std::strerror(errno);
  const bool written = ::write(fd, "x", 1) == 1;
  const int error = errno;
  ::close(fd);
  ::unlink(probe.c_str());
  return written ? "" : std::strerror(error);
}

// Exit status of a run that a signal ended, as shells report it.
int SignalExitCode(int signal) { return 128 + signal; }

}  // namespace

int GameApp::Main(int argc, char** argv) {
  int exitCode = 0;
  std::optional<LaunchOptions> options = LaunchOptions::Parse(argc, argv, exitCode);
  if (!options) return exitCode;
  if (!options->ReplayFile.empty()) return ReplayFinishedGame(options->ReplayFile);
  // A write past the file-size limit fails like a full disk instead of killing the game.
  std::signal(SIGXFSZ, SIG_IGN);
  if (!options->ContentDir.empty()) {
    // A folder given by hand is checked by start-up, which names what is wrong with it.
    contentFolder = options->ContentDir;
  } else {
    const std::vector<std::string> candidates = ContentFolderCandidates(argc > 0 ? argv[0] : nullptr);
    contentFolder = FindContentFolder(candidates);
    if (contentFolder.empty()) {
      Log::Error("No content pack found (looked in {}); start with --content-dir DIR", fmt::join(candidates, ", "));
      return 1;
    }
  }
  GameApp game(std::move(*options));
  return game.Run();
}

int GameApp::ReplayFinishedGame(const std::string& file) {
  // A daily game names its mode; a classic one has no such field. A file that cannot be read
  // is left to the classic replay, which says why.
  StorageValue<std::string> text = AtomicFile::Read(file, DailyReplay::MaxFileBytes);
  if (text.IsOk()) {
    const nlohmann::json peek = nlohmann::json::parse(text.Value, nullptr, false);
    if (peek.is_object() && peek.contains("Mode")) {
      const DailyReplay::Result daily = DailyReplay::RunFile(file);
      if (!daily.IsOk()) {
        Log::Error("--replay {}: {}", file, daily.Error);
        return 1;
      }
      std::string targets;
      for (const LevelTargetInfo& target : daily.Final.Targets) {
        targets += fmt::format("{}{}/{}", targets.empty() ? "" : ",", target.AmountCompleted, target.AmountRequire);
      }
      fmt::print("score {} lines {} placements {} day {} {} targets {}\n", daily.Final.Score, daily.Final.Lines,
                 daily.Final.Placements, peek.value("Day", std::string()), daily.Final.Completed ? "won" : "failed", targets);
      std::fflush(stdout);
      return 0;
    }
  }
  const ClassicReplay::Result result = ClassicReplay::RunFile(file);
  if (!result.IsOk()) {
    Log::Error("--replay {}: {}", file, result.Error);
    return 1;
  }
  fmt::print("score {} lines {} placements {}\n", result.Final.Score, result.Final.Lines, result.Final.Placements);
  std::fflush(stdout);
  return 0;
}

std::vector<std::string> GameApp::ContentFolderCandidates(const char* argv0) {
  namespace fs = std::filesystem;
  std::error_code error;
  std::vector<fs::path> candidates;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error && argv0 != nullptr) self = fs::absolute(argv0, error);
  if (!self.empty()) {
    candidates.push_back(self.parent_path() / "content");
    candidates.push_back(self.parent_path() / ".." / "share" / "tessera" / "content");
  }
  candidates.emplace_back(TESSERA_INSTALL_DATA_DIR);
  // The source tree only serves a program that still sits in its build tree: a copied or
  // installed program must not depend on where it was built.
  const fs::path build = fs::path(TESSERA_BUILD_DIR).lexically_normal();
  const fs::path relative = self.lexically_normal().lexically_relative(build);
  if (!self.empty() && !relative.empty() && *relative.begin() != "..") candidates.emplace_back(TESSERA_SOURCE_CONTENT_DIR);
  std::vector<std::string> names;
  for (const fs::path& candidate : candidates) {
    std::string name = candidate.lexically_normal().string();
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
  }
  return names;
}

std::string GameApp::FindContentFolder(const std::vector<std::string>& candidates) {
  std::error_code error;
  for (const std::string& candidate : candidates) {
    if (std::filesystem::is_regular_file(std::filesystem::path(candidate) / ContentDefinitionLoader::BlocksFileName, error)) return candidate;
  }
  return "";
}

std::string GameApp::ContentProblem(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (!fs::exists(folder, error)) return "it does not exist";
  if (!fs::is_directory(folder, error)) return "it is not a folder";
  fs::directory_iterator listing(folder, error);
  if (error) return "it cannot be read (" + error.message() + ")";
  for (std::string_view name : {ContentDefinitionLoader::BlocksFileName, ContentDefinitionLoader::PiecesFileName}) {
    if (!fs::is_regular_file(fs::path(folder) / name, error)) return "it has no " + std::string(name);
  }
  if (!fs::is_directory(fs::path(folder) / "strings", error)) return "it has no strings folder";
  return "";
}

GameApp::GameApp(LaunchOptions options) : _options(std::move(options)) {}

GameApp::~GameApp() {
  _app.reset();
  // A run that ended before its first frame still holds the start-up saves; Stop writes them.
  if (_startSavesHeld) SaveWriter::Release();
  SaveWriter::Stop();
  SdlScreenshot::Shutdown();
}

bool GameApp::PrepareStorage() {
  std::string folder = _options.DataDir.empty() ? SdlSystem::DefaultDataFolder() : _options.DataDir;
  if (folder.empty()) {
    Log::Error("No data folder: the platform gave none; start with --data-dir DIR");
    return false;
  }
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::string problem;
  if (error) {
    problem = error.message();
  } else if (!std::filesystem::is_directory(folder, error)) {
    problem = "it is not a folder";
  } else {
    problem = WriteProblem(folder);
  }
  // One game per data folder: two would delete each other's writes in flight. A folder that
  // cannot be written gets no writes at all, so it needs no lock.
  if (StorageResult locked = problem.empty() ? DataFolderLock::Acquire(folder) : StorageResult::Ok(); !locked.IsOk()) {
    Log::Error("Cannot start: {}", locked.Message);
    return false;
  }
  SaveFile::SetBaseFolder(folder);
  if (!problem.empty()) {
    // Said once, here; the game plays on, and storage refuses writes quietly from now on.
    Log::Error("The data folder {} cannot be written ({}): the game goes on, but nothing is saved this run", folder,
               problem);
    SaveFile::SetSavingEnabled(false);
  }
  // Saves leave the frame thread from here on.
  SaveWriter::Start();
  return true;
}

void GameApp::FlushSaves() {
  if (SaveFile::IsSavingEnabled()) SaveWriter::Flush(SaveWriter::DefaultFlushTimeout, "quit");
}

void GameApp::PrepareClockAndRandom() {
  if (_options.Seed) Random::Seed(*_options.Seed);
  if (!_options.Now.empty()) {
    if (auto moment = Clock::ParseMoment(_options.Now)) {
      Clock::Set(*moment);
    } else {
      Log::Error("--now: '{}' is not a real moment; the system clock is used", _options.Now);
    }
  }
}

bool GameApp::PrepareContent() {
  if (std::string problem = ContentProblem(contentFolder); !problem.empty()) {
    Log::Error("The game's content folder {} cannot be used: {} (start with --content-dir DIR)", contentFolder, problem);
    return false;
  }
  if (GameServices::Create(contentFolder, _options.Locale) == nullptr) {
    Log::Error("The game's content in {} cannot be loaded (see above); reinstall the game or start with --content-dir DIR",
               contentFolder);
    return false;
  }
  const std::string& asked = _options.Locale;
  if (!asked.empty() && !LocalizationManager::IsKnownLanguageCode(asked)) {
    Log::Warning("--locale {}: the game has no such language; it shows {}. Available: {}", asked,
                 LocalizationManager::SelectedLocale(), fmt::join(LocalizationManager::AvailableLocales(), ", "));
  }
  return true;
}

bool GameApp::PrepareGameCode() {
  if (_options.GameCode.empty()) return true;
  ClassicGameCode code;
  // The content version is known once the loading scene has run, so the game's start checks it.
  ClassicGameCode::ParseResult read = ClassicGameCode::Read(_options.GameCode, code);
  if (!read.IsOk()) {
    // The message is the player's own (in the chosen language); the typed text is not echoed.
    Log::Error("--game-code: {}", ClassicGameCode::Message(read, ""));
    return false;
  }
  ClassicGameManager::SetCodeForNextStart(code);
  return true;
}

bool GameApp::PrepareSettings() {
  ServiceSettings settings;
  // Load and ApplyOverride log each problem themselves, once, with secrets redacted.
  if (!_options.SettingsFile.empty()) settings = ServiceSettings::Load(_options.SettingsFile);
  for (const std::string& assignment : _options.SettingOverrides) {
    if (!settings.ApplyOverride(assignment)) return false;
  }
  ServiceSettings::SetCurrent(std::move(settings));
  return true;
}

bool GameApp::RegisterScenes() {
  SampleScene::Register();
  if (!_options.LevelFile.empty()) {
    // Refuse a bad level before anything starts, naming what is wrong.
    Level level;
    if (std::string problem = BoardPlayground::LoadLevelFile(_options.LevelFile, level); !problem.empty()) {
      Log::Error("--level {}: {}", _options.LevelFile, problem);
      return false;
    }
  }
  BoardPlayground::Register(_options.LevelFile);
  // The game starts in the loading scene, which enters "Play" (the first screen) once the content is in.
  LoadManager::Register(contentFolder, [this] { return FirstScreenName(); });
  PopupGallery::Register(contentFolder);
  PlayScene::Register();
  DailyGameScreen::Register([this] { return _options.DailyDay; });
  DailyGameScreen::SetHomeScene(PlayScene::SceneName);
  DailyCompletionSource::Install();
  return true;
}

std::string GameApp::FirstScreenName() const {
  // --daily opens the daily challenge's own scene; otherwise "Play": the classic game with the
  // menu and the consent screen.
  if (_options.Daily) return DailyGameScreen::SceneName;
  return PlayScene::SceneName;
}

std::string GameApp::StartSceneName() const {
  if (_options.Sample == "runtime") return SampleScene::SceneName;
  if (_options.Sample == "board") return BoardPlayground::SceneName;
  // The game opens in the loading scene, which hands over to FirstScreenName().
  if (_options.Sample.empty()) return LoadManager::SceneName;
  if (_options.Sample == "popups") return PopupGallery::SceneName;
  return "";
}

void GameApp::RegisterScriptCommands() {
  GameScriptCommands::Register(_script, [this](const std::string& path) { return WriteScreenshot(path); });
  DailyScriptCommands::Register(_script);
  ReplayScriptCommands::Register(_script);
}

bool GameApp::WriteScreenshot(const std::string& path) {
  std::string error = SdlScreenshot::Capture(path);
  if (!error.empty()) {
    Log::Error("Screenshot {} failed: {}", path, error);
    return false;
  }
  return true;
}

int GameApp::Run() {
  if (!_options.Headless) {
    // A window nobody can see would run for ever: say so and how to run without one.
    if (std::string reason = SdlWindow::NoDisplayReason(); !reason.empty()) {
      Log::Error("No display found ({}): run headless with --headless --screenshot FILE, or under a virtual "
                 "display such as xvfb-run",
                 reason);
      return 1;
    }
  }
  SdlSystem::LeaveSignalsToTheGame();
  QuitSignals::Install();
  Screen::SetSize(_options.Width, _options.Height);
  _app = std::make_unique<App>();
  _app->AddHook(FrameStage::Input, [this] {
    if (QuitSignals::Received() != 0) _app->NotifyQuit();
  });
  TweenManager::Install(*_app);
  if (!PrepareSettings()) return 2;
  if (!PrepareStorage()) return 1;
  PrepareClockAndRandom();
  // The first start makes several records per file; held until the first frame has run, each
  // file is written once.
  SaveWriter::Hold();
  _app->AddHook(FrameStage::EndOfFrame, [this] {
    if (_startSavesHeld) SaveWriter::Release();
    _startSavesHeld = false;
  });
  _startSavesHeld = true;
  if (!PrepareContent()) return 1;
  if (!PrepareGameCode()) return 2;
  Canvas::RegisterStateSection();
  UiScriptCommands::RegisterStateSections();
  ClassicStateDump::Register();
  StateDump::AddSection("audio", [] { return Audio::DescribeState(); });
  if (!RegisterScenes()) return 2;
  RegisterScriptCommands();
  const std::string scene = StartSceneName();
  if (scene.empty()) {
    Log::Error("--sample {}: no such sample; try runtime, board or popups", _options.Sample);
    return 2;
  }
  if (!SceneManager::LoadSceneNow(scene)) return 1;
  if (!SaveFile::IsSavingEnabled()) SavingOffNotice::Show();
  int code = _options.Headless ? RunHeadless() : RunWindowed();
  if (int signal = QuitSignals::Received(); signal != 0 && code == 0) code = SignalExitCode(signal);
  return code;
}

std::string GameApp::ReadScript(std::vector<ScriptLine>& lines) {
  StorageValue<std::string> text = AtomicFile::Read(_options.ScriptFile, MaxScriptBytes);
  if (!text.IsOk()) return text.Status.Message;
  return _script.Parse(text.Value, lines);
}

int GameApp::RunHeadless() {
  const double step = 1.0 / _options.StepHz;
  int code = 0;
  if (!_options.ScriptFile.empty()) {
    std::vector<ScriptLine> lines;
    if (std::string error = ReadScript(lines); !error.empty()) {
      Log::Error("Script {}: {}", _options.ScriptFile, error);
      return 2;
    }
    ScriptContext context(*_app, step, [](Vector2 reference) { return Canvas::ReferenceToScreen(reference); });
    code = _script.Run(lines, context);
  } else {
    int frames = _options.Frames < 0 ? 1 : _options.Frames;
    for (int i = 0; i < frames && !_app->IsQuitRequested(); ++i) _app->Iterate(step);
  }
  _app->NotifyQuit();
  FlushSaves();
  if (!_options.ScreenshotFile.empty() && !WriteScreenshot(_options.ScreenshotFile)) return code == 0 ? 1 : code;
  return code;
}

int GameApp::RunWindowed() {
  std::vector<ScriptLine> lines;
  if (!_options.ScriptFile.empty()) {
    if (std::string error = ReadScript(lines); !error.empty()) {
      Log::Error("Script {}: {}", _options.ScriptFile, error);
      return 2;
    }
  }
  SdlWindow window;
  WindowOptions windowOptions;
  windowOptions.Width = _options.Width;
  windowOptions.Height = _options.Height;
  windowOptions.Fullscreen = _options.Fullscreen;
  if (std::string error = window.Open(windowOptions); !error.empty()) {
    Log::Error("Cannot open the window: {} (try --headless)", error);
    return 1;
  }
  window.Attach(*_app);
  // Links (store page, privacy documents) open in the system browser; headless runs open none.
  SdlUrlOpener::Install();
  // Without a sound device the game carries on silently; with one, the built-in sounds are
  // rendered on a worker thread now rather than on the frame thread at their first play.
  if (!_options.NoSound && SdlAudio::Open()) SynthClips::RenderInBackground();
  // Presenting may not wait for the display (software renderers, some drivers): the limiter
  // then keeps the loop at the display's rate instead of spinning. With vsync it rarely waits.
  FrameLimiter limiter(window.RefreshRate());
  FrameStats stats(limiter.Hz());
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  int frames = 0;
  auto frame = [&] {
    auto start = Clock::now();
    // A long stall (a dragged window, a debugger) must not become one huge game step.
    double seconds = std::min(std::chrono::duration<double>(start - last).count(), 0.1);
    _app->Iterate(frames == 0 ? 1.0 / limiter.Hz() : seconds);
    auto drawn = Clock::now();
    stats.Add(std::chrono::duration<double>(drawn - start).count(), frames == 0 ? 0.0 : seconds,
              window.LastPresentSeconds());
    last = start;
    ++frames;
    limiter.Wait();
  };
  int code = 0;
  if (!lines.empty()) {
    ScriptContext context(*_app, 1.0 / limiter.Hz(), [](Vector2 reference) { return Canvas::ReferenceToScreen(reference); });
    context.SetFrameRunner(frame);
    code = _script.Run(lines, context);
  } else {
    while (!_app->IsQuitRequested() && (_options.Frames < 0 || frames < _options.Frames)) frame();
  }
  _app->NotifyQuit();
  FlushSaves();
  if (!_options.FrameStatsFile.empty()) {
    StorageResult written = AtomicFile::Write(_options.FrameStatsFile, stats.Summary().dump(2) + "\n", false);
    if (!written.IsOk()) Log::Error("Cannot write the frame times to {}: {}", _options.FrameStatsFile, written.Message);
  }
  if (!_options.ScreenshotFile.empty()) WriteScreenshot(_options.ScreenshotFile);
  SynthClips::StopBackgroundRender();
  SdlAudio::Close();
  window.Detach();
  window.Close();
  return code;
}
