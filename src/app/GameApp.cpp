#include "app/GameApp.h"

#include "app/GameScriptCommands.h"
#include "app/GameServices.h"
#include "classic/ClassicStateDump.h"
#include "content/ContentDefinitionLoader.h"
#include "content/Level.h"
#include "runtime/App.h"
#include "runtime/Audio.h"
#include "runtime/Canvas.h"
#include "runtime/AtomicFile.h"
#include "runtime/Clock.h"
#include "runtime/DataFolderLock.h"
#include "runtime/HttpClient.h"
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
#include "runtime/platform/SdlWindow.h"
#include "samples/BoardPlayground.h"
#include "samples/PopupGallery.h"
#include "samples/SampleScene.h"
#include "services/ServiceSettings.h"
#include "ui/UiScriptCommands.h"
#include "ui/loading/LoadManager.h"
#include "ui/popups/ApplicationVersionUpdatePopup.h"
#include "runtime/HttpClient.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>

namespace {

std::string contentFolder;

// Scripts are short lists of commands; anything past this is refused before it is read.
constexpr size_t MaxScriptBytes = 1024 * 1024;

}  // namespace

int GameApp::Main(int argc, char** argv) {
  int exitCode = 0;
  std::optional<LaunchOptions> options = LaunchOptions::Parse(argc, argv, exitCode);
  if (!options) return exitCode;
  // A write past the file-size limit fails like a full disk instead of killing the game.
  std::signal(SIGXFSZ, SIG_IGN);
  contentFolder = FindContentFolder(argc > 0 ? argv[0] : nullptr, options->ContentDir);
  if (contentFolder.empty()) {
    if (!options->ContentDir.empty()) {
      Log::Error("No content pack found in --content-dir {} (it holds no {})", options->ContentDir,
                 ContentDefinitionLoader::BlocksFileName);
    } else {
      Log::Error("No content pack found beside the program or in {}; start with --content-dir DIR", TESSERA_INSTALL_DATA_DIR);
    }
    return 1;
  }
  GameApp game(std::move(*options));
  return game.Run();
}

std::string GameApp::FindContentFolder(const char* argv0, const std::string& flag) {
  namespace fs = std::filesystem;
  std::error_code error;
  std::vector<fs::path> candidates;
  if (!flag.empty()) {
    fs::path given = fs::absolute(flag, error);
    return fs::exists(given / ContentDefinitionLoader::BlocksFileName, error) ? given.lexically_normal().string() : "";
  }
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error && argv0 != nullptr) self = fs::absolute(argv0, error);
  if (!self.empty()) {
    candidates.push_back(self.parent_path() / "content");
    candidates.push_back(self.parent_path() / ".." / "share" / "tessera" / "content");
  }
  candidates.emplace_back(TESSERA_INSTALL_DATA_DIR);
  for (const fs::path& candidate : candidates) {
    if (fs::exists(candidate / ContentDefinitionLoader::BlocksFileName, error)) return candidate.lexically_normal().string();
  }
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
  if (error || !std::filesystem::is_directory(folder)) {
    Log::Error("Cannot use the data folder {}: {}", folder, error ? error.message() : "not a folder");
    return false;
  }
  // One game per data folder: two would delete each other's writes in flight.
  if (StorageResult locked = DataFolderLock::Acquire(folder); !locked.IsOk()) {
    Log::Error("Cannot start: {}", locked.Message);
    return false;
  }
  SaveFile::SetBaseFolder(folder);
  // Saves leave the frame thread from here on.
  SaveWriter::Start();
  return true;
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

void GameApp::PrepareContent() { GameServices::Create(contentFolder, _options.Locale); }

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
  // The game starts in the loading scene, which enters "Play" once the content is in; until the
  // modes have a home screen, "Play" is the board playground.
  LoadManager::Register(contentFolder);
  SceneManager::Register(LoadManager::PlaySceneName, [levelFile = _options.LevelFile](Node& root) {
    if (std::string problem = BoardPlayground::Build(root, levelFile); !problem.empty()) Log::Error("{}", problem);
  });
  PopupGallery::Register();
  return true;
}

std::string GameApp::StartSceneName() const {
  if (_options.Sample == "runtime") return SampleScene::SceneName;
  if (_options.Sample.empty()) return LoadManager::SceneName;
  if (_options.Sample == "board") return BoardPlayground::SceneName;
  if (_options.Sample == "popups") return PopupGallery::SceneName;
  return "";
}

void GameApp::RegisterScriptCommands() {
  GameScriptCommands::Register(_script, [this](const std::string& path) { return WriteScreenshot(path); });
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
  Screen::SetSize(_options.Width, _options.Height);
  _app = std::make_unique<App>();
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
  PrepareContent();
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
  return _options.Headless ? RunHeadless() : RunWindowed();
}

int GameApp::RunHeadless() {
  const double step = 1.0 / _options.StepHz;
  int code = 0;
  if (!_options.ScriptFile.empty()) {
    std::string error;
    StorageValue<std::string> text = AtomicFile::Read(_options.ScriptFile, MaxScriptBytes);
    std::vector<ScriptLine> lines;
    if (!text.IsOk()) {
      error = text.Status.Message;
    } else {
      error = _script.Parse(text.Value, lines);
    }
    if (!error.empty()) {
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
  if (!_options.ScreenshotFile.empty() && !WriteScreenshot(_options.ScreenshotFile)) return code == 0 ? 1 : code;
  return code;
}

int GameApp::RunWindowed() {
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
  ApplicationVersionUpdatePopup::OpenAddress = [](const std::string& url) {
    if (!SdlSystem::OpenUrl(url)) Log::Error("Cannot open the store page {}", HttpClient::RedactUrl(url));
  };
  // Without a sound device the game carries on silently; with one, the built-in sounds are
  // rendered on a worker thread now rather than on the frame thread at their first play.
  if (SdlAudio::Open()) SynthClips::RenderInBackground();
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  int frames = 0;
  while (!_app->IsQuitRequested() && (_options.Frames < 0 || frames < _options.Frames)) {
    auto now = Clock::now();
    // A long stall (a dragged window, a debugger) must not become one huge game step.
    double seconds = std::min(std::chrono::duration<double>(now - last).count(), 0.1);
    last = now;
    _app->Iterate(seconds);
    ++frames;
  }
  _app->NotifyQuit();
  if (!_options.ScreenshotFile.empty()) WriteScreenshot(_options.ScreenshotFile);
  SynthClips::StopBackgroundRender();
  SdlAudio::Close();
  window.Detach();
  window.Close();
  return 0;
}
