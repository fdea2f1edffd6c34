// The pool: slot blocks and their growth, a tween's birth and death (new slot, kill, release,
// compaction of the step order), and KillAll and Reset, which work on every tween at once.
#include "runtime/Log.h"
#include "runtime/TweenManagerInternal.h"

namespace tween_detail {
// Hands out and takes back the slots that tweens live in. NewSlot takes an index from FreeSlots
// and adds an entry to Active; KillSlot marks the slot Dead and queues it in Pending;
// ReleasePending later empties it for reuse. Releasing and compacting wait until Busy is 0,
// because callers up the stack may still hold a Slot reference or be walking Active. A slot's
// generation is carried through release and Reset, so old handles stay stale.
Pool pool;

void GrowSlots(size_t wanted) {
  Pool& pool = P();
  while (pool.Blocks.size() * BlockSize < wanted) {
    const uint32_t first = static_cast<uint32_t>(pool.Blocks.size() * BlockSize);
    // A block is allocated on its own, so growing the vector moves pointers and not slots: a Slot
    // reference held across a callback that starts tweens stays good.
    pool.Blocks.push_back(std::make_unique<Block>());
    pool.ColdBlocks.push_back(std::make_unique<ColdBlock>());
    // Free slots are taken from the back: push high indices first so low ones go out first.
    for (uint32_t i = BlockSize; i-- > 0;) pool.FreeSlots.insert(pool.FreeSlots.begin(), first + i);
  }
  const size_t capacity = pool.Blocks.size() * BlockSize;
  pool.FreeSlots.reserve(capacity);
  pool.Active.reserve(capacity);
  pool.Pending.reserve(capacity);
  pool.KillSnapshot.reserve(capacity);
  // Gives at least two buckets per slot. A key needs at least one linked tween, so empty buckets
  // remain and the probing in BucketOf ends.
  GrowNodeIndex(capacity);
}

void GrowSequences(size_t wanted) {
  Pool& pool = P();
  while (pool.Sequences.size() < wanted) {
    pool.Sequences.emplace_back();
    pool.Sequences.back().Entries.reserve(EntriesPerSequence);
    pool.Sequences.back().Callbacks.reserve(EntriesPerSequence);
    pool.FreeSequences.push_back(static_cast<uint32_t>(pool.Sequences.size() - 1));
  }
}

void GrowPaths(size_t wanted) {
  Pool& pool = P();
  while (pool.Paths.size() < wanted) {
    PathRecord& path = pool.Paths.emplace_back();
    path.Points.reserve(PathPointsReserved);
    path.Samples.reserve((PathPointsReserved + 1) * DefaultPathResolution + 1);
    path.Lengths.reserve((PathPointsReserved + 1) * DefaultPathResolution + 1);
    pool.FreePaths.push_back(static_cast<uint32_t>(pool.Paths.size() - 1));
  }
}

void EnsureInitialised() {
  Pool& pool = P();
  if (!pool.Blocks.empty()) return;
  GrowSlots(TweenManager::DefaultTweenCapacity + TweenManager::DefaultSequenceCapacity);
  GrowSequences(TweenManager::DefaultSequenceCapacity);
  GrowPaths(16);
}

void ReleaseNow(uint32_t index) {
  Pool& pool = P();
  Slot& slot = At(index);
  ColdAt(index) = Callbacks();
  if (slot.Kind == TweenKind::Sequence && slot.Aux != NoIndex) {
    SequenceRecord& record = pool.Sequences[slot.Aux];
    record.Entries.clear();
    record.Callbacks.clear();
    record.LastInsertTime = 0;
    record.QuietValid = false;
    pool.FreeSequences.push_back(slot.Aux);
  } else if (slot.Kind == TweenKind::Path && slot.Aux != NoIndex) {
    PathRecord& path = pool.Paths[slot.Aux];
    path.Points.clear();
    path.Samples.clear();
    path.Lengths.clear();
    pool.FreePaths.push_back(slot.Aux);
  }
  // A handle made at generation 4 went stale when the kill raised it to 5. The next tween in this
  // slot starts from 5, so the old handle cannot match it.
  const uint32_t generation = slot.Generation;
  slot = Slot();
  slot.Generation = generation;
  pool.FreeSlots.push_back(index);
}

void ReleasePending() {
  Pool& pool = P();
  if (pool.Busy > 0) return;
  for (uint32_t index : pool.Pending) ReleaseNow(index);
  pool.Pending.clear();
}

void CompactActive() {
  Pool& pool = P();
  if (pool.Busy > 0 || !pool.ActiveDirty) return;
  pool.ActiveDirty = false;
  auto& active = pool.Active;
  size_t kept = 0;
  for (size_t i = 0; i < active.size(); ++i) {
    // With entries A, B, C and B killed, A keeps place 0 and C moves from 2 to 1, its ActiveAt
    // with it. ActiveAt must name the entry's place, since a mismatch marks an entry as outdated.
    Slot& slot = At(active[i].Index);
    // An entry whose slot was released and reused since: the slot has a later entry of its own.
    if (slot.ActiveAt != i) continue;
    if (slot.State != SlotState::Alive || (slot.Flags & Owned)) {
      slot.ActiveAt = NoIndex;  // a sequence's child now, or killed
      continue;
    }
    if (kept != i) active[kept] = active[i];
    slot.ActiveAt = static_cast<uint32_t>(kept++);
  }
  active.resize(kept);
}

// Ends a tween at once: the handle goes stale, OnKill runs, the children of a sequence die with it.
void KillSlot(uint32_t index) {
  Pool& pool = P();
  Slot& slot = At(index);
  if (slot.State != SlotState::Alive) return;
  BusyScope busy;
  TakeOutOfLane(index);
  // Death is recorded before any OnKill runs, so a callback that kills this tween again returns at
  // the State test above and the slot enters Pending once.
  slot.State = SlotState::Dead;
  ++slot.Generation;
  --pool.AliveCount;
  RemoveFromNodeIndex(index);
  pool.Pending.push_back(index);
  pool.ActiveDirty = true;
  if (slot.Kind == TweenKind::Sequence && slot.Aux != NoIndex) {
    // Index loop: an OnKill below may not add entries (the sequence is dead), but be careful anyway.
    auto& entries = pool.Sequences[slot.Aux].Entries;
    for (size_t i = 0; i < entries.size(); ++i) {
      // A child's OnKill runs before the sequence's own. The generation test passes over a child
      // killed earlier whose slot now serves another tween.
      if (!entries[i].IsCallback && IsLive(entries[i].Index, entries[i].Generation)) KillSlot(entries[i].Index);
    }
  }
  Callbacks& cold = ColdAt(index);
  if (cold.OnKill) cold.OnKill();
}


uint32_t NewSlot(TweenKind kind, float duration) {
  EnsureInitialised();
  Pool& pool = P();
  if (pool.FreeSlots.empty()) ReleasePending();
  if (pool.FreeSlots.empty()) {
    GrowSlots(pool.Blocks.size() * BlockSize + BlockSize);
    Log::Info("TweenManager: grew to {} tweens", pool.Blocks.size() * BlockSize);
  }
  const uint32_t index = pool.FreeSlots.back();
  pool.FreeSlots.pop_back();
  Slot& slot = At(index);
  slot.State = SlotState::Alive;
  slot.Kind = kind;
  // NaN, infinite, negative and zero durations all become 0, and the inverse is then 0 too, which
  // avoids a division by zero. A duration of 0.25 gives 4.
  slot.Duration = std::isfinite(duration) && duration > 0 ? duration : 0;
  slot.InvDuration = slot.Duration > 0 ? 1.0f / slot.Duration : 0.0f;
  // Relies on the order of TweenKind: a kind declared from PunchPosition on starts out Linear.
  if (kind >= TweenKind::PunchPosition || kind == TweenKind::Sequence || kind == TweenKind::Empty) {
    slot.EaseType = Ease::Linear;
  }
  ++pool.AliveCount;
  // Dropping outdated entries first can spare Active a reallocation; while Busy is above 0
  // CompactActive does nothing and the list grows.
  if (pool.Active.size() == pool.Active.capacity()) CompactActive();
  slot.ActiveAt = static_cast<uint32_t>(pool.Active.size());
  pool.Active.push_back({});
  pool.Active.back().Index = index;
  return index;
}

void LinkTo(uint32_t index, Node* node) {
  Slot& slot = At(index);
  // Link and the index change together, as Kill(node) finds the tween by the index and then checks
  // Link.
  slot.Link = NodeRef(node);
  slot.Flags |= HasLink;
  IndexUnderNode(index, node);
}

// A null or destroyed target makes a tween that is already dead: a stale handle, harmless to use.
TweenId DeadTween(const char* what) {
  Log::Warning("Tween: {} has no live target; nothing to animate", what);
  return {};
}
}  // namespace tween_detail

using namespace tween_detail;

void TweenManager::Reserve(size_t tweens, size_t sequences) {
  EnsureInitialised();
  // A sequence takes a slot of its own, so the first count has to cover tweens and sequences
  // alike.
  GrowSlots(tweens);
  GrowSequences(sequences);
}

size_t TweenManager::TweenCapacity() {
  EnsureInitialised();
  return P().Blocks.size() * BlockSize;
}

size_t TweenManager::SequenceCapacity() {
  EnsureInitialised();
  return P().Sequences.size();
}

// Sequences and their children are counted one by one: a live sequence of three live tweens adds
// 4.
size_t TweenManager::ActiveCount() { return P().AliveCount; }

int TweenManager::KillAll(bool complete) {
  Pool& pool = P();
  int killed = 0;
  BusyScope busy;
  // Index loop over a snapshot length: callbacks may start new tweens, which survive.
  const size_t count = pool.Active.size();
  for (size_t i = 0; i < count; ++i) {
    const uint32_t index = pool.Active[i].Index;
    Slot& slot = At(index);
    // A sequence's children are passed over because KillSlot takes them with their parent, so a
    // sequence of three counts as 1 killed.
    if (slot.ActiveAt != i || slot.State != SlotState::Alive || (slot.Flags & Owned)) continue;
    ++killed;
    const uint32_t generation = slot.Generation;
    if (complete) CompleteSlot(index);
    if (IsLive(index, generation)) KillSlot(index);
  }
  return killed;
}

// Drops every tween without running its OnKill or OnComplete, and keeps the blocks for reuse.
void TweenManager::Reset() {
  Pool& pool = P();
  if (pool.Busy > 0) {
    Log::Error("TweenManager: Reset called from inside a tween callback; ignored");
    return;
  }
  if (pool.Blocks.empty()) return;
  const size_t capacity = pool.Blocks.size() * BlockSize;
  for (uint32_t index = 0; index < capacity; ++index) {
    Slot& slot = At(index);
    if (slot.State == SlotState::Free) continue;
    // Dead slots had their generation raised by KillSlot; live ones need it here so that handles
    // still held go stale.
    if (slot.State == SlotState::Alive) ++slot.Generation;
    slot.State = SlotState::Dead;
  }
  pool.FreeSlots.clear();
  pool.Pending.clear();
  pool.Active.clear();
  pool.ActiveDirty = false;
  pool.KillSnapshot.clear();
  ClearNodeIndex();
  pool.FreeSequences.clear();
  pool.FreePaths.clear();
  for (uint32_t i = 0; i < pool.Sequences.size(); ++i) {
    pool.Sequences[i].Entries.clear();
    pool.Sequences[i].Callbacks.clear();
    pool.Sequences[i].QuietValid = false;
    pool.FreeSequences.push_back(i);
  }
  for (uint32_t i = 0; i < pool.Paths.size(); ++i) pool.FreePaths.push_back(i);
  // Counts down so that index 0 ends up at the back, where NewSlot takes from.
  for (uint32_t index = static_cast<uint32_t>(capacity); index-- > 0;) {
    Slot& slot = At(index);
    const uint32_t generation = slot.Generation;
    Callbacks& cold = ColdAt(index);
    cold = Callbacks();
    slot = Slot();
    slot.Generation = generation;
    pool.FreeSlots.push_back(index);
  }
  pool.AliveCount = 0;
}

