#include "engine/BlockInstance.h"

#include "engine/BlockPictures.h"
#include "runtime/Node.h"
#include "runtime/Sprite.h"
#include "runtime/Time.h"

#include <cmath>
#include <numbers>

void BlockInstance::Setup(std::shared_ptr<BlockSO> definition) {
  _blockSO = std::move(definition);
  _look = _blockSO ? BlockLook::Normal : BlockLook::None;
  Node* main = MainSprite();
  auto* sprite = main->GetComponent<Sprite>();
  if (!sprite) sprite = main->AddComponent<Sprite>();
  Node* shadow = ShadowSprite();
  auto* shadowSprite = shadow->GetComponent<Sprite>();
  if (!shadowSprite) shadowSprite = shadow->AddComponent<Sprite>(BlockPictures::ShadowPicture());
  shadowSprite->SetColor(Color::Black().WithAlpha(ShadowAlpha()));
  if (Node* icon = main->FindChild("Icon")) Node::Destroy(icon);
  if (_blockSO) {
    BlockPictures::Names names = BlockPictures::Ensure(*_blockSO);
    sprite->SetLookPicture("normal", names.Normal);
    sprite->SetLookPicture("highlight", names.Highlight);
    sprite->SetLookPicture("disabled", BlockPictures::DisabledPicture());
    sprite->SetLookPicture("fail", BlockPictures::FailPicture());
    if (!names.Icon.empty()) {
      Node* icon = main->CreateChild("Icon");
      auto* iconSprite = icon->AddComponent<Sprite>(names.Icon);
      iconSprite->SetSize({0.56f, 0.56f});
      iconSprite->SetColor(Color::White().WithAlpha(0.92f));
    }
  }
  // Without a definition nothing is drawn (an empty picture would draw a plain square).
  sprite->SetEnabled(_blockSO != nullptr);
  SetSortingOrder(_sortingOrder);
  ApplyLook();
}

void BlockInstance::SetSortingOrder(int order) {
  _sortingOrder = order;
  if (auto* sprite = MainSprite()->GetComponent<Sprite>()) sprite->SetSortingOrder(order);
  if (auto* shadow = ShadowSprite()->GetComponent<Sprite>()) shadow->SetSortingOrder(order - 30);
  if (Node* icon = MainSprite()->FindChild("Icon")) {
    if (auto* iconSprite = icon->GetComponent<Sprite>()) iconSprite->SetSortingOrder(order + 1);
  }
}

void BlockInstance::ApplyLook() {
  auto* sprite = MainSprite()->GetComponent<Sprite>();
  if (!sprite || !_blockSO) return;
  switch (_look) {
    case BlockLook::Highlight: sprite->SetLook("highlight"); break;
    case BlockLook::Disable: sprite->SetLook("disabled"); break;
    case BlockLook::Fail: sprite->SetLook("fail"); break;
    default: sprite->SetLook("normal"); break;
  }
  if (Node* icon = MainSprite()->FindChild("Icon")) {
    icon->SetActive(_look != BlockLook::Disable && _look != BlockLook::Fail);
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
  StartRoutine(ShakeRoutine());
}

Routine BlockInstance::ShakeRoutine() {
  // Swings the picture, not the block, so the block's own position stays exact for the board.
  Node* sprite = MainSprite();
  const float duration = _shakeClip.Duration;
  float elapsed = 0;
  while (elapsed < duration) {
    float t = elapsed / duration;
    float swing = std::sin(t * static_cast<float>(_shakeClip.Vibrato) * 2.0f * std::numbers::pi_v<float>);
    sprite->SetLocalPosition({swing * _shakeClip.Strength * (1.0f - t), 0, 0});
    co_await NextFrame();
    elapsed += Time::DeltaTime();
  }
  sprite->SetLocalPosition({0, 0, 0});
}

void BlockInstance::OnDisable() {
  if (Node* sprite = GetNode().FindChild("Sprite")) sprite->SetLocalPosition({0, 0, 0});
}

void BlockInstance::SetShadowStatus(BlockShadowStatus status) {
  _shadowStatus = status;
  Node* shadow = ShadowSprite();
  shadow->SetActive(status != BlockShadowStatus::None);
  shadow->SetLocalPosition(ShadowOffset());
  shadow->SetLocalScale(ShadowScale());
  if (auto* sprite = shadow->GetComponent<Sprite>()) sprite->SetColor(Color::Black().WithAlpha(ShadowAlpha()));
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

Node* BlockInstance::MainSprite() {
  Node* sprite = GetNode().FindChild("Sprite");
  return sprite ? sprite : GetNode().CreateChild("Sprite");
}

Node* BlockInstance::ShadowSprite() {
  Node* shadow = GetNode().FindChild("Shadow");
  if (!shadow) {
    shadow = GetNode().CreateChild("Shadow");
    shadow->SetActive(false);
  }
  return shadow;
}
