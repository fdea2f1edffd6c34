/*
 * Turns the screen's shape into an orthographic size through the rounded ratio, then into a view
 * scale that divides that size out again, so the fit box decides how much is visible.
 */
#include "ui/screens/CameraSize.h"

#include "runtime/Camera.h"
#include "runtime/Check.h"
#include "runtime/Log.h"
#include "runtime/Screen.h"

#include <algorithm>
#include <cmath>

float CameraSize::RoundedAspect(float width, float height) {
  if (width <= 0 || height <= 0) return 1;
  // A screen 900 high and 800 wide gives 1.125, which becomes 112.5, then 112, and returns 1.12.
  const double r = static_cast<double>(height / width);
  // nearbyint rounds halves to even in the default rounding mode.
  return static_cast<float>(std::nearbyint(r * 100.0) / 100.0);
}

float CameraSize::OrthographicSizeFor(float r) const {
  float s = sizeCamera;
  if (r > 1.1f && r <= 1.5f) {
    s = sizeCamera + r + 0.5f - 0.8f;
  } else if (r <= 1.1f) {
    s = sizeCamera + r + 0.5f + 2.0f;
  }
  return sizeCameraInBoard10x10 + s * r;
}

float CameraSize::ViewScaleFor(float heightOverWidth, float orthographicSize) const {
  if (orthographicSize <= 0) return 1;
  // With the default box the height term is 10.2; the width term, 5.8 times the ratio, takes over
  // on tall screens, reaching 11.6 at ratio 2.
  const float halfHeight = std::max(fitHeight * 0.5f, fitWidth * 0.5f * heightOverWidth);
  return halfHeight / orthographicSize;
}

void CameraSize::Initialize() {
  const float width = static_cast<float>(Screen::Width());
  const float height = static_cast<float>(Screen::Height());
  aspect = RoundedAspect(width, height);
  const float size = OrthographicSizeFor(aspect);
  Camera* camera = GetComponent<Camera>();
  CHECK_WARN_OR_RETURN_VOID(camera != nullptr, "[CameraSize] {} has no camera to fit", Name());
  camera->SetOrthographicSize(size);
  camera->SetViewScale(ViewScaleFor(height / width, size));
}
