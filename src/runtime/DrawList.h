// DrawList: what one frame draws, in drawing order, independent of SDL. CollectFrame() gathers
// the world sprites seen by Camera::Main() (sorted by sorting layer, order, then hierarchy),
// then every canvas over them (lowest sort order first, each in hierarchy order, children over
// parents), with canvas-group alpha, clip masks, fills and slicing already worked out.
// The result is triangles in screen pixels (top-left origin) with per-vertex colour and picture
// coordinates, and text runs that the platform renderer lays out with its font. Consecutive
// triangles with the same picture and clip are merged into one command. Buffers are reused from
// frame to frame. Main thread only; the pointers inside are valid until the scene changes.
#pragma once

#include "runtime/Math.h"
#include "runtime/RectTransform.h"

#include <cstdint>
#include <vector>

class Camera;
class Image;
class Node;
class Picture;
class Sprite;
class Text;

// Same layout as SDL_Vertex (position, 8-bit colour, texture coordinate) so the renderer can
// hand the buffer over as it is.
struct DrawVertex {
  float X = 0, Y = 0;
  uint8_t R = 255, G = 255, B = 255, A = 255;
  float U = 0, V = 0;
};

enum class DrawKind { Triangles, Text };

struct DrawCommand {
  DrawKind Kind = DrawKind::Triangles;
  const Picture* Texture = nullptr;  // nullptr: untextured (plain colour)
  uint32_t FirstVertex = 0;
  uint32_t VertexCount = 0;
  uint32_t TextIndex = 0;
  bool Clipped = false;
  Rect Clip;  // screen pixels, x, y = top-left
};

struct TextRun {
  const Text* Source = nullptr;
  Affine2 LocalToScreen;  // the text node's space to screen pixels
  Rect LocalRect;         // the layout rect in the node's space (y up)
  Color Tint;             // text colour with the groups' alpha applied
  float PixelSize = 0;    // font height in screen pixels
};

class DrawList {
 public:
  void Clear();
  // Collects the whole frame from the running scenes (see above).
  void CollectFrame();

  // Pieces of CollectFrame, usable alone.
  void AddSprite(const Sprite& sprite, const Camera& camera);
  void AddCanvasTree(const Node& canvasNode, const Affine2& canvasToScreen, const Rect& canvasRect);
  void AddImage(const Image& image, const Affine2& toScreen, Rect rect, float groupAlpha);
  void AddText(const Text& text, const Affine2& toScreen, const Rect& rect, float groupAlpha);
  // A quad: corners and picture coordinates in the order lower-left, lower-right, upper-right,
  // upper-left.
  void AddQuad(const Picture* picture, const Vector2 corners[4], const Vector2 uvs[4], Color color);
  // A convex polygon as a fan from points[0].
  void AddFan(const Picture* picture, const std::vector<Vector2>& points, const std::vector<Vector2>& uvs, Color color);

  // Clip applied to what is added next (screen pixels); EndClip goes back to the outer one.
  void SetClip(bool clipped, Rect clip) {
    _clipped = clipped;
    _clip = clip;
  }

  const std::vector<DrawCommand>& Commands() const { return _commands; }
  const std::vector<DrawVertex>& Vertices() const { return _vertices; }
  const std::vector<TextRun>& Texts() const { return _texts; }
  Color ClearColor() const { return _clearColor; }
  // A hash of everything the frame would put on screen (triangles, pictures and their revisions,
  // clips, texts with their look, the clear colour). Equal fingerprints mean the same picture, so a
  // window can keep what it shows instead of drawing it again.
  uint64_t Fingerprint() const;
  void SetClearColor(Color color) { _clearColor = color; }

  // The radial fill polygon in the unit square (y up, centre first): the part of the square
  // swept from `startDegrees` (0 = right, 90 = up) over amount * 360 degrees.
  static std::vector<Vector2> RadialFillPolygon(float amount, float startDegrees, bool clockwise);

 private:
  void AddNode(const Node& node, const Affine2& toScreen, const Rect& rect, float alpha);
  DrawCommand& TrianglesCommand(const Picture* picture);

  std::vector<DrawCommand> _commands;
  std::vector<DrawVertex> _vertices;
  std::vector<TextRun> _texts;
  struct SortedSprite {
    const Sprite* Item;
    uint32_t Index;
  };
  std::vector<SortedSprite> _sprites;
  bool _clipped = false;
  Rect _clip;
  Color _clearColor = Color::Hex(0x1D2540);
  std::vector<Vector2> _scratchPoints;
  std::vector<Vector2> _scratchUvs;
};
