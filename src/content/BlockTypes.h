// Small shared ids and enums of blocks and pieces: the fixed classic block id, the separator of
// stacked ids in a board string, the shape-grid size, piece scales and block shadow states.
// Header only; depends on nothing but the standard library.
#pragma once

#include <string_view>

// Fixed id of the classic block; classic persistence uses it when it converts older records.
inline constexpr std::string_view ClassicBlockId = "4aba0672-29fd-4752-a86b-6d8aeec1b253";
// The block definition with this name is the default block (see RemoteAssetManager::FindDefaultBlockId).
inline constexpr std::string_view ClassicBlockName = "Classic";
// Separates the ids of the blocks stacked on one tile inside a board string, bottom block first.
inline constexpr std::string_view BoardBlockIdDelimiter = ";";

// A shape grid has 5 x 5 cells; cell k lies in row k / 5 (row 0 at the bottom) and column k % 5.
inline constexpr int ShapeGridSide = 5;
inline constexpr int ShapeCellCount = ShapeGridSide * ShapeGridSide;

// The uniform scale given to a piece object.
enum class PieceScaleType : int {
  Original = 100,                       // board size; a held piece is scaled to it
  LevelEditorPieceSequence = 50,        // panel size (half the board's); every game piece is created at it
  LevelEditorWaitingForSelection = 22,  // authoring tools only
  LevelEditorBlock = 1,                 // authoring tools only
};

enum class BlockShadowStatus : int {
  None = 0,
  Strong = 1,  // a resting piece
  Weak = 2,    // a held piece
};
