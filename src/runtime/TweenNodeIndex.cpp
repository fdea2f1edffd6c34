// The per-node index: every live tween linked to a node (its own node tweens and those given
// SetLink) sits in a list of that node, found through a small open-addressing table, so
// Kill(node) touches that node's tweens alone instead of every slot. A tween joins the list when
// it is linked and leaves it when it dies (killed, completed, or its node gone); Reset empties it.
#include "runtime/TweenManagerInternal.h"

#include <bit>
#include <cstdint>

namespace tween_detail {
namespace {
size_t HomeOf(const Node* node, size_t mask) {
  // Fibonacci hashing of the address; the low bits of an allocation say little.
  const uint64_t key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(node));
  return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

// The bucket of `node`, or the empty one where it would go.
NodeBucket& BucketOf(const Node* node) {
  auto& buckets = P().NodeBuckets;
  const size_t mask = buckets.size() - 1;
  size_t i = HomeOf(node, mask);
  while (buckets[i].Key != nullptr && buckets[i].Key != node) i = (i + 1) & mask;
  return buckets[i];
}

// Empties a bucket, moving later ones of the same run back so every key stays reachable from its
// home without markers for removed keys.
void EraseBucket(NodeBucket& bucket) {
  auto& buckets = P().NodeBuckets;
  const size_t mask = buckets.size() - 1;
  size_t hole = static_cast<size_t>(&bucket - buckets.data());
  buckets[hole] = NodeBucket();
  for (size_t i = (hole + 1) & mask; buckets[i].Key != nullptr; i = (i + 1) & mask) {
    const size_t home = HomeOf(buckets[i].Key, mask);
    // Movable when its home does not lie after the hole on the way round to it.
    if (((i - home) & mask) >= ((i - hole) & mask)) {
      buckets[hole] = buckets[i];
      buckets[i] = NodeBucket();
      hole = i;
    }
  }
}
}  // namespace

void GrowNodeIndex(size_t slots) {
  auto& buckets = P().NodeBuckets;
  const size_t wanted = std::bit_ceil(std::max<size_t>(slots * 2, 16));
  if (buckets.size() >= wanted) return;
  std::vector<NodeBucket> old(wanted);
  old.swap(buckets);
  for (const NodeBucket& bucket : old) {
    if (bucket.Key != nullptr) BucketOf(bucket.Key) = bucket;
  }
}

void IndexUnderNode(uint32_t index, const Node* node) {
  RemoveFromNodeIndex(index);  // linked again: it moves to the new node
  if (node == nullptr) return;
  NodeBucket& bucket = BucketOf(node);
  bucket.Key = node;
  Slot& slot = At(index);
  slot.LinkKey = node;
  slot.NodePrev = NoIndex;
  slot.NodeNext = bucket.Head;
  if (bucket.Head != NoIndex) At(bucket.Head).NodePrev = index;
  bucket.Head = index;
}

void RemoveFromNodeIndex(uint32_t index) {
  Slot& slot = At(index);
  if (slot.LinkKey == nullptr) return;
  if (slot.NodeNext != NoIndex) At(slot.NodeNext).NodePrev = slot.NodePrev;
  if (slot.NodePrev != NoIndex) {
    At(slot.NodePrev).NodeNext = slot.NodeNext;
  } else {
    NodeBucket& bucket = BucketOf(slot.LinkKey);
    bucket.Head = slot.NodeNext;
    if (bucket.Head == NoIndex) EraseBucket(bucket);
  }
  slot.LinkKey = nullptr;
  slot.NodeNext = NoIndex;
  slot.NodePrev = NoIndex;
}

void ClearNodeIndex() { std::fill(P().NodeBuckets.begin(), P().NodeBuckets.end(), NodeBucket()); }
}  // namespace tween_detail

using namespace tween_detail;

int TweenManager::Kill(const Node* node, bool complete) {
  Pool& pool = P();
  if (node == nullptr || pool.NodeBuckets.empty()) return 0;
  const uint32_t head = BucketOf(node).Head;
  if (head == NoIndex) return 0;
  BusyScope busy;
  // The node's tweens as they are now, in slot order: a tween that a callback on the way starts
  // or links to the node survives, as with KillAll. The list may also hold tweens of a node that
  // was freed at the same address and is not yet stepped out; the link tells them apart.
  auto& snapshot = pool.KillSnapshot;
  const size_t first = snapshot.size();
  for (uint32_t index = head; index != NoIndex; index = At(index).NodeNext) snapshot.push_back(IdOf(index));
  const size_t last = snapshot.size();
  std::sort(snapshot.begin() + static_cast<ptrdiff_t>(first), snapshot.end(),
            [](TweenId a, TweenId b) { return a.Index < b.Index; });
  int killed = 0;
  for (size_t k = first; k < last; ++k) {
    const TweenId id = snapshot[k];
    // A sequence killed before may have taken its children with it.
    if (!IsLive(id.Index, id.Generation)) continue;
    Slot& slot = At(id.Index);
    if ((slot.Flags & HasLink) == 0 || slot.Link.Get() != node) continue;
    ++killed;
    if (complete && (slot.Flags & Owned) == 0) {
      CompleteSlot(id.Index);
      if (IsLive(id.Index, id.Generation)) KillSlot(id.Index);
    } else {
      KillSlot(id.Index);
    }
  }
  snapshot.resize(first);
  return killed;
}
