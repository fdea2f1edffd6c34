/*
 * Plans and starts the destroy effects of cleared tiles. DestroySchedule groups the records into
 * rows by X and columns by Y, then picks one of four orders depending on which groups hold exactly
 * ten. DestroyBlockList walks that plan and has AnimateBlockDestroy create one effect per entry,
 * writing the handles back into the caller's record. The template is shared by the whole program,
 * so it must be set before the sweep that should use it.
 */
#include "engine/PlayEngineUtil.h"

#include "engine/SingleBlockDestroy.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/SceneManager.h"
#include "ui/animations/TweenAnimationManager.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace {
// Tiles in a complete row or column. It also bounds the sweep loops, which read at most ten
// records of a group.
constexpr size_t LineLength = 10;
NodeRef effectTemplate;

// Record indices grouped by a key, each group sorted by the other coordinate.
std::map<int, std::vector<size_t>> GroupBy(const std::vector<BlockAnimation>& list, bool byRow) {
  std::map<int, std::vector<size_t>> groups;
  for (size_t i = 0; i < list.size(); ++i) groups[byRow ? list[i].X : list[i].Y].push_back(i);
  for (auto& [key, group] : groups) {
    std::stable_sort(group.begin(), group.end(), [&](size_t a, size_t b) {
      return byRow ? list[a].Y < list[b].Y : list[a].X < list[b].X;
    });
  }
  return groups;
}

std::vector<std::vector<size_t>> Values(const std::map<int, std::vector<size_t>>& groups) {
  std::vector<std::vector<size_t>> values;
  for (const auto& [key, group] : groups) values.push_back(group);
  return values;
}

void DropPartial(std::map<int, std::vector<size_t>>& groups) {
  for (auto it = groups.begin(); it != groups.end();) {
    // erase already returns the following element, so the iterator advances just once per pass
    // either way.
    it = it->second.size() < LineLength ? groups.erase(it) : std::next(it);
  }
}

Node* EffectContainer() {
  TweenAnimationManager* manager = TweenAnimationManager::Instance();
  Node* container = manager != nullptr ? manager->BlockDestroyAnimationContainer() : nullptr;
  if (container == nullptr) return &SceneManager::ActiveRoot();
  // Children of a switched-off node are inactive too, so the effects would not show.
  if (!container->IsActiveSelf()) container->SetActive(true);
  return container;
}

// What the effect's callbacks need, shared so the list may go away while effects run.
struct EffectCallbacks {
  BlockAnimation Record;
  std::function<void()> OnStart;
  std::function<void()> OnComplete;
};
}  // namespace

void PlayEngineUtil::SetDestroyEffectTemplate(Node* effect) { effectTemplate = NodeRef(effect); }

bool PlayEngineUtil::CanFillRowOrColumn(const std::vector<std::vector<size_t>>& groups, size_t maxBlocksPerRowOrColumn) {
  return std::any_of(groups.begin(), groups.end(),
                     [&](const std::vector<size_t>& group) { return group.size() == maxBlocksPerRowOrColumn; });
}

std::vector<std::pair<size_t, float>> PlayEngineUtil::DestroySchedule(const std::vector<BlockAnimation>& list) {
  std::vector<std::pair<size_t, float>> plan;
  if (list.empty()) return plan;
  auto rowGroups = GroupBy(list, true);
  auto columnGroups = GroupBy(list, false);
  const bool rows = CanFillRowOrColumn(Values(rowGroups), LineLength);
  const bool columns = CanFillRowOrColumn(Values(columnGroups), LineLength);
  auto step = [](size_t i) { return SweepStep * static_cast<float>(i); };

  if (rows && columns) {
    // Partial groups must go before the loops. The loops read group[i] up to nine without a size
    // check, and a full row touches ten columns, so with partial columns still present the
    // crossing test would skip the whole row. A full row crossing a full column gives 9 + 10 = 19
    // entries.
    DropPartial(rowGroups);
    DropPartial(columnGroups);
    for (size_t i = 0; i < LineLength; ++i) {
      for (const auto& [x, group] : rowGroups) {
        size_t index = group[i];
        // A tile of a cleared column goes with its column.
        if (columnGroups.count(list[index].Y) != 0) continue;
        plan.emplace_back(index, step(i));
      }
    }
    for (size_t i = 0; i < LineLength; ++i) {
      // Columns run from high X to low: the tile at i = 9 waits 0.03 s and the one at i = 0 waits
      // 0.30 s. The plan is therefore not sorted by delay.
      for (const auto& [y, group] : columnGroups) plan.emplace_back(group[i], step(LineLength - i));
    }
  } else if (rows) {
    // Only rows of exactly ten can exist here, but partial rows of a mixed list still sweep by column.
    for (size_t i = 0; i < LineLength; ++i) {
      for (const auto& [x, group] : rowGroups) {
        // A full row uses the position in the group, from 0 to 0.27 s. A tile of a partial row
        // waits by its own column, so Y = 7 gives 0.21 s even when it is alone.
        if (i < group.size()) plan.emplace_back(group[i], group.size() == LineLength ? step(i) : step(list[group[i]].Y));
      }
    }
  } else if (columns) {
    for (size_t i = 0; i < LineLength; ++i) {
      for (const auto& [y, group] : columnGroups) {
        if (i < group.size()) {
          plan.emplace_back(group[i], group.size() == LineLength ? step(LineLength - i) : step(list[group[i]].Y));
        }
      }
    }
  } else {
    for (size_t i = 0; i < LineLength; ++i) {
      for (const auto& [x, group] : rowGroups) {
        // The clamp comes before the cast because a negative Y would wrap to a huge unsigned count
        // and so to an endless delay.
        if (i < group.size()) plan.emplace_back(group[i], step(static_cast<size_t>(std::max(0, list[group[i]].Y))));
      }
    }
  }
  return plan;
}

void PlayEngineUtil::DestroyBlockList(std::vector<BlockAnimation>* blockDestroyAnimations) {
  if (blockDestroyAnimations == nullptr || blockDestroyAnimations->empty()) return;
  for (const auto& [index, delay] : DestroySchedule(*blockDestroyAnimations)) {
    // The record is passed by reference into the caller's list, so the handles stored there
    // outlast this call.
    AnimateBlockDestroy((*blockDestroyAnimations)[index], delay);
  }
}

void PlayEngineUtil::AnimateBlockDestroy(BlockAnimation& blockAnimation, float delay) {
  Node* container = EffectContainer();
  Node* object = nullptr;
  SingleBlockDestroy* effect = nullptr;
  if (Node* source = effectTemplate.Get()) {
    object = Node::Instantiate(*source, container);
    effect = object != nullptr ? object->GetComponent<SingleBlockDestroy>() : nullptr;
  }
  // Covers both no template and a template without the component; in the second case the useless
  // copy is destroyed first.
  if (effect == nullptr) {
    if (object != nullptr) Node::Destroy(object);
    effect = SingleBlockDestroy::CreateEffect(container);
    object = &effect->GetNode();
  }
  object->SetPosition(blockAnimation.InitialPosition);
  object->SetActive(true);
  blockAnimation.AnimationObject = NodeRef(object);

  auto callbacks = std::make_shared<EffectCallbacks>();
  callbacks->Record = BlockAnimation::CopyOf(blockAnimation);
  callbacks->OnStart = blockAnimation.OnStart;
  callbacks->OnComplete = blockAnimation.OnComplete;
  // The node may be destroyed before its sequence ends, so the callback holds a reference it can
  // test instead of a bare pointer.
  NodeRef ref(object);
  Sequence sequence = effect->GetSingleBlockDestroySubSequence();
  sequence.PrependCallback([callbacks] {
    if (callbacks->OnStart) callbacks->OnStart();
  });
  sequence.OnComplete([callbacks, ref] {
    if (callbacks->OnComplete) callbacks->OnComplete();
    if (Node* node = ref.Get()) Node::Destroy(node);
  });
  sequence.SetDelay(delay);
  // Packs the sequence id into one number, generation in the upper half: generation 3 and index 7
  // give 12884901895. The cast comes before the shift so that the generation's bits are kept.
  blockAnimation.Tween = (static_cast<uint64_t>(sequence.Id().Generation) << 32) | sequence.Id().Index;
}
