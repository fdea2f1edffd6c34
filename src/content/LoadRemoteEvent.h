// LoadRemoteEvent: what the content flow reports (catalogue check, pre-download, registry load).
// Trigger(type) remembers the type as the last event raised (e) and delivers it on the event bus,
// inside the call, to every current subscriber.
#pragma once

#include "runtime/EventBus.h"

enum class LoadRemoteEventType {
  StartCheckingUpdate = 0,
  EndCheckingUpdate = 1,
  HasUpdate = 2,
  StartDownloading = 3,
  ProcessDownloading = 4,
  EndDownloadingSuccess = 5,
  StartLoadingAsset = 6,
  EndLoadingAsset = 7,
  NetworkTimeout = 8,
  EndDownloadingFail = 9,
};

struct LoadRemoteEvent {
  LoadRemoteEventType EventType = LoadRemoteEventType::StartCheckingUpdate;

  static inline LoadRemoteEvent* e = nullptr;

  static void Trigger(LoadRemoteEventType type) {
    static LoadRemoteEvent last;
    last.EventType = type;
    e = &last;
    LoadRemoteEvent event{type};
    EventBus::Trigger(event);
  }
};
