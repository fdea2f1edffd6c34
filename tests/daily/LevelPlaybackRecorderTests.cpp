// The level playback recorder: its state machine on the daily game events, the playback file,
// the replay's virtual pointer and its timing, and level names that cannot name a file.
#include "daily/DailyGameEvent.h"
#include "daily/LevelPlaybackRecorder.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/SaveFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {
// Each test gets a fresh recorder on its own node, with one frame stepped so that it is in the
// scene before any event arrives. The tests drive it through the static DailyGameEvent triggers,
// as well as by direct calls.
class LevelPlaybackRecorderTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    _recorder = Root().CreateChild("Recorder")->AddComponent<LevelPlaybackRecorder>();
    Step();
  }
  // Rounds to the nearest whole frame at 60 a second, so 3.52 s becomes 211 frames and 0.15 s
  // becomes 9.
  void StepSeconds(double seconds) { Step(static_cast<int>(seconds * 60.0 + 0.5)); }
  LevelPlaybackRecorder* _recorder = nullptr;
};

TEST_F(LevelPlaybackRecorderTest, MovesTakeATenthThreeTenthsOrUpToASecond) {
  struct Case {
    float Distance, Seconds;
  };
  // At speed 10, 5 units take 5 / 10 = 0.5 s. The 2 unit move would take 0.2 s by speed alone but
  // gets 0.3, and 50 units would take 5 s but stop at 1.
  const Case cases[] = {{0.5f, 0.1f}, {0.99f, 0.1f}, {2, 0.3f}, {2.99f, 0.3f}, {5, 0.5f}, {50, 1}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(LevelPlaybackRecorder::GetMouseMovingTime({0, 0, 0}, {c.Distance, 0, 0}, 10), c.Seconds) << c.Distance;
  }
}

TEST_F(LevelPlaybackRecorderTest, OffUntilStartedAndADiscardedRecordingWritesNothing) {
  // This start comes before StartUp, so the recorder must ignore it; the same event after StartUp
  // begins a recording.
  DailyGameEvent::Trigger(DailyGameEventType::GameStart, nullptr, "2026-12-24", true);
  EXPECT_FALSE(_recorder->IsRunning());
  _recorder->StartUp();
  DailyGameEvent::Trigger(DailyGameEventType::GameStart, nullptr, "2026-12-24", true);
  ASSERT_TRUE(_recorder->IsRecording());
  _recorder->RecordNewAction(PlaybackActionRecordType::MouseDown, {1, 2, 0});
  // A pause drops the recording: the press above is lost, no file is written, and the recorder
  // waits for the next start.
  DailyGameEvent::Trigger(DailyGameEventType::GamePause);
  EXPECT_TRUE(_recorder->IsStandingBy());
  EXPECT_FALSE(LevelPlaybackRecorder::IsPlaybackFileExist("2026-12-24"));
  LogCapture log;
  _recorder->RecordNewAction(PlaybackActionRecordType::MouseUp, {1, 2, 0});
  EXPECT_TRUE(log.Contains(LogLevel::Error, "LevelPlaybackRecorder: Is not in recording state, unable to record new actions."));
  _recorder->ShutDown();
  EXPECT_FALSE(_recorder->IsRunning());
}

TEST_F(LevelPlaybackRecorderTest, ACompletedRecordingIsSavedAndReplayedAtTheNextStart) {
  _recorder->StartUp();
  DailyGameEvent::Trigger(DailyGameEventType::GameStart, nullptr, "2026-12-24", true);
  _recorder->RecordNewAction(PlaybackActionRecordType::MouseDown, {1, 1, 0});
  _recorder->RecordNewAction(PlaybackActionRecordType::MouseUp, {3, 1, 0});
  DailyGameEvent::Trigger(DailyGameEventType::GameComplete, nullptr, "2026-12-24");
  ASSERT_TRUE(LevelPlaybackRecorder::IsPlaybackFileExist("2026-12-24"));
  EXPECT_TRUE(_recorder->IsStandingBy());

  // The same day starts again, and now that its file exists the recorder plays instead of
  // recording.
  DailyGameEvent::Trigger(DailyGameEventType::GameStart, nullptr, "2026-12-24", false);
  ASSERT_TRUE(_recorder->IsPlaying());
  EXPECT_FALSE(_recorder->IsVirtualMouseDown());
  StepSeconds(3.52);  // the start delay, then the press
  EXPECT_TRUE(_recorder->IsVirtualMouseDown());
  // Reading the press uses it up, so a caller must keep the first answer if it needs it twice in a
  // frame.
  EXPECT_FALSE(_recorder->IsVirtualMouseDown()) << "a press is taken once";
  EXPECT_NEAR(_recorder->GetVirtualMousePosition().x, 1, 0.2);
  // Nine frames into the drag from x = 1 to x = 3, the pointer should be near x = 2.
  StepSeconds(0.15);  // halfway through the drag (2 units at 6 per second: 0.3 s)
  EXPECT_NEAR(_recorder->GetVirtualMousePosition().x, 2, 0.25);
  EXPECT_TRUE(_recorder->IsPlaying());
  StepSeconds(0.4);  // the rest of the drag and the 0.2 s release end the replay
  EXPECT_TRUE(_recorder->IsStandingBy());
  // Once the replay ends the pointer is parked off the screen, so it no longer rests on the last
  // release position.
  EXPECT_FLOAT_EQ(_recorder->GetVirtualMousePosition().x, LevelPlaybackRecorder::OutOfScreen.x);
}

TEST_F(LevelPlaybackRecorderTest, AReleaseWithoutAPressIsSkippedAndUnsafeNamesAreRefused) {
  Playback playback;
  playback.LevelName = "2026-12-20";
  playback.Actions = {{PlaybackActionRecordType::MouseUp, {1, 1, 0}}};
  // Writing the file directly under the recorder's own key and name gives a replay that starts
  // with a release, without going through a recording.
  ASSERT_TRUE(SaveFile::Save(LevelPlaybackRecorder::PlaybackKey, playback, LevelPlaybackRecorder::PlaybackFileName("2026-12-20")).IsOk());
  _recorder->StartUp();
  LogCapture log;
  _recorder->StartPlaying("2026-12-20");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "LevelPlaybackRecorder: No previous mouse down action detected, skipping this action."));
  // A refused name becomes an empty file name, which callers must treat as no file; the existence
  // check below answers false for such a name.
  EXPECT_EQ(LevelPlaybackRecorder::PlaybackFileName("../escape"), "");
  EXPECT_EQ(LevelPlaybackRecorder::PlaybackFileName("a/b"), "");
  EXPECT_EQ(LevelPlaybackRecorder::PlaybackFileName("2026-12-24"), "Playback/2026-12-24_playback");
  EXPECT_FALSE(LevelPlaybackRecorder::IsPlaybackFileExist("../SaveFile"));
}
}  // namespace
