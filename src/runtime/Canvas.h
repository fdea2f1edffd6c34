// Canvas: the root of a UI tree. It lays out a 720 x 1280 reference resolution scaled to the
// screen by one uniform factor: the smaller of width / 720 and height / 1280, so the whole
// reference layout always fits and the spare room goes to the longer side (a 1080 x 2400 phone
// gets a 720 x 1600 canvas, a 1536 x 2048 tablet a 960 x 1280 one). Anchored layouts then use
// the extra room. Canvas units have y up, origin at the lower-left corner.
// Canvases draw over the world, in SortOrder (higher on top), each in hierarchy order. Raycast
// finds the topmost UI graphic under a screen point (what buttons use). Main thread only.
#pragma once

#include "runtime/Component.h"
#include "runtime/Math.h"
#include "runtime/RectTransform.h"

#include <nlohmann/json.hpp>

#include <vector>

class Graphic;

class Canvas : public Component {
 public:
  static constexpr float ReferenceWidth = 720;
  static constexpr float ReferenceHeight = 1280;

  Canvas() = default;
  Canvas(const Canvas& other);
  ~Canvas() override;

  // Enabled canvases, lowest SortOrder first (the order they are drawn in).
  static std::vector<Canvas*> All();
  // The first canvas enabled, or nullptr.
  static Canvas* Main();

  int SortOrder() const { return _sortOrder; }
  void SetSortOrder(int order) { _sortOrder = order; }

  // Screen pixels per canvas unit at the current screen size.
  static float ScaleFactor();
  // The canvas size in canvas units (at least the reference size on one side).
  static Vector2 Size();
  Rect LocalRect() const;
  Affine2 CanvasToScreenMatrix() const;
  static Vector2 ScreenToCanvas(Vector2 screen);
  static Vector2 CanvasToScreen(Vector2 canvas);
  // Between the world and the canvas through Camera::Main() (for UI that follows world objects,
  // such as a coin flying from the board to a counter). Without a camera the point is unchanged.
  static Vector2 WorldToCanvas(Vector3 world);
  static Vector3 CanvasToWorld(Vector2 canvas);
  // A point of the 720 x 1280 reference layout (origin top-left, as scripts give positions) on
  // the screen: the reference box is scaled by ScaleFactor() and centred.
  static Vector2 ReferenceToScreen(Vector2 reference);

  // The topmost raycast-target graphic under a screen point across all canvases, or nullptr.
  // Skips inactive nodes, disabled graphics, groups that block no raycasts and points outside
  // clip masks.
  static Graphic* Raycast(Vector2 screen);
  // Whether any UI graphic takes the point (so world input can ignore it).
  static bool IsPointerOverUI(Vector2 screen) { return Raycast(screen) != nullptr; }

  // Paths of the active nodes under every canvas, in hierarchy order.
  static std::vector<std::string> ActiveNodePaths();
  // The runtime's part of the state dump: screen size, canvas size and active canvas nodes.
  static nlohmann::json DescribeState();
  // Adds DescribeState() to the state dump as the section "runtime".
  static void RegisterStateSection();

  void OnEnable() override;
  void OnDisable() override;

 private:
  int _sortOrder = 0;
  uint64_t _enableSerial = 0;
};
