#include "runtime/App.h"

#include "runtime/Component.h"
#include "runtime/EventBus.h"
#include "runtime/Input.h"
#include "runtime/Node.h"
#include "runtime/RoutineScheduler.h"
#include "runtime/SaveWriter.h"
#include "runtime/SceneManager.h"
#include "runtime/Time.h"

#include <algorithm>
#include <cassert>

namespace {
App* current = nullptr;

void CollectActive(Node& node, std::vector<Component*>& out) {
  if (!node.IsActiveInHierarchy()) return;
  for (const auto& component : node.Components()) {
    if (component->IsActiveAndEnabled()) out.push_back(component.get());
  }
  for (const auto& child : node.Children()) CollectActive(*child, out);
}

void ForEachComponent(Node& node, const std::function<void(Component&)>& visit) {
  // Index loops: a handler may add components or children.
  for (size_t i = 0; i < node.Components().size(); ++i) visit(*node.Components()[i]);
  for (size_t i = 0; i < node.Children().size(); ++i) ForEachComponent(*node.Children()[i], visit);
}
}  // namespace

App::App() {
  assert(current == nullptr && "only one App at a time");
  current = this;
  _updateList.reserve(1024);
}

App::~App() {
  SceneManager::Reset();
  RoutineScheduler::Clear();
  EventBus::Clear();
  Time::Reset();
  Input::Reset();
  current = nullptr;
}

App& App::Current() {
  assert(current != nullptr && "no App exists");
  return *current;
}

bool App::Exists() { return current != nullptr; }

uint64_t App::AddHook(FrameStage stage, Hook hook) {
  uint64_t id = _nextHookId++;
  _hooks.push_back({id, stage, std::move(hook)});
  return id;
}

void App::RemoveHook(uint64_t id) {
  _hooks.erase(std::remove_if(_hooks.begin(), _hooks.end(), [id](const HookEntry& h) { return h.Id == id; }),
               _hooks.end());
}

void App::RunHooks(FrameStage stage) {
  // Index loop: a hook may add hooks.
  for (size_t i = 0; i < _hooks.size(); ++i) {
    if (_hooks[i].Stage == stage) {
      Hook run = _hooks[i].Run;
      run();
    }
  }
}

void App::UpdateComponents() {
  // Snapshot first: components added this frame start next frame, and deferred destruction
  // keeps every pointer in the snapshot valid until the end of the frame.
  _updateList.clear();
  CollectActive(SceneManager::PersistentRoot(), _updateList);
  CollectActive(SceneManager::ActiveRoot(), _updateList);
  for (Component* component : _updateList) {
    if (!component->IsActiveAndEnabled()) continue;
    component->CallStart();
  }
  for (Component* component : _updateList) {
    if (!component->IsActiveAndEnabled()) continue;
    component->Update();
  }
}

void App::Iterate(double realSeconds) {
  Time::BeginFrame(realSeconds);
  SaveWriter::DeliverResults();
  RunHooks(FrameStage::Input);  // backends poll and inject events here
  Input::BeginFrame();
  UpdateComponents();
  RoutineScheduler::Step();
  RunHooks(FrameStage::Tweens);
  RoutineScheduler::StepEndOfFrame();
  RunHooks(FrameStage::EndOfFrame);
  SceneManager::ApplyPending();
  RunHooks(FrameStage::Draw);
}

void App::NotifyPause(bool paused) {
  auto visit = [paused](Component& component) {
    if (component.IsActiveAndEnabled()) component.OnApplicationPause(paused);
  };
  ForEachComponent(SceneManager::PersistentRoot(), visit);
  ForEachComponent(SceneManager::ActiveRoot(), visit);
  // A paused or backgrounded app may be killed without another word: what it saved must be on disk.
  if (paused) {
    SaveWriter::Flush(SaveWriter::DefaultFlushTimeout, "pause");
    SaveWriter::DeliverResults();
  }
}

void App::NotifyQuit() {
  _quitRequested = true;
  if (_quitNotified) return;
  _quitNotified = true;
  auto visit = [](Component& component) {
    if (component.IsActiveAndEnabled()) component.OnApplicationQuit();
  };
  ForEachComponent(SceneManager::PersistentRoot(), visit);
  ForEachComponent(SceneManager::ActiveRoot(), visit);
  // Everything saved on the way out is on disk before the loop ends.
  SaveWriter::Flush(SaveWriter::DefaultFlushTimeout, "quit");
  SaveWriter::DeliverResults();
}
