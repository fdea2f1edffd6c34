// LevelPlaybackRecorder: a development aid for daily levels. Switched on (StartUp), it records the
// press and release actions reported to it during a day's game into "Playback/<level>_playback"
// when the day is completed (a pause or a return to the calendar discards the recording), and when
// a level with a playback file starts it replays the actions: an on-screen pointer picture moves
// between them and a virtual pointer (position, pending press and release) can be read. Nothing in
// the game switches it on, reports actions to it or reads its pointer, so it never affects play;
// a developer setting may. Level names that are not plain (letters, digits, '-', '_') are refused,
// so a name cannot reach outside the playback folder. Failures are logged; main thread.
#pragma once

#include "daily/Playback.h"
#include "runtime/Component.h"
#include "runtime/EventBus.h"
#include "runtime/Math.h"
#include "runtime/Sequence.h"

#include <deque>
#include <string>

class Node;
class Sprite;
struct DailyGameEvent;

class LevelPlaybackRecorder : public Component {
 public:
  static constexpr const char* PlaybackFolder = "Playback";
  static constexpr const char* PlaybackKey = "Playback";

  float _delayOnStart = 3.5f;
  float _speedOfMouseDragging = 6;
  float _speedOfMouseMoving = 10;
  float _durationOfMouseDown = 0;
  float _durationOfMouseUp = 0.2f;
  std::string _mouseSpriteUp = "circle";
  std::string _mouseSpriteDown = "glow";
  std::string _mouseImageObjectName = "MouseImage";

  static constexpr Vector3 OutOfScreen{-100, -100, -100};

  void StartUp();
  void ShutDown();
  void StartRecording(const std::string& levelName);
  void RecordNewAction(PlaybackActionRecordType actionType, Vector3 actionWorldPosition);
  void StopRecording(bool recordSuccess);
  void StartPlaying(const std::string& levelName);
  void StopPlaying(bool playSuccess);

  PlaybackRecorderStatus Status() const { return _status; }
  bool IsRunning() const { return _status != PlaybackRecorderStatus::ShutDown; }
  bool IsRecording() const { return _status == PlaybackRecorderStatus::Record; }
  bool IsPlaying() const { return _status == PlaybackRecorderStatus::Play; }
  bool IsStandingBy() const { return _status == PlaybackRecorderStatus::StandBy; }
  static bool IsPlaybackFileExist(const std::string& levelName);
  // "Playback/<level>_playback" (the save library adds its extension); "" for a name that is not plain.
  static std::string PlaybackFileName(const std::string& levelName);

  Vector3 GetVirtualMousePosition() const { return _playbackActionMousePosition; }
  // True (and the action is taken) when the first queued action is a press / a release.
  bool IsVirtualMouseDown();
  bool IsVirtualMouseUp();

  // The time a pointer move takes: distance / speed, held to 0.1, 0.3 or at most 1 second.
  static float GetMouseMovingTime(Vector3 start, Vector3 end, float speed);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnDailyGameEvent(const DailyGameEvent& event);
  void ResetState();
  void PlacePointer(Vector3 position, bool pressed);

  PlaybackRecorderStatus _status = PlaybackRecorderStatus::ShutDown;
  Playback _playback;
  std::deque<PlaybackActionRecordType> _playbackActionQueue;
  Vector3 _playbackActionMousePosition = OutOfScreen;
  Node* _mouseImage = nullptr;
  Sprite* _mouseSprite = nullptr;
  Sequence _sequence;
  Subscription _subscription;
};
