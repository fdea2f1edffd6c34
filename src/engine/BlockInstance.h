// BlockInstance: one drawn block — of a board tile, of a piece, or flying free. It knows its
// definition (BlockSO, shared from the registry), the look of its main picture (normal, highlight,
// disabled, fail), its shadow (a child drawn under it: none, strong while a piece rests, weak while
// it is held) and the tile it sits on. The pictures are Sprites on the child nodes "Sprite" and
// "Shadow" (plus an "Icon" on special kinds), generated per block kind by BlockPictures. Non-removable
// blocks shake through an attached shake clip, played as a punch tween on the picture. Never fails:
// a missing definition simply shows nothing.
#pragma once

#include "content/BlockSO.h"
#include "content/BlockTypes.h"
#include "runtime/Component.h"
#include "runtime/Math.h"
#include "runtime/Tween.h"

#include <memory>
#include <string>

class Sprite;

// The five looks a block picture can take (None: nothing is drawn).
enum class BlockLook { None, Normal, Highlight, Disable, Shadow, Fail };

// A short side-to-side shake played on a block that a cleared line could not remove.
struct BlockShakeClip {
  bool IsSet = false;
  float Duration = 0.35f;  // seconds
  float Strength = 0.12f;  // world units at board scale
  int Vibrato = 6;         // swings over the duration
};

class BlockInstance : public Component {
 public:
  // The child of the main picture that covers it with the fail look while it fades in (reduced
  // motion, QuietBoardEffects); it goes when the block leaves the fail look.
  static constexpr const char* FailCoverName = "QuietFade";

  // Stores the definition and shows its picture; a null definition clears both.
  void Setup(std::shared_ptr<BlockSO> definition);
  const std::shared_ptr<BlockSO>& GetBlockSO() const { return _blockSO; }

  // The palette colour the block deals in ("" for its kind's own look); shown only on plain
  // blocks while the colourful look is on (BlockColors). Setting it redraws the block.
  void SetTint(const std::string& tint);
  const std::string& Tint() const { return _tint; }
  // The pictures of the normal and highlight looks as the block shows them now.
  std::string NormalPicture() const;
  std::string HighlightPicture() const;
  // Picks the pictures again (after the look was switched).
  void RefreshPictures();

  // Main picture: highlight look when visible, else the normal look.
  void VisibleHighlight(bool visible);
  // Show the block and give its main picture the normal, disabled or fail look.
  void SetStatusNormal();
  void SetStatusDisable();
  void SetStatusFail();
  // Plays the attached shake clip; nothing without one.
  void Shake();
  void AttachShakeClip(const BlockShakeClip& clip) { _shakeClip = clip; }
  bool HasShakeClip() const { return _shakeClip.IsSet; }
  // Number of shakes started (the board's tests and the state dump read it).
  int ShakeCount() const { return _shakeCount; }

  // None hides the shadow; Strong: black at 0.3, offset (0.2, -0.2), scale 1; Weak: black at 0.05,
  // offset (0.4, -0.4), scale 0.9.
  void SetShadowStatus(BlockShadowStatus status);
  BlockShadowStatus ShadowStatus() const { return _shadowStatus; }
  float ShadowAlpha() const;
  Vector3 ShadowOffset() const;
  Vector3 ShadowScale() const;

  BlockLook Look() const { return _look; }
  // Drawing order of the main picture (the shadow draws one below it).
  int SortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int order);

  // Width of the main picture's bounds in the block's own units.
  float SideLength() const { return 1.0f; }

  // The picture nodes (created on first use).
  Node* MainSprite();
  Node* ShadowSprite();

  // Tile coordinates when the block sits on the board, else 0.
  int X = 0;
  int Y = 0;

  void OnDisable() override;

 private:
  void ApplyLook();
  void FindParts();

  bool ShowsTint() const;

  std::shared_ptr<BlockSO> _blockSO;
  std::string _tint;
  BlockLook _look = BlockLook::None;
  BlockShadowStatus _shadowStatus = BlockShadowStatus::None;
  int _sortingOrder = 0;
  BlockShakeClip _shakeClip;
  int _shakeCount = 0;
  Tween _shake;
  bool _otherLooksSet = false;  // highlight, disabled and fail registered on the sprite
  // The picture children, remembered for the node they were found under.
  const Node* _partsOwner = nullptr;
  Node* _main = nullptr;
  Node* _shadow = nullptr;
  Node* _icon = nullptr;
  Sprite* _sprite = nullptr;
  Sprite* _shadowSprite = nullptr;
  Sprite* _iconSprite = nullptr;
};
