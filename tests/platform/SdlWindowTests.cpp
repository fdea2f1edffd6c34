/*
 * Feeds hand-made SDL events to a window and checks what reaches the game: pointer events, the
 * back key, and pause and quit calls on components. Input is queued by HandleEvent and becomes
 * readable after Input::BeginFrame. HandleLifecycle acts at once on the test's own thread, but
 * events handed to it on another thread wait for PollEvents. Only the dummy driver test opens the
 * window.
 */
#include "runtime/Camera.h"
#include "runtime/Component.h"
#include "runtime/Input.h"
#include "runtime/PictureLibrary.h"
#include "runtime/SceneManager.h"
#include "runtime/Screen.h"
#include "runtime/Sprite.h"
#include "runtime/platform/SdlWindow.h"
#include "support/TestSupport.h"

#include <vector>

namespace {
// Reports into the fixture's members. Both pointers must be set before a pause or quit arrives, as
// neither is checked for null.
class PauseRecorder : public Component {
 public:
  std::vector<bool>* Pauses = nullptr;
  int* Quits = nullptr;
  void OnApplicationPause(bool paused) override { Pauses->push_back(paused); }
  void OnApplicationQuit() override { ++*Quits; }
};

// Passing SDL_TOUCH_MOUSEID as which imitates the mouse events SDL derives from a touch; the
// default 0 acts as an ordinary mouse.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event event{};
  event.type = type;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.which = which;
  event.button.x = x;
  event.button.y = y;
  return event;
}

// x and y run from 0 to 1 across the window, as SDL reports touches, and are not pixels.
SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID id = 1) {
  SDL_Event event{};
  event.type = type;
  event.tfinger.fingerId = id;
  event.tfinger.x = x;
  event.tfinger.y = y;
  return event;
}

SDL_Event Typed(Uint32 type) {
  SDL_Event event{};
  event.type = type;
  return event;
}

class SdlWindowTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    Screen::Reset();
    Input::Reset();
    PauseRecorder* recorder = Root().CreateChild("Recorder")->AddComponent<PauseRecorder>();
    recorder->Pauses = &_pauses;
    recorder->Quits = &_quits;
  }
  // Begins an input frame, which takes in what was fed since the last one, and returns its events.
  std::vector<PointerEvent> Frame() {
    Input::BeginFrame();
    return Input::FrameEvents();
  }
  SdlWindow _window;  // never opened: events are fed by hand
  std::vector<bool> _pauses;
  int _quits = 0;
};
}  // namespace

TEST_F(SdlWindowTest, MouseClickBecomesOnePointerPressAndRelease) {
  _window.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200));
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 110;
  motion.motion.y = 210;
  _window.HandleEvent(motion);
  _window.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 120, 220));
  auto events = Frame();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].Phase, PointerPhase::Down);
  EXPECT_EQ(events[0].ScreenPosition, Vector2(100, 200));
  EXPECT_EQ(events[1].Phase, PointerPhase::Move);
  EXPECT_EQ(events[2].Phase, PointerPhase::Up);
  EXPECT_EQ(events[2].ScreenPosition, Vector2(120, 220));
}

TEST_F(SdlWindowTest, HoveringWithoutAButtonSendsNothing) {
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  // No button went down before it, so the kind of motion that gave a Move in the click test is
  // dropped here.
  _window.HandleEvent(motion);
  EXPECT_TRUE(Frame().empty());
}

TEST_F(SdlWindowTest, ATapCountsOnceEvenWithTheMouseEventsSdlMakesUpFromIt) {
  _window.HandleEvent(Finger(SDL_FINGERDOWN, 0.5f, 0.25f));
  // The same spot as the finger: 0.5 * 720 = 360 and 0.25 * 1280 = 320.
  _window.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 360, 320, SDL_TOUCH_MOUSEID));
  _window.HandleEvent(Finger(SDL_FINGERUP, 0.5f, 0.25f));
  _window.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 360, 320, SDL_TOUCH_MOUSEID));
  auto events = Frame();
  // Four events went in, but only one press and one release may come out; otherwise a tap would
  // click twice.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].Phase, PointerPhase::Down);
  // Finger positions are shares of the window, turned into pixels.
  EXPECT_EQ(events[0].ScreenPosition, Vector2(360, 320));
  EXPECT_EQ(events[1].Phase, PointerPhase::Up);
}

TEST_F(SdlWindowTest, OnlyTheFirstFingerDrivesThePointer) {
  _window.HandleEvent(Finger(SDL_FINGERDOWN, 0.1f, 0.1f, 1));
  // Finger 2 lands while finger 1 is down, so all its events are ignored. Its release above all
  // must not end the press of finger 1.
  _window.HandleEvent(Finger(SDL_FINGERDOWN, 0.9f, 0.9f, 2));
  _window.HandleEvent(Finger(SDL_FINGERMOTION, 0.8f, 0.8f, 2));
  _window.HandleEvent(Finger(SDL_FINGERUP, 0.9f, 0.9f, 2));
  _window.HandleEvent(Finger(SDL_FINGERMOTION, 0.2f, 0.1f, 1));
  _window.HandleEvent(Finger(SDL_FINGERUP, 0.2f, 0.1f, 1));
  auto events = Frame();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].Phase, PointerPhase::Down);
  EXPECT_EQ(events[1].Phase, PointerPhase::Move);
  // This is (144, 128), from finger 1; the motion of finger 2 would have given (576, 1024).
  EXPECT_EQ(events[1].ScreenPosition, Vector2(0.2f * 720, 0.1f * 1280));
  EXPECT_EQ(events[2].Phase, PointerPhase::Up);
}

TEST_F(SdlWindowTest, EscapeAndTheBackKeyAreTheBackKeyButRepeatsAreNot) {
  for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_AC_BACK}) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    _window.HandleEvent(event);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetBackKeyDown()) << key;
    // SDL marks the key events it sends while a key is held down as repeats. Without the check,
    // holding the key would go back again and again.
    event.key.repeat = 1;
    _window.HandleEvent(event);
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetBackKeyDown()) << key;
  }
}

TEST_F(SdlWindowTest, BackgroundForegroundAndQuitReachTheComponents) {
  Step();  // components awake
  // Both events report the same change, so OnApplicationPause(true) may run only once for the
  // pair.
  EXPECT_TRUE(_window.HandleLifecycle(Typed(SDL_APP_WILLENTERBACKGROUND)));
  EXPECT_TRUE(_window.HandleLifecycle(Typed(SDL_APP_DIDENTERBACKGROUND)));
  _window.HandleEvent(Typed(SDL_APP_WILLENTERBACKGROUND));  // a second report changes nothing
  EXPECT_TRUE(_window.HandleLifecycle(Typed(SDL_APP_DIDENTERFOREGROUND)));
  EXPECT_EQ(_pauses, (std::vector<bool>{true, false}));
  // False says that the event is not a lifecycle one.
  EXPECT_FALSE(_window.HandleLifecycle(Typed(SDL_MOUSEMOTION)));
  _window.HandleEvent(Typed(SDL_QUIT));
  EXPECT_EQ(_quits, 1);
  EXPECT_TRUE(_app->IsQuitRequested());
}

TEST_F(SdlWindowTest, OpensDrawsAndClosesWithTheDummyVideoDriver) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  // A camera and one block: enough for a frame to draw through the window's hooks.
  SceneManager::Register("WindowProbe", [](Node& root) {
    PictureLibrary::AddGenerated();
    root.CreateChild("Camera")->AddComponent<Camera>()->SetOrthographicSize(4);
    root.CreateChild("Block")->AddComponent<Sprite>("block_red");
  });
  ASSERT_TRUE(SceneManager::LoadSceneNow("WindowProbe"));
  WindowOptions options;
  options.Width = 360;
  options.Height = 640;
  options.VSync = false;
  std::string error = _window.Open(options);
  // Open returns an error text, empty on success, so a machine without the driver skips the rest.
  if (!error.empty()) GTEST_SKIP() << "no video driver here: " << error;
  EXPECT_EQ(Screen::Width(), 360);
  EXPECT_EQ(Screen::Height(), 640);
  // Attach connects the window to the app, so that Step polls and draws through it. Close undoes
  // this, and the Step after it must run without the window.
  _window.Attach(*_app);
  Step(2);  // polls and draws through the hooks without failing
  _window.Close();
  EXPECT_FALSE(_window.IsOpen());
  Step(1);  // hooks are gone
  Screen::Reset();
}

TEST_F(SdlWindowTest, LifecycleEventsFromAnotherThreadWaitForThePollInOrder) {
  Step();
  SdlWindow* window = &_window;
  SDL_Thread* thread = SDL_CreateThread(
      [](void* data) {
        // SDL takes a plain function pointer, so the lambda captures nothing and receives the
        // window through data.
        auto* w = static_cast<SdlWindow*>(data);
        SDL_Event event{};
        event.type = SDL_APP_WILLENTERBACKGROUND;
        w->HandleLifecycle(event);
        event.type = SDL_APP_DIDENTERFOREGROUND;
        w->HandleLifecycle(event);
        return 0;
      },
      "lifecycle", window);
  ASSERT_NE(thread, nullptr);
  // After this wait both events have been handed over and the thread no longer uses the window.
  SDL_WaitThread(thread, nullptr);
  EXPECT_TRUE(_pauses.empty());  // nothing ran on the other thread
  // The poll delivers both on this thread, pause before resume; the other way round the game would
  // end up paused.
  _window.PollEvents();
  EXPECT_EQ(_pauses, (std::vector<bool>{true, false}));
}
