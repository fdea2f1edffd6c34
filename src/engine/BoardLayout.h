// BoardLayout: the play scene's arrangement, shared by every screen that plays a board — the
// camera fitted to the screen, the framed board, the three panel slots and the stack slot, the
// play engine and (when missing) the block and piece factories. The column from the score area
// down to the panel follows the screen's shape: at its tightest (tablets) the margins shrink so
// the board is as large as the screen allows; on tall phones the spare height goes to the score
// area, the gap above the panel and the room under it instead of empty bands. Pure construction
// at scene start; it does not follow a later resize. Needs the generated pictures (it adds them).
// The player's accessibility settings (GameSetting) are applied at build and again on demand
// (ApplySettings): left-handed play mirrors the row so the stack slot sits on the left, the drag
// offset goes to the play engine and the pattern marks to the blocks.
#pragma once

#include <vector>

class Node;
class PlayEngine;

class BoardLayout {
 public:
  // The board frame: ten tiles with an even padding all round, small rounded corners.
  static constexpr float FramePadding = 0.25f;
  static constexpr float FrameSize = 10.0f + 2 * FramePadding;
  static constexpr float FrameCornerRadius = 0.3f;
  // The world width kept in view: the frame with a margin either side.
  static constexpr float FitWidth = 11.8f;
  // Panel slots (the stack slot is the fourth) and how far apart their centres are.
  static constexpr float SlotSize = 2.65f;
  static constexpr float SlotSpacing = 2.75f;

  // Where the parts sit, in world units, for one screen shape (height over width).
  struct Column {
    float ViewTop = 0;        // the top of the visible world
    float ViewBottom = 0;     // its bottom
    float ScoreY = 0;         // the middle of the score area above the board
    float ScoreHeight = 0;    // the score area's height
    float BoardY = 0;         // the board's centre
    float PanelY = 0;         // the centre of the row of slots
    float BottomHeight = 0;   // the room under the panel (messages, thumbs)
  };
  static Column ColumnFor(float heightOverWidth);
  // The smallest column that still holds every part: what a squat screen gets.
  static float MinimumHeight();

  // Builds the scene's play parts under `root` for the current screen.
  static BoardLayout Build(Node& root);

  // The centre x of panel slot 0..2, or of the stack slot for slot 3; left-handed mirrors them.
  static float SlotX(int slot, bool leftHanded);
  // Moves the slots of the row built under `root` to one hand's side; pieces move with them.
  static void MirrorSlots(Node& root, bool leftHanded);
  // Applies the stored hand, drag offset and pattern marks to the scene under `root`.
  static void ApplySettings(Node& root);

  // The height of a world point as a fraction of the screen (0 bottom, 1 top).
  float ScreenFractionOf(float worldY) const;

  Node* Board = nullptr;
  Node* Frame = nullptr;
  Node* StackContainer = nullptr;
  Node* StackRender = nullptr;
  std::vector<Node*> PieceContainerList;
  PlayEngine* Engine = nullptr;
  Column Place;
};
