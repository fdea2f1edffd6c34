/*
 * Maps between world units and screen pixels for an orthographic view centred on the node, and
 * keeps the list of enabled cameras. Cameras enter the list in OnEnable and leave it in OnDisable
 * or on destruction, and Main answers the one enabled longest. Both point conversions share
 * PixelsPerUnit and flip y, so they must change together to stay inverses.
 */
#include "runtime/Camera.h"

#include "runtime/Node.h"
#include "runtime/Screen.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<Camera*>& Enabled() {
  static std::vector<Camera*> cameras;
  return cameras;
}
}  // namespace

Camera::Camera(const Camera& other)
    : Component(other), _orthographicSize(other._orthographicSize), _viewScale(other._viewScale), _backgroundColor(other._backgroundColor) {}

Camera::~Camera() {
  auto& cameras = Enabled();
  cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
}

Camera* Camera::Main() {
  auto& cameras = Enabled();
  return cameras.empty() ? nullptr : cameras.front();
}

void Camera::SetOrthographicSize(float size) {
  if (size > 0) _orthographicSize = size;
}

void Camera::SetViewScale(float scale) {
  if (scale > 0) _viewScale = scale;
}

void Camera::OnEnable() {
  auto& cameras = Enabled();
  // The search keeps a camera from being listed twice. One that is disabled and enabled again goes
  // to the back, so another may become Main.
  if (std::find(cameras.begin(), cameras.end(), this) == cameras.end()) cameras.push_back(this);
}

void Camera::OnDisable() {
  auto& cameras = Enabled();
  cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
}

// A height of 1000 pixels with size 5 and view scale 1 gives 100 pixels per unit.
float Camera::PixelsPerUnit() const { return Screen::Height() / (2 * _orthographicSize * _viewScale); }

Rect Camera::ViewRect() const {
  Vector3 center = GetNode().Position();
  float halfHeight = _orthographicSize * _viewScale;
  float halfWidth = halfHeight * Screen::Width() / Screen::Height();
  return {center.x - halfWidth, center.y - halfHeight, halfWidth * 2, halfHeight * 2};
}

Vector2 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 center = GetNode().Position();
  float ppu = PixelsPerUnit();
  // With that height and 100 pixels per unit, a point one unit above the centre lands at y = 500 -
  // 100 = 400.
  return {Screen::Width() * 0.5f + (world.x - center.x) * ppu, Screen::Height() * 0.5f - (world.y - center.y) * ppu};
}

Vector3 Camera::ScreenToWorldPoint(Vector2 screen) const {
  Vector3 center = GetNode().Position();
  float ppu = PixelsPerUnit();
  return {center.x + (screen.x - Screen::Width() * 0.5f) / ppu, center.y - (screen.y - Screen::Height() * 0.5f) / ppu, 0};
}
