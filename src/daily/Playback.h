// Playback: a recorded daily game for the level playback recorder — the level's name and the
// pointer actions (press and release) with their world positions, stored as one record under the
// key "Playback" of the file "Playback/<level>_playback". Plain values read and written as
// JsonRecords; the position is [x, y, z].
#pragma once

#include "runtime/JsonRecord.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

enum class PlaybackRecorderStatus : int { ShutDown = 0, StandBy = 1, Record = 2, Play = 3 };
enum class PlaybackActionRecordType : int { None = 0, MouseDown = 1, MouseUp = 2 };

// "MouseDown" for MouseDown, and so on.
std::string_view PlaybackActionRecordTypeName(PlaybackActionRecordType type);

struct PlaybackAction {
  PlaybackActionRecordType ActionType = PlaybackActionRecordType::None;
  std::array<float, 3> ActionWorldPosition{};
};
JSON_RECORD(PlaybackAction, ActionType, ActionWorldPosition)

struct Playback {
  std::string LevelName;
  std::vector<PlaybackAction> Actions;
};
JSON_RECORD(Playback, LevelName, Actions)
