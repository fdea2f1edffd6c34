// CameraSize: fits the play scene's orthographic camera to the screen's shape when the scene
// starts. The camera's orthographic size gets the game's formula of the height-to-width ratio r
// (rounded to two decimals, halves to even): sizeCameraInBoard10x10 + s * r, where s is
// sizeCamera + r - 0.3 for 1.1 < r <= 1.5, sizeCamera + r + 2.5 for r <= 1.1, and sizeCamera
// above 1.5. Those sizes count in units of the original board's scale, not in our one-unit tiles,
// so the camera's view scale is set alongside: the visible half-height becomes the smallest that
// shows a fitWidth x fitHeight world box (board, panels and margins) on this screen. Needs a Camera
// on the same node; without one it only computes the values (logged). Main thread.
#pragma once

#include "runtime/Component.h"

class CameraSize : public Component {
 public:
  float sizeCamera = 1;
  // Height divided by width, rounded to two decimals; overwritten when the component starts.
  float aspect = 1;
  float sizeCameraInBoard10x10 = 2;
  // The world box that must stay visible: the board frame (10.6 units) with margins, and the
  // height of board, panels and the room the score bar takes above them.
  float fitWidth = 11.6f;
  float fitHeight = 20.4f;

  void Initialize();
  void Start() override { Initialize(); }

  // The ratio rounded to two decimals with halves to the even neighbour.
  static float RoundedAspect(float width, float height);
  // The formula's orthographic size for a rounded ratio.
  float OrthographicSizeFor(float roundedAspect) const;
  // The view scale that shows the fit box at this ratio with the given orthographic size.
  float ViewScaleFor(float heightOverWidth, float orthographicSize) const;
};
