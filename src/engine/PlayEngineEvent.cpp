/*
 * Gives each event type its printable name and sends new events out on the bus.
 */
#include "engine/PlayEngineEvent.h"

#include "runtime/EventBus.h"

std::string_view PlayEngineEventTypeName(PlayEngineEventType type) {
  switch (type) {
    case PlayEngineEventType::PIECE_SELECTED: return "PIECE_SELECTED";
    case PlayEngineEventType::PIECE_CAN_PLACE: return "PIECE_CAN_PLACE";
    case PlayEngineEventType::PIECE_CAN_NOT_PLACE: return "PIECE_CAN_NOT_PLACE";
    case PlayEngineEventType::PIECE_PLACED_BACK: return "PIECE_PLACED_BACK";
    case PlayEngineEventType::PIECE_PLACED_ON_BOARD: return "PIECE_PLACED_ON_BOARD";
    case PlayEngineEventType::PIECE_PLACED_ON_STACK: return "PIECE_PLACED_ON_STACK";
    case PlayEngineEventType::PIECE_IN_PANEL_EMPTY: return "PIECE_IN_PANEL_EMPTY";
    case PlayEngineEventType::PIECE_IN_PANEL_REFRESHED: return "PIECE_IN_PANEL_REFRESHED";
    case PlayEngineEventType::NO_SPACE_FOR_EXISTING_PIECES: return "NO_SPACE_FOR_EXISTING_PIECES";
  }
  // Reached only when an integer outside the nine enumerators was cast to the type, as each
  // enumerator returns above.
  return "";
}

void PlayEngineEvent::Trigger(PlayEngineEventType eventType, PieceInstance* piece,
                              std::shared_ptr<std::vector<BlockAnimation>> blockDestroy) {
  // The caller's share of the cleared list moves into the event, so subscribers work on one vector
  // and see what the others write into it.
  EventBus::Trigger(PlayEngineEvent{eventType, piece, std::move(blockDestroy)});
}
