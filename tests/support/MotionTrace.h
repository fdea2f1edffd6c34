// MotionTrace: watches every graphic under a node once a frame — how brightly it is drawn (its
// own alpha times the canvas groups above it and the share of its area its scales below the root
// leave; 0 while hidden or gone) and every node's local pose — so a test can tell a soft fade
// from a flash, a strobe, a pop, a spin or a flight.
#pragma once

#include "runtime/Math.h"
#include "runtime/Node.h"

#include <map>

class Graphic;

class MotionTrace {
 public:
  // Watches `root` and everything below it; call Sample() once before the first frame.
  explicit MotionTrace(Node* root);
  // Records the current frame, `seconds` after the previous sample.
  void Sample(double seconds);

  // The fastest any graphic brightened or darkened, in alpha per second (appearing at full alpha
  // within one frame counts as 1 / frame).
  float MaxAlphaRate() const { return _maxRate; }
  // The most times one graphic turned from brightening to darkening or back (1: one fade in and out).
  int MaxReversals() const { return _maxReversals; }
  // The brightest any graphic was drawn.
  float PeakAlpha() const { return _peak; }
  // Whether a node below the root moved, turned or changed size after the first sample, and
  // whether nodes appeared after it.
  bool HasMoved() const { return _moved; }
  bool HasNewNodes() const { return _newNodes; }
  // Whether the last sample drew something above `alpha`.
  bool ShowsAnything(float alpha = 0.01f) const;

 private:
  struct Series {
    float Last = 0;
    int Direction = 0;
    int Reversals = 0;
    bool Seen = false;
  };
  struct Pose {
    Vector3 Position, Euler, Scale;
  };
  void Step(Series& series, float alpha, double seconds);

  NodeRef _root;
  std::map<const Graphic*, Series> _graphics;
  std::map<const Node*, Pose> _poses;
  bool _first = true;
  float _maxRate = 0;
  int _maxReversals = 0;
  float _peak = 0;
  bool _moved = false;
  bool _newNodes = false;
};
