// TreasureBox: the box beside the classic award bar. OpenTreasureBox() draws one treasure from the
// weighted list, announces it (TreasureEvent TreasureValue), plays the opening in the treasure's
// rare-level look and the flight of its light ball, then shows the reward flying to its target: a
// score treasure raises TreasureUiStart and, when it has landed, TreasureUiEnd (the classic flow
// adds the points then); a gold treasure pays itself into the wallet at the end of its animation
// and raises no start or end event. An empty list opens nothing. A treasure whose type or rare
// level has no look is logged and paid without its animation, so no reward is lost. Effects are
// destroyed before they are replaced; every tween is tied to the box's node. Main thread only.
#pragma once

#include "classic/TreasureEvent.h"
#include "runtime/Component.h"
#include "runtime/Math.h"
#include "runtime/Node.h"
#include "runtime/Sequence.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class Text;

struct Treasure {
  TreasureType Type = TreasureType::ClassicModeScore;
  TreasureRareLevel RareLevel = TreasureRareLevel::Normal;
  int32_t Value = 0;        // points or coins
  float Probability = 0;    // relative weight
};

// Makes one effect under the given parent (an opening burst, a light ball, a reward glow).
using TreasureEffectFactory = std::function<Node*(Node* parent)>;

struct RareLevelInfo {
  TreasureRareLevel RareType = TreasureRareLevel::Normal;
  TreasureEffectFactory TreasureBoxOpenParticle;
  TreasureEffectFactory ShowingParticle;
  Text* ShowingText = nullptr;  // the "+ value" text, resting hidden in the texts container
};

struct TreasureTypeInfo {
  TreasureType Type = TreasureType::ClassicModeScore;
  Node* Icon = nullptr;                    // resting hidden in the icons container
  NodeRef TreasureAnimationFlyTo;          // where the reward flies; the box itself when unset
};

class TreasureBox : public Component {
 public:
  // Timings of the opening and the rewards (seconds) and the flight's lift (canvas units).
  static constexpr float RiseDuration = 0.8f;
  static constexpr float RiseHeight = 60;
  static constexpr float FlyDuration = 0.8f;
  static constexpr float GrowDuration = 1.0f;
  static constexpr float FlyClipDelay = 1.0f;
  static constexpr float RewardShowDuration = 1.0f;
  static constexpr float RewardFlyDuration = 1.0f;
  static constexpr float GoldSpinTurnDuration = 0.5f;
  static constexpr int GoldSpinTurns = 3;
  static constexpr float GoldIconScale = 2.5f;

  std::vector<Treasure> treasureList;
  std::vector<RareLevelInfo> rareLevelList;
  std::vector<TreasureTypeInfo> treasureTypeList;
  Node* closedBoxImage = nullptr;
  Node* openBoxImage = nullptr;
  Node* treasureAnimationContainer = nullptr;
  Node* iconsContainer = nullptr;
  Node* textsContainer = nullptr;
  std::string boxOpenClip = "box_open";
  std::string lightBallFlyClip = "light_ball_fly";
  std::string lightBallExplodeClip = "light_ball_explode";
  // The light ball's scale at the end of its flight.
  float flightEndScale = 1.6f;

  // A box with its artwork, effects and the game's treasure table under `parent` (a UI node).
  static TreasureBox* Create(Node* parent);
  // The game's treasure table: both types, every rare level, relative weights.
  static std::vector<Treasure> DefaultTreasureList();

  TreasureBox() = default;
  // Copies would point at the original's parts.
  TreasureBox(const TreasureBox&) = delete;

  // Draw, announce, animate and pay one treasure.
  void OpenTreasureBox();
  // A treasure by weight (uniform r in [0, total], walking the list; the first entry when r lands
  // on the total), or nothing for an empty list.
  std::optional<Treasure> DrawTreasure() const;

  // Where rewards of a type fly to (the score display, the gold icon). Unset, gold flies to the
  // scene's gold balance icon, and anything else back to the box.
  void SetFlyTo(TreasureType type, Node* target);
  const TreasureTypeInfo* GetTypeInfo(TreasureType type) const;
  const RareLevelInfo* GetRareLevelInfo(TreasureRareLevel level) const;
  bool IsOpen() const { return _isOpen; }

  void OnDestroy() override;

 private:
  void ShowOpen(bool open);
  void UseTreasure(const Treasure& treasure);
  void PlayRewardAnimation(const Treasure& treasure, const TreasureTypeInfo& type, const RareLevelInfo& rare);
  void FlyReward(const Treasure& treasure);
  void FinishReward(const Treasure& treasure);
  void Pay(const Treasure& treasure);
  static void DestroyEffect(NodeRef& effect);
  Vector3 FlyToPosition(const TreasureTypeInfo& type) const;
  Node* FindGoldIcon() const;
  void PlayClip(const std::string& clip) const;

  NodeRef _openBoxEffect;
  NodeRef _movingEffect;
  NodeRef _showingEffect;
  bool _isOpen = false;
};
