/*
 * Builds and lays out the row of collection widgets when a daily game starts and reveals their
 * pictures when the intro is over. Events from the bus lead to ShowTargets, which replaces the
 * widgets, or to the reveal. _order holds the widgets from left to right, and _widgets finds them
 * by block id. The subscription lasts from Awake to OnDestroy, so a hidden board still hears the
 * next GameStart.
 */
#include "daily/DailyBlockCollectTargetBoard.h"

#include "daily/DailyBlockCollectTarget.h"
#include "daily/DailyGameEvent.h"
#include "engine/GameInstanceData.h"
#include "runtime/Image.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "ui/theme/UITheme.h"

#include <algorithm>

namespace {
// Must match the width DailyBlockCollectTarget::Create gives its node. Four widgets take 4 * 120 +
// 3 * 16 = 528 of the board's 560; a fifth would stick out.
constexpr float WidgetWidth = 120;
constexpr float WidgetSpacing = 16;
}  // namespace

DailyBlockCollectTargetBoard* DailyBlockCollectTargetBoard::Create(Node* parent) {
  Node* node = UITheme::UiNode(parent, "DailyBlockCollectTargetBoard", {0.5f, 0.5f}, {560, 150});
  UITheme::Panel(node, UITheme::BackgroundDeep, 1.2f)->SetRaycastTarget(false);
  return node->AddComponent<DailyBlockCollectTargetBoard>();
}

void DailyBlockCollectTargetBoard::Awake() {
  _subscription = EventBus::Subscribe<DailyGameEvent>([this](const DailyGameEvent& event) { OnDailyGameEvent(event); });
}

void DailyBlockCollectTargetBoard::OnDestroy() { _subscription.Unsubscribe(); }

bool DailyBlockCollectTargetBoard::IsShowing() const { return GetNode().IsActiveSelf(); }

DailyBlockCollectTarget* DailyBlockCollectTargetBoard::GetChildComponetByBlockId(const std::string& blockId) const {
  auto found = _widgets.find(blockId);
  return found != _widgets.end() && !found->second->GetNode().IsDestroyed() ? found->second : nullptr;
}

bool DailyBlockCollectTargetBoard::IsAnyAnimationPlaying() const {
  for (const auto& [id, widget] : _widgets) {
    if (!widget->GetNode().IsDestroyed() && widget->IsAnimationPlaying()) return true;
  }
  return false;
}

void DailyBlockCollectTargetBoard::OnDailyGameEvent(const DailyGameEvent& event) {
  if (event.EventType == DailyGameEventType::TargetAnimationCompleted) {
    // A board hidden for want of Block targets has nothing to reveal.
    if (!IsActiveAndEnabled()) return;
    for (auto& [id, widget] : _widgets) {
      if (widget->BlockImage != nullptr) widget->BlockImage->GetNode().SetActive(true);
      widget->PlayShiningAnimation();
    }
    return;
  }
  if (event.EventType != DailyGameEventType::GameStart) return;
  const GameInstanceData* record = event.GameInstanceData;
  if (record == nullptr || record->TargetBlockIdList().empty()) {
    Log::Info("检测到Daily游戏实例不存在Block收集目标，隐藏相关UI");
    GetNode().SetActive(false);
    return;
  }
  // A continued game passes false and shows its pictures at once.
  ShowTargets(record->TargetInfo, event.NewGame);
}

void DailyBlockCollectTargetBoard::ShowTargets(const std::vector<LevelTargetInfo>& targets, bool hideBlockImages) {
  // Goes by _order, because two targets with the same block id make two widgets but leave one
  // entry in _widgets.
  for (DailyBlockCollectTarget* widget : _order) Node::Destroy(&widget->GetNode());
  _widgets.clear();
  _order.clear();
  const bool any = std::any_of(targets.begin(), targets.end(), [](const LevelTargetInfo& t) { return t.Type == LevelTargetType::Block; });
  GetNode().SetActive(any);
  if (!any) return;
  for (const LevelTargetInfo& target : targets) {
    if (target.Type != LevelTargetType::Block) continue;
    DailyBlockCollectTarget* widget = DailyBlockCollectTarget::Create(&GetNode());
    widget->flyLayer = flyLayer;
    widget->Setup(target, hideBlockImages);
    // Setup destroys a widget whose block is unknown; kept in the lists, it would leave a gap in
    // the row.
    if (widget->GetNode().IsDestroyed()) continue;
    _widgets[target.CollectBlockId] = widget;
    _order.push_back(widget);
  }
  Layout();
}

std::vector<LevelTargetInfo> DailyBlockCollectTargetBoard::Targets() const {
  std::vector<LevelTargetInfo> targets;
  for (const DailyBlockCollectTarget* widget : _order) targets.push_back(widget->Target());
  return targets;
}

void DailyBlockCollectTargetBoard::Layout() {
  const float n = static_cast<float>(_order.size());
  // Centres the row on x = 0. Three widgets are 3 * 120 + 2 * 16 = 392 wide, with centres at -196
  // + 60 = -136, 0 and 136.
  const float width = WidgetWidth * n + WidgetSpacing * (n - 1);
  for (size_t i = 0; i < _order.size(); ++i) {
    const float x = -width / 2 + WidgetWidth / 2 + static_cast<float>(i) * (WidgetWidth + WidgetSpacing);
    Vector3 at = _order[i]->GetNode().LocalPosition();
    _order[i]->GetNode().SetLocalPosition({x, at.y, at.z});
  }
}
