/*
 * Drives a small state machine that records a day's pointer actions and plays them back. Daily
 * game events steer it: a start replays the level if a playback file exists and records otherwise,
 * while completion saves a recording and a pause or interruption ends either activity. Playback is
 * laid out in advance as one sequence of waits, tweens and callbacks, which moves the pointer and
 * queues presses and releases for the virtual mouse queries to take. StartUp must come first,
 * since recording and playing begin only from StandBy, and both stop methods lead back there.
 */
#include "daily/LevelPlaybackRecorder.h"

#include "daily/DailyGameEvent.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/SaveFile.h"
#include "runtime/Sprite.h"
#include "runtime/Tween.h"

#include <fmt/format.h>

#include <memory>

// The return after the switch catches numbers outside the enum, which a cast integer can hold.
std::string_view PlaybackActionRecordTypeName(PlaybackActionRecordType type) {
  switch (type) {
    case PlaybackActionRecordType::None: return "None";
    case PlaybackActionRecordType::MouseDown: return "MouseDown";
    case PlaybackActionRecordType::MouseUp: return "MouseUp";
  }
  return "Unknown";
}

namespace {
Vector3 ToVector(const std::array<float, 3>& p) { return {p[0], p[1], p[2]}; }
std::string Describe(Vector3 v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); }
// Compares against explicit ASCII ranges, so the locale has no say and dots, slashes, spaces and
// accented letters all fail. An empty name or one over 64 characters fails too.
bool IsPlainName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!plain) return false;
  }
  return true;
}
}  // namespace

// An empty result means refusal, so callers test for it before touching storage. For example,
// "level_7" gives "Playback/level_7_playback", while "../level" gives "".
std::string LevelPlaybackRecorder::PlaybackFileName(const std::string& levelName) {
  if (!IsPlainName(levelName)) return "";
  return std::string(PlaybackFolder) + "/" + levelName + "_playback";
}

bool LevelPlaybackRecorder::IsPlaybackFileExist(const std::string& levelName) {
  const std::string file = PlaybackFileName(levelName);
  return !file.empty() && SaveFile::FileExists(file);
}

float LevelPlaybackRecorder::GetMouseMovingTime(Vector3 start, Vector3 end, float speed) {
  const float t = speed > 0 ? (end - start).Length() / speed : 1.0f;
  if (t < 0.1f) return 0.1f;
  if (t < 0.3f) return 0.3f;
  return std::min(t, 1.0f);
}

void LevelPlaybackRecorder::Awake() {
  if (!SaveFile::DirectoryExists(PlaybackFolder)) {
    StorageResult made = SaveFile::CreateDirectory(PlaybackFolder);
    if (!made.IsOk()) Log::Error("LevelPlaybackRecorder: {}", made.Message);
  }
}

void LevelPlaybackRecorder::OnEnable() {
  _subscription = EventBus::Subscribe<DailyGameEvent>([this](const DailyGameEvent& event) { OnDailyGameEvent(event); });
}

// Only the event subscription ends here; the status and a running sequence stay as they are.
void LevelPlaybackRecorder::OnDisable() { _subscription.Unsubscribe(); }

void LevelPlaybackRecorder::OnDestroy() {
  // The sequence's callbacks capture this, so it must not run on once the component is gone.
  _sequence.Kill(false);
  _subscription.Unsubscribe();
}

// Clears the data but not the status, which each caller sets itself.
void LevelPlaybackRecorder::ResetState() {
  _playback = Playback();
  _playbackActionQueue.clear();
  _playbackActionMousePosition = OutOfScreen;
}

void LevelPlaybackRecorder::StartUp() {
  if (_status != PlaybackRecorderStatus::ShutDown) {
    Log::Warning("LevelPlaybackRecorder: Is already in the start up state, no need to repeat the operation.");
    return;
  }
  ResetState();
  _status = PlaybackRecorderStatus::StandBy;
  Log::Info("LevelPlaybackRecorder: Start up!");
}

void LevelPlaybackRecorder::ShutDown() {
  switch (_status) {
    case PlaybackRecorderStatus::ShutDown:
      Log::Warning("LevelPlaybackRecorder: Is already in the shutdown state, no need to repeat the operation.");
      return;
    case PlaybackRecorderStatus::Record:
      Log::Warning("LevelPlaybackRecorder: Is recording, recording will be forcibly terminated.");
      StopRecording(false);
      return;
    case PlaybackRecorderStatus::Play:
      Log::Warning("LevelPlaybackRecorder: Is playing, playing will be forcibly terminated.");
      StopPlaying(false);
      return;
    case PlaybackRecorderStatus::StandBy:
      ResetState();
      _status = PlaybackRecorderStatus::ShutDown;
      Log::Info("LevelPlaybackRecorder: Shut down!");
      return;
  }
}

// The name is not checked here: one that cannot name a file still records, and is refused only
// when StopRecording tries to save.
void LevelPlaybackRecorder::StartRecording(const std::string& levelName) {
  if (_status != PlaybackRecorderStatus::StandBy) {
    Log::Error("LevelPlaybackRecorder: Is busy, not ready to start recording.");
    return;
  }
  Log::Info("LevelPlaybackRecorder: Start recording {}.", levelName);
  _status = PlaybackRecorderStatus::Record;
  // Starts from an empty record, so no actions of an earlier level end up in this one.
  _playback = Playback();
  _playback.LevelName = levelName;
}

void LevelPlaybackRecorder::RecordNewAction(PlaybackActionRecordType actionType, Vector3 position) {
  if (_status != PlaybackRecorderStatus::Record) {
    Log::Error("LevelPlaybackRecorder: Is not in recording state, unable to record new actions.");
    return;
  }
  _playback.Actions.push_back({actionType, {position.x, position.y, position.z}});
  Log::Info("LevelPlaybackRecorder: New {0} action recorded at {1}.", PlaybackActionRecordTypeName(actionType),
            Describe(position));
}

void LevelPlaybackRecorder::StopRecording(bool recordSuccess) {
  if (_status != PlaybackRecorderStatus::Record) {
    Log::Error("LevelPlaybackRecorder: Is not in recording state, unable to stop recording.");
    return;
  }
  if (recordSuccess) {
    const std::string file = PlaybackFileName(_playback.LevelName);
    if (file.empty()) {
      Log::Error("LevelPlaybackRecorder: The level name \"{}\" cannot name a playback file; nothing saved.",
                 _playback.LevelName);
    } else {
      Log::Info("LevelPlaybackRecorder: Has just finished recording. Playback file saved to {}", file);
      SaveResult saved = SaveFile::Save(PlaybackKey, _playback, file);
      if (!saved.IsOk()) Log::Error("LevelPlaybackRecorder: {}", saved.Message);
    }
  } else {
    Log::Warning("LevelPlaybackRecorder: Recording failed, will clear the data being recorded and return to standby mode.");
  }
  // Runs on every path past the status check, so a refused name or a failed save also drops the
  // recorded actions and frees the recorder for the next level.
  _playback = Playback();
  _status = PlaybackRecorderStatus::StandBy;
}

// The virtual position is updated before the picture is looked at, so readers of the pointer get
// it even when there is no picture to move.
void LevelPlaybackRecorder::PlacePointer(Vector3 position, bool pressed) {
  _playbackActionMousePosition = position;
  if (_mouseImage == nullptr) return;
  _mouseImage->SetLocalPosition(position);
  if (_mouseSprite != nullptr) _mouseSprite->SetPicture(pressed ? _mouseSpriteDown : _mouseSpriteUp);
}

void LevelPlaybackRecorder::StartPlaying(const std::string& levelName) {
  if (_status != PlaybackRecorderStatus::StandBy) {
    Log::Error("LevelPlaybackRecorder: Is busy, not ready to start playing.");
    return;
  }
  // This check and the load come before any state changes, so a missing or unreadable file leaves
  // the recorder in StandBy.
  if (!IsPlaybackFileExist(levelName)) {
    Log::Error("LevelPlaybackRecorder: Cannot find playback file to play.");
    return;
  }
  StorageValue<Playback> loaded = SaveFile::Load<Playback>(PlaybackKey, PlaybackFileName(levelName));
  if (!loaded.IsOk()) {
    Log::Error("LevelPlaybackRecorder: {}", loaded.Status.Message);
    return;
  }
  _playback = loaded.Value;
  // A file without a level name takes the requested one, which the log lines print.
  if (_playback.LevelName.empty()) _playback.LevelName = levelName;
  _status = PlaybackRecorderStatus::Play;
  _mouseImage = GetNode().CreateChild(_mouseImageObjectName);
  _mouseSprite = _mouseImage->AddComponent<Sprite>(_mouseSpriteUp);
  _mouseSprite->SetSize({1, 1});
  _mouseSprite->SetSortingOrder(100);
  _mouseImage->SetLocalPosition(OutOfScreen);

  const float delay = _delayOnStart;
  _sequence.Kill(false);
  _sequence = Sequence::Create();
  _sequence.AppendCallback([this, delay] {
    Log::Info("LevelPlaybackRecorder: Start play playback {0}, wait {1} seconds...", _playback.LevelName, delay);
  });
  _sequence.AppendInterval(_delayOnStart);
  // These two locals follow the pointer while the sequence is being built, not while it runs. The
  // lambdas therefore copy from and target by value. With the default settings, a press at (0, 0,
  // 0) and a release at (3, 0, 0) take 3.5 s of delay, 0.5 s of drag at speed 6 and 0.2 s before
  // the release, so playback ends at 4.2 s.
  bool pressed = false;
  Vector3 previous = OutOfScreen;
  // Presses and releases must alternate; one out of turn is skipped with a warning and leaves both
  // locals unchanged. Actions of type None match neither branch and add nothing.
  for (const PlaybackAction& action : _playback.Actions) {
    const Vector3 target = ToVector(action.ActionWorldPosition);
    if (action.ActionType == PlaybackActionRecordType::MouseDown) {
      if (pressed) {
        Log::Warning("LevelPlaybackRecorder: Detected two consecutive mouse down actions but no mouse up action, skipping this action.");
        continue;
      }
      // The first press has no earlier position to travel from, so the pointer appears straight at
      // its target.
      if (!(previous == OutOfScreen)) {
        const Vector3 from = previous;
        _sequence.AppendInterval(_durationOfMouseDown);
        _sequence.AppendCallback([from, target] {
          Log::Info("MouseDown: previous {}. To {}", Describe(from), Describe(target));
        });
        _sequence.Append(Tween::Number(0, 1, GetMouseMovingTime(from, target, _speedOfMouseMoving), [this, from, target](float t) {
                           PlacePointer(Lerp(from, target, t), false);
                         }).SetEase(Ease::Linear));
      }
      _sequence.AppendInterval(_durationOfMouseDown);
      _sequence.AppendCallback([this, target] {
        // The pointer is placed before the press is queued, so whoever takes the press already
        // reads the position it belongs to. The release below keeps the same order.
        PlacePointer(target, true);
        _playbackActionQueue.push_back(PlaybackActionRecordType::MouseDown);
      });
      pressed = true;
      previous = target;
    } else if (action.ActionType == PlaybackActionRecordType::MouseUp) {
      if (!pressed) {
        Log::Warning("LevelPlaybackRecorder: No previous mouse down action detected, skipping this action.");
        continue;
      }
      // A press has already set previous by now, so this holds only if that press was itself
      // recorded at the OutOfScreen position.
      if (previous == OutOfScreen) {
        Log::Warning("LevelPlaybackRecorder: No previous mouse position detected, skipping this action.");
        continue;
      }
      const Vector3 from = previous;
      _sequence.AppendCallback([from, target] { Log::Info("MouseUp: previous {}. To {}", Describe(from), Describe(target)); });
      // The drag is drawn with the pressed picture and uses the dragging speed, unlike the move
      // towards a press.
      _sequence.Append(Tween::Number(0, 1, GetMouseMovingTime(from, target, _speedOfMouseDragging), [this, from, target](float t) {
                         PlacePointer(Lerp(from, target, t), true);
                       }).SetEase(Ease::Linear));
      _sequence.AppendInterval(_durationOfMouseUp);
      _sequence.AppendCallback([this, target] {
        PlacePointer(target, false);
        _playbackActionQueue.push_back(PlaybackActionRecordType::MouseUp);
      });
      pressed = false;
      previous = target;
    }
  }
  // Comes last, so a playback that runs through ends itself without waiting for a game event.
  _sequence.AppendCallback([this] { StopPlaying(true); });
  _sequence.SetLink(&GetNode());
}

// The log lines come first because ResetState clears the level name they print. Queued presses and
// releases not yet taken are dropped with it.
void LevelPlaybackRecorder::StopPlaying(bool playSuccess) {
  if (playSuccess) {
    Log::Info("LevelPlaybackRecorder: Complete play playback {0}, clearing cache data...", _playback.LevelName);
  } else {
    Log::Warning("LevelPlaybackRecorder: Detected forced end of {0} playback playing, will immediately stop playing...",
                 _playback.LevelName);
  }
  // Killing the sequence from its own last callback is safe: it has nothing left to run.
  _sequence.Kill(false);
  _status = PlaybackRecorderStatus::StandBy;
  ResetState();
  if (_mouseImage != nullptr) {
    _mouseImage->SetActive(false);
    Node::Destroy(_mouseImage);
  }
  // Cleared so that PlacePointer cannot touch the destroyed picture.
  _mouseImage = nullptr;
  _mouseSprite = nullptr;
}

// Looks only at the front of the queue and removes it on a match, so each press is reported once.
// A waiting release blocks later presses until IsVirtualMouseUp takes it, which keeps the recorded
// order.
bool LevelPlaybackRecorder::IsVirtualMouseDown() {
  if (_playbackActionQueue.empty() || _playbackActionQueue.front() != PlaybackActionRecordType::MouseDown) return false;
  _playbackActionQueue.pop_front();
  return true;
}

bool LevelPlaybackRecorder::IsVirtualMouseUp() {
  if (_playbackActionQueue.empty() || _playbackActionQueue.front() != PlaybackActionRecordType::MouseUp) return false;
  _playbackActionQueue.pop_front();
  return true;
}

void LevelPlaybackRecorder::OnDailyGameEvent(const DailyGameEvent& event) {
  // Shut down means switched off: the daily games go by unheard.
  if (_status == PlaybackRecorderStatus::ShutDown) return;
  switch (event.EventType) {
    case DailyGameEventType::GameStart:
      if (_status != PlaybackRecorderStatus::StandBy) {
        Log::Error("LevelPlaybackRecorder: Is not ready to record, please check.");
        return;
      }
      // A completed recording thus decides the next start of the same level: once its file exists,
      // the level is replayed and not recorded again.
      if (IsPlaybackFileExist(event.DailyGameDayString)) {
        StartPlaying(event.DailyGameDayString);
      } else {
        StartRecording(event.DailyGameDayString);
      }
      break;
    case DailyGameEventType::GameComplete:
      // A completion during playback is ignored, as the sequence stops itself after its last
      // action.
      if (_status == PlaybackRecorderStatus::Record) StopRecording(true);
      break;
    case DailyGameEventType::GamePause:
    case DailyGameEventType::GameInterrupt:
      // StopRecording leaves the status at StandBy, so the second test cannot also match.
      if (_status == PlaybackRecorderStatus::Record) StopRecording(false);
      if (_status == PlaybackRecorderStatus::Play) StopPlaying(false);
      break;
    default: break;
  }
}
