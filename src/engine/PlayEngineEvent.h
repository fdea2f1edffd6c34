// PlayEngineEvent: what the play engine reports on the event bus — a piece picked up, fitted or
// not, dropped back, placed on the board (with the cleared-block records, or none), parked on
// the stack, an empty or refilled panel, or no space for any offered piece. Delivered at once to
// every subscriber (EventBus). The cleared list is shared so the destroy sweep can fill in its
// animation handles.
#pragma once

#include "engine/BlockAnimation.h"

#include <memory>
#include <string_view>
#include <vector>

class PieceInstance;

enum class PlayEngineEventType : int {
  PIECE_SELECTED = 0,
  PIECE_CAN_PLACE = 1,
  PIECE_CAN_NOT_PLACE = 2,
  PIECE_PLACED_BACK = 3,
  PIECE_PLACED_ON_BOARD = 4,
  PIECE_PLACED_ON_STACK = 5,
  PIECE_IN_PANEL_EMPTY = 6,
  PIECE_IN_PANEL_REFRESHED = 7,
  NO_SPACE_FOR_EXISTING_PIECES = 8,
};

// "PIECE_SELECTED" for PlayEngineEventType::PIECE_SELECTED, and so on.
std::string_view PlayEngineEventTypeName(PlayEngineEventType type);

struct PlayEngineEvent {
  PlayEngineEventType eventType = PlayEngineEventType::PIECE_SELECTED;
  PieceInstance* piece = nullptr;
  std::shared_ptr<std::vector<BlockAnimation>> blockDestroy;  // null when no line was completed

  static void Trigger(PlayEngineEventType eventType, PieceInstance* piece = nullptr,
                      std::shared_ptr<std::vector<BlockAnimation>> blockDestroy = nullptr);
};
