#include "runtime/EventBus.h"

#include <algorithm>
#include <atomic>
#include <deque>

namespace {

struct Slot {
  uint64_t Id = 0;
  std::shared_ptr<const std::function<void(const void*)>> Handler;
  bool Removed = false;
};

struct Channel {
  // unique_ptr keeps a running handler in place while others subscribe during delivery.
  std::vector<std::unique_ptr<Slot>> Slots;
  int DeliveryDepth = 0;
  bool NeedsCompaction = false;

  void Compact() {
    if (DeliveryDepth > 0 || !NeedsCompaction) return;
    Slots.erase(std::remove_if(Slots.begin(), Slots.end(), [](const auto& slot) { return slot->Removed; }),
                Slots.end());
    NeedsCompaction = false;
  }
};

std::deque<Channel>& Channels() {
  static std::deque<Channel> channels;  // deque: growing keeps references to channels valid
  return channels;
}

Channel& ChannelFor(size_t type) {
  auto& channels = Channels();
  if (channels.size() <= type) channels.resize(type + 1);
  return channels[type];
}

uint64_t nextId = 1;

}  // namespace

Subscription& Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    Unsubscribe();
    _typeIndex = other._typeIndex;
    _id = std::exchange(other._id, 0);
  }
  return *this;
}

void Subscription::Unsubscribe() {
  if (_id == 0) return;
  EventBus::Remove(_typeIndex, _id);
  _id = 0;
}

size_t EventBus::NextTypeIndex() {
  static std::atomic<size_t> next{0};
  return next++;
}

uint64_t EventBus::Add(size_t type, ErasedHandler handler) {
  auto slot = std::make_unique<Slot>();
  slot->Id = nextId++;
  slot->Handler = std::make_shared<const std::function<void(const void*)>>(std::move(handler));
  uint64_t id = slot->Id;
  ChannelFor(type).Slots.push_back(std::move(slot));
  return id;
}

void EventBus::Remove(size_t type, uint64_t id) {
  auto& channels = Channels();
  if (type >= channels.size()) return;
  Channel& channel = channels[type];
  for (auto& slot : channel.Slots) {
    if (slot->Id == id && !slot->Removed) {
      slot->Removed = true;
      slot->Handler = nullptr;  // releases captures now, unless it is running (see Deliver)
      channel.NeedsCompaction = true;
      break;
    }
  }
  channel.Compact();
}

void EventBus::Deliver(size_t type, const void* event) {
  Channel& channel = ChannelFor(type);
  // Handlers added during delivery sit past this count and wait for the next event.
  const size_t count = channel.Slots.size();
  ++channel.DeliveryDepth;
  for (size_t i = 0; i < count; ++i) {
    Slot* slot = channel.Slots[i].get();
    if (slot->Removed) continue;
    // Copy so that a handler unsubscribing itself does not destroy the code it is running.
    auto handler = slot->Handler;
    (*handler)(event);
  }
  --channel.DeliveryDepth;
  channel.Compact();
}

size_t EventBus::Count(size_t type) {
  auto& channels = Channels();
  if (type >= channels.size()) return 0;
  const auto& slots = channels[type].Slots;
  return static_cast<size_t>(std::count_if(slots.begin(), slots.end(), [](const auto& slot) { return !slot->Removed; }));
}

void EventBus::Clear() {
  for (Channel& channel : Channels()) {
    for (auto& slot : channel.Slots) {
      slot->Removed = true;
      slot->Handler = nullptr;
    }
    channel.NeedsCompaction = true;
    channel.Compact();
  }
}
