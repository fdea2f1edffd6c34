#include "engine/BlockInstance.h"

#include "engine/BlockColors.h"
#include "engine/BlockInstanceManager.h"
#include "engine/BlockPictures.h"
#include "runtime/Node.h"
#include "runtime/Sprite.h"
#include "ui/sounds/GameSetting.h"

void BlockInstance::Setup(std::shared_ptr<BlockSO> definition) {
  _blockSO = std::move(definition);
  _look = _blockSO ? BlockLook::Normal : BlockLook::None;
  _otherLooksSet = false;
  Node* main = MainSprite();
  Sprite* sprite = _sprite;
  if (!sprite) sprite = _sprite = main->AddComponent<Sprite>();
  Node* shadow = ShadowSprite();
  if (!_shadowSprite) _shadowSprite = shadow->AddComponent<Sprite>(BlockPictures::ShadowPicture());
  _shadowSprite->SetColor(Color::Black().WithAlpha(ShadowAlpha()));
  if (_icon) Node::Destroy(_icon);
  _icon = nullptr;
  _iconSprite = nullptr;
  if (_blockSO) {
    const BlockPictures::Names& names = BlockPictures::Ensure(*_blockSO);
    // Most blocks never leave the normal look, so a fresh sprite gets only its picture and the
    // other looks are registered on the first switch (ApplyLook). A sprite set up before keeps a
    // "normal" look, which must follow the new kind.
    if (sprite->HasLook("normal")) {
      sprite->SetLookPicture("normal", NormalPicture());
    } else {
      sprite->SetPicture(NormalPicture());
    }
    if (!names.Icon.empty()) {
      _icon = main->CreateChild("Icon");
      _iconSprite = _icon->AddComponent<Sprite>(names.Icon);
      _iconSprite->SetSize({0.56f, 0.56f});
      _iconSprite->SetColor(Color::White().WithAlpha(0.92f));
    }
  }
  // Without a definition nothing is drawn (an empty picture would draw a plain square).
  sprite->SetEnabled(_blockSO != nullptr);
  SetSortingOrder(_sortingOrder);
  ApplyLook();
}

bool BlockInstance::ShowsTint() const {
  return BlockColors::IsColourful() && _blockSO && !_tint.empty() && _blockSO->Id == BlockInstanceManager::DefaultBlockId();
}

std::string BlockInstance::NormalPicture() const {
  if (!_blockSO) return "";
  const BlockPictures::Names& names = BlockPictures::Ensure(*_blockSO);
  return ShowsTint() ? BlockColors::PictureFor(_tint, false) : names.Normal;
}

std::string BlockInstance::HighlightPicture() const {
  if (!_blockSO) return "";
  const BlockPictures::Names& names = BlockPictures::Ensure(*_blockSO);
  return ShowsTint() ? BlockColors::PictureFor(_tint, true) : names.Highlight;
}

void BlockInstance::SetTint(const std::string& tint) {
  // Only palette colours; anything else (an edited save) is the kind's own look.
  std::string kept = BlockColors::IsPaletteName(tint) ? tint : std::string();
  if (kept == _tint) return;
  _tint = std::move(kept);
  RefreshPictures();
}

void BlockInstance::RefreshPictures() {
  if (!_blockSO || !_sprite) return;
  if (_sprite->HasLook("normal")) {
    _sprite->SetLookPicture("normal", NormalPicture());
  } else {
    _sprite->SetPicture(NormalPicture());
  }
  if (_otherLooksSet) _sprite->SetLookPicture("highlight", HighlightPicture());
  ApplyLook();
}

void BlockInstance::SetSortingOrder(int order) {
  _sortingOrder = order;
  MainSprite();
  ShadowSprite();
  if (_sprite) _sprite->SetSortingOrder(order);
  if (_shadowSprite) _shadowSprite->SetSortingOrder(order - 30);
  if (_iconSprite) _iconSprite->SetSortingOrder(order + 1);
}

void BlockInstance::ApplyLook() {
  MainSprite();
  Sprite* sprite = _sprite;
  if (!sprite || !_blockSO) return;
  if (_look == BlockLook::Highlight || _look == BlockLook::Disable || _look == BlockLook::Fail) {
    if (!_otherLooksSet) {
      if (sprite->Look() == "normal") sprite->SetLookPicture("normal", sprite->PictureName());
      sprite->SetLookPicture("highlight", HighlightPicture());
      sprite->SetLookPicture("disabled", BlockPictures::DisabledPicture());
      sprite->SetLookPicture("fail", BlockPictures::FailPicture());
      _otherLooksSet = true;
    }
  }
  switch (_look) {
    case BlockLook::Highlight: sprite->SetLook("highlight"); break;
    case BlockLook::Disable: sprite->SetLook("disabled"); break;
    case BlockLook::Fail: sprite->SetLook("fail"); break;
    default:
      if (sprite->Look() != "normal") sprite->SetLook("normal");
      break;
  }
  if (_icon) _icon->SetActive(_look != BlockLook::Disable && _look != BlockLook::Fail);
  if (_look != BlockLook::Fail) {
    if (Node* cover = MainSprite()->FindChild(FailCoverName)) Node::Destroy(cover);
  }
}

void BlockInstance::VisibleHighlight(bool visible) {
  if (!_blockSO) return;
  _look = visible ? BlockLook::Highlight : BlockLook::Normal;
  ApplyLook();
}

void BlockInstance::SetStatusNormal() {
  GetNode().SetActive(true);
  if (_blockSO) _look = BlockLook::Normal;
  ApplyLook();
}

void BlockInstance::SetStatusDisable() {
  GetNode().SetActive(true);
  if (_blockSO) _look = BlockLook::Disable;
  ApplyLook();
}

void BlockInstance::SetStatusFail() {
  GetNode().SetActive(true);
  if (_blockSO) _look = BlockLook::Fail;
  ApplyLook();
}

void BlockInstance::Shake() {
  if (!_shakeClip.IsSet) return;
  ++_shakeCount;
  // Swings the picture, not the block, so the block's own position stays exact for the board. A
  // shake started during another begins from the rest position rather than from mid-swing.
  Node* sprite = MainSprite();
  _shake.Kill();
  sprite->SetLocalPosition({0, 0, 0});
  if (!IsActiveAndEnabled()) return;
  // With reduced motion the block stays still (the count above still records the shake).
  if (GameSetting::ReducedMotion()) return;
  // A punch swings half a turn per vibrato step; the clip counts whole swings.
  _shake = Tween::PunchPosition(sprite, {_shakeClip.Strength, 0, 0}, _shakeClip.Duration, 2 * _shakeClip.Vibrato, 1.0f)
               .OnComplete([sprite] { sprite->SetLocalPosition({0, 0, 0}); });
}

void BlockInstance::OnDisable() {
  _shake.Kill();
  if (Node* sprite = GetNode().FindChild("Sprite")) sprite->SetLocalPosition({0, 0, 0});
}

void BlockInstance::SetShadowStatus(BlockShadowStatus status) {
  _shadowStatus = status;
  Node* shadow = ShadowSprite();
  shadow->SetActive(status != BlockShadowStatus::None);
  shadow->SetLocalPosition(ShadowOffset());
  shadow->SetLocalScale(ShadowScale());
  if (_shadowSprite) _shadowSprite->SetColor(Color::Black().WithAlpha(ShadowAlpha()));
}

float BlockInstance::ShadowAlpha() const {
  switch (_shadowStatus) {
    case BlockShadowStatus::Strong: return 0.3f;
    case BlockShadowStatus::Weak: return 0.05f;
    default: return 0.0f;
  }
}

Vector3 BlockInstance::ShadowOffset() const {
  switch (_shadowStatus) {
    case BlockShadowStatus::Strong: return {0.2f, -0.2f, 0};
    case BlockShadowStatus::Weak: return {0.4f, -0.4f, 0};
    default: return {0, 0, 0};
  }
}

Vector3 BlockInstance::ShadowScale() const {
  return _shadowStatus == BlockShadowStatus::Weak ? Vector3{0.9f, 0.9f, 1} : Vector3{1, 1, 1};
}

void BlockInstance::FindParts() {
  // Children looked up once and remembered; a copy made by Node::Instantiate still points at
  // the original's children, so those are found again by name.
  Node& node = GetNode();
  _main = node.FindChild("Sprite");
  _shadow = node.FindChild("Shadow");
  _sprite = _main ? _main->GetComponent<Sprite>() : nullptr;
  _shadowSprite = _shadow ? _shadow->GetComponent<Sprite>() : nullptr;
  _icon = _main ? _main->FindChild("Icon") : nullptr;
  _iconSprite = _icon ? _icon->GetComponent<Sprite>() : nullptr;
  _partsOwner = &node;
}

Node* BlockInstance::MainSprite() {
  if (_partsOwner != &GetNode()) FindParts();
  if (!_main) _main = GetNode().CreateChild("Sprite");
  return _main;
}

Node* BlockInstance::ShadowSprite() {
  if (_partsOwner != &GetNode()) FindParts();
  if (!_shadow) {
    _shadow = GetNode().CreateChild("Shadow");
    _shadow->SetActive(false);
  }
  return _shadow;
}
