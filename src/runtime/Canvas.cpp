/*
 * Keeps the enabled canvases, converts points between world, canvas and screen space, and finds
 * the topmost graphic under a screen point. Canvases join and leave a shared list in OnEnable and
 * OnDisable. All sorts a copy of it, and Raycast walks that copy backwards so that the canvas on
 * top answers first. The screen conversions share ScaleFactor; canvas y counts up from the bottom
 * edge, screen y down from the top.
 */
#include "runtime/Canvas.h"

#include "runtime/Camera.h"
#include "runtime/CanvasGroup.h"
#include "runtime/ClipMask.h"
#include "runtime/Graphic.h"
#include "runtime/Node.h"
#include "runtime/Screen.h"
#include "runtime/StateDump.h"

#include <algorithm>

namespace {
std::vector<Canvas*>& Enabled() {
  static std::vector<Canvas*> canvases;
  return canvases;
}

struct RaycastState {
  Vector2 Screen;
  Graphic* Hit = nullptr;
};

// Visits a canvas tree in drawing order; the last hit wins because it is drawn on top.
void RaycastNode(const Node& node, const Affine2& toScreen, const Rect& rect, bool clipped, Rect clip, RaycastState& state) {
  if (!node.IsActiveInHierarchy()) return;
  if (const CanvasGroup* group = node.GetComponent<CanvasGroup>()) {
    // A group that does not block lets the point through its whole subtree, including any blocking
    // groups further down.
    if (group->IsEnabled() && !group->BlocksRaycasts()) return;
  }
  Affine2 fromScreen;
  // A matrix without an inverse gives this node no hit, but its children are still visited.
  bool invertible = toScreen.Inverse(fromScreen);
  bool inside = invertible && rect.Contains(fromScreen.Apply(state.Screen));
  bool insideClip = !clipped || (state.Screen.x >= clip.x && state.Screen.x <= clip.x + clip.width &&
                                 state.Screen.y >= clip.y && state.Screen.y <= clip.y + clip.height);
  if (inside && insideClip) {
    for (const auto& component : node.Components()) {
      auto* graphic = dynamic_cast<Graphic*>(component.get());
      if (graphic != nullptr && graphic->IsEnabled() && graphic->IsRaycastTarget()) {
        state.Hit = graphic;
        // One hit per node is enough: the first enabled raycast target among its components
        // counts.
        break;
      }
    }
  }
  // Applied after the node's own test, so a mask clips its children and not its own graphics.
  // Nested masks narrow the clip to their overlap. The clip is passed by value, so it does not
  // reach the node's siblings.
  if (const ClipMask* mask = node.GetComponent<ClipMask>(); mask != nullptr && mask->IsEnabled()) {
    Rect screenRect = ClipMask::ScreenBounds(toScreen, rect);
    clip = clipped ? ClipMask::Intersect(clip, screenRect) : screenRect;
    clipped = true;
  }
  for (const auto& child : node.Children()) {
    Affine2 step;
    Rect childRect;
    RectTransform::ChildPlacement(*child, rect, step, childRect);
    RaycastNode(*child, toScreen.Then(step), childRect, clipped, clip, state);
  }
}

void CollectPaths(const Node& node, std::vector<std::string>& out) {
  if (!node.IsActiveInHierarchy()) return;
  out.push_back(node.Path());
  for (const auto& child : node.Children()) CollectPaths(*child, out);
}

uint64_t nextSerial = 1;
}  // namespace

Canvas::Canvas(const Canvas& other) : Component(other), _sortOrder(other._sortOrder) {}

Canvas::~Canvas() {
  auto& canvases = Enabled();
  canvases.erase(std::remove(canvases.begin(), canvases.end(), this), canvases.end());
}

void Canvas::OnEnable() {
  auto& canvases = Enabled();
  if (std::find(canvases.begin(), canvases.end(), this) == canvases.end()) {
    // A canvas enabled again gets a new serial and so moves above others with the same sort order.
    _enableSerial = nextSerial++;
    canvases.push_back(this);
  }
}

void Canvas::OnDisable() {
  auto& canvases = Enabled();
  canvases.erase(std::remove(canvases.begin(), canvases.end(), this), canvases.end());
}

std::vector<Canvas*> Canvas::All() {
  // Sorting a copy keeps the shared list in order of enabling, which Main relies on.
  std::vector<Canvas*> canvases = Enabled();
  std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
    if (a->_sortOrder != b->_sortOrder) return a->_sortOrder < b->_sortOrder;
    return a->_enableSerial < b->_enableSerial;
  });
  return canvases;
}

// The canvas enabled longest, whatever its sort order.
Canvas* Canvas::Main() {
  auto& canvases = Enabled();
  return canvases.empty() ? nullptr : canvases.front();
}

float Canvas::ScaleFactor() {
  // The smaller ratio makes the whole reference area fit. The canvas then matches the reference in
  // one direction and is at least as large in the other.
  return std::min(Screen::Width() / ReferenceWidth, Screen::Height() / ReferenceHeight);
}

Vector2 Canvas::Size() {
  float scale = ScaleFactor();
  return {Screen::Width() / scale, Screen::Height() / scale};
}

Rect Canvas::LocalRect() const {
  Vector2 size = Size();
  return {0, 0, size.x, size.y};
}

Affine2 Canvas::CanvasToScreenMatrix() const {
  float scale = ScaleFactor();
  // Flips y and moves the origin to the bottom edge: with height 1000 and scale 2, canvas y 100
  // becomes screen y 800. It must agree with CanvasToScreen, or hit tests would miss what the
  // point conversions report.
  return {scale, 0, 0, -scale, 0, static_cast<float>(Screen::Height())};
}

Vector2 Canvas::ScreenToCanvas(Vector2 screen) {
  float scale = ScaleFactor();
  return {screen.x / scale, (Screen::Height() - screen.y) / scale};
}

Vector2 Canvas::CanvasToScreen(Vector2 canvas) {
  float scale = ScaleFactor();
  return {canvas.x * scale, Screen::Height() - canvas.y * scale};
}

Vector2 Canvas::WorldToCanvas(Vector3 world) {
  Camera* camera = Camera::Main();
  // With no camera the world x and y are taken as canvas coordinates unchanged; CanvasToWorld does
  // the same in reverse.
  if (camera == nullptr) return world.XY();
  return ScreenToCanvas(camera->WorldToScreenPoint(world));
}

Vector3 Canvas::CanvasToWorld(Vector2 canvas) {
  Camera* camera = Camera::Main();
  if (camera == nullptr) return canvas;
  return camera->ScreenToWorldPoint(CanvasToScreen(canvas));
}

Vector2 Canvas::ReferenceToScreen(Vector2 reference) {
  float scale = ScaleFactor();
  // Centres the scaled reference area: a screen 200 pixels wider than it leaves 100 on each side.
  // Reference y is not flipped, so it counts down from the top of that area.
  float offsetX = (Screen::Width() - ReferenceWidth * scale) / 2;
  float offsetY = (Screen::Height() - ReferenceHeight * scale) / 2;
  return {offsetX + reference.x * scale, offsetY + reference.y * scale};
}

Graphic* Canvas::Raycast(Vector2 screen) {
  std::vector<Canvas*> canvases = All();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas* canvas = *it;
    if (!canvas->IsActiveAndEnabled()) continue;
    RaycastState state{screen, nullptr};
    RaycastNode(canvas->GetNode(), canvas->CanvasToScreenMatrix(), canvas->LocalRect(), false, {}, state);
    // Lower canvases are tried only when this one has no hit.
    if (state.Hit != nullptr) return state.Hit;
  }
  return nullptr;
}

std::vector<std::string> Canvas::ActiveNodePaths() {
  std::vector<std::string> paths;
  for (Canvas* canvas : All()) {
    // Starts at the children, so the canvas node's own path is not listed.
    for (const auto& child : canvas->GetNode().Children()) CollectPaths(*child, paths);
  }
  return paths;
}

nlohmann::json Canvas::DescribeState() {
  Vector2 size = Size();
  return {{"screen", {{"width", Screen::Width()}, {"height", Screen::Height()}}},
          {"canvas", {{"width", size.x}, {"height", size.y}, {"scale", ScaleFactor()}}},
          {"canvasNodes", ActiveNodePaths()}};
}

void Canvas::RegisterStateSection() { StateDump::AddSection("runtime", [] { return DescribeState(); }); }
