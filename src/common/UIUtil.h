// UIUtil: two small helpers for widgets. SetAlpha keeps a graphic's colour and replaces only its
// alpha; SetLocalScale sets a node's local scale. A null target is ignored with a warning
// ("[UIUtil] SetAlpha called without a graphic" / "... SetLocalScale called without a transform").
#pragma once

class Graphic;
class Node;

class UIUtil {
 public:
  static void SetAlpha(float alpha, Graphic* graphic);
  static void SetLocalScale(float x, float y, float z, Node* transform);
};
