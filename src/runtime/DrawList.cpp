/*
 * Flattens the scene into a list of draw commands over one shared vertex buffer, in painting
 * order. CollectFrame clears the list, adds the sorted sprites through the main camera, then walks
 * the tree of each active canvas, passing transform, rectangle and alpha down and keeping the clip
 * as shared state. Shapes end up in AddQuad or AddFan, which merge neighbours through
 * TrianglesCommand. Texts become runs that still point at their Text, so the list must not outlive
 * the components and pictures it names. Fingerprint hashes the result for comparing frames.
 */
#include "runtime/DrawList.h"

#include "runtime/Camera.h"
#include "runtime/Canvas.h"
#include "runtime/CanvasGroup.h"
#include "runtime/ClipMask.h"
#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/Picture.h"
#include "runtime/SceneManager.h"
#include "runtime/Sprite.h"
#include "runtime/Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace {
DrawVertex MakeVertex(Vector2 p, Rgba8 c, Vector2 uv) {
  DrawVertex v;
  v.X = p.x;
  v.Y = p.y;
  v.R = c.r;
  v.G = c.g;
  v.B = c.b;
  v.A = c.a;
  v.U = uv.x;
  v.V = uv.y;
  return v;
}

// Walks depth first, parent before children, so sprites are found in hierarchy order; an inactive
// node cuts off its whole subtree.
void CollectSprites(const Node& node, std::vector<const Sprite*>& out) {
  if (!node.IsActiveInHierarchy()) return;
  for (const auto& component : node.Components()) {
    if (auto* sprite = dynamic_cast<const Sprite*>(component.get()); sprite != nullptr && sprite->IsEnabled()) {
      out.push_back(sprite);
    }
  }
  for (const auto& child : node.Children()) CollectSprites(*child, out);
}

float NormalizeDegrees(float degrees) {
  degrees = std::fmod(degrees, 360.0f);
  return degrees < 0 ? degrees + 360.0f : degrees;
}

// The 3 x 3 cells of a sliced picture over the box (x0, y0)-(x1, y1), y up: the border keeps
// `scale` units per picture pixel, the middle stretches. Borders shrink together when the box is
// smaller than they are.
struct Slices {
  // Cut lines, left to right and bottom to top; cell (row, col) lies between entries row and row +
  // 1, col and col + 1.
  float xs[4], ys[4], us[4], vs[4];
};

Slices SliceGrid(const Picture& picture, float scale, float x0, float y0, float x1, float y1) {
  const PictureBorder& b = picture.Border();
  float left = b.Left * scale, right = b.Right * scale, bottom = b.Bottom * scale, top = b.Top * scale;
  // Borders of 10 and 10 in a box 10 wide give a factor of 0.5: 5 units each and an empty middle.
  // The tiny floor avoids dividing by zero when neither side has a border.
  float fitX = std::min(1.0f, (x1 - x0) / std::max(left + right, 1e-6f));
  float fitY = std::min(1.0f, (y1 - y0) / std::max(bottom + top, 1e-6f));
  left *= fitX;
  right *= fitX;
  bottom *= fitY;
  top *= fitY;
  const float w = static_cast<float>(picture.Width()), h = static_cast<float>(picture.Height());
  // Picture v runs down from the top, so the rows from the bottom up go from v 1 to v 0.
  return {{x0, x0 + left, x1 - right, x1},
          {y0, y0 + bottom, y1 - top, y1},
          {0, b.Left / w, 1 - b.Right / w, 1},
          {1, 1 - b.Bottom / h, b.Top / h, 0}};
}

// Calls quad(x0, y0, x1, y1, u0, v0, u1, v1) for each non-empty cell of the grid.
template <typename Quad>
void ForEachSlice(const Slices& s, Quad&& quad) {
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (s.xs[col + 1] <= s.xs[col] || s.ys[row + 1] <= s.ys[row]) continue;
      // vs falls as the row rises, so its entries are swapped to hand over v0 as the upper edge.
      // The bottom row passes v0 = 1 - Bottom / h and v1 = 1.
      quad(s.xs[col], s.ys[row], s.xs[col + 1], s.ys[row + 1], s.us[col], s.vs[row + 1], s.us[col + 1], s.vs[row]);
    }
  }
}

// Finds where a ray from the centre of the unit square meets its edge, by scaling the longer
// component to 0.5. 0 degrees gives (1, 0.5), 45 degrees gives (1, 1).
Vector2 SquareBoundary(float degrees) {
  float radians = degrees * 3.14159265358979f / 180.0f;
  float cx = std::cos(radians), cy = std::sin(radians);
  float t = 0.5f / std::max(std::fabs(cx), std::fabs(cy));
  return {0.5f + cx * t, 0.5f + cy * t};
}
}  // namespace

void DrawList::Clear() {
  _commands.clear();
  _vertices.clear();
  _texts.clear();
  _clipped = false;
}

void DrawList::CollectFrame() {
  Clear();
  Camera* camera = Camera::Main();
  // Without a camera the sprites are left out, but canvases are still collected over the default
  // colour.
  _clearColor = camera != nullptr ? camera->BackgroundColor() : Color::Hex(0x1D2540);
  if (camera != nullptr) {
    static thread_local std::vector<const Sprite*> found;
    found.clear();
    CollectSprites(SceneManager::ActiveRoot(), found);
    CollectSprites(SceneManager::PersistentRoot(), found);
    _sprites.clear();
    for (uint32_t i = 0; i < found.size(); ++i) _sprites.push_back({found[i], i});
    std::sort(_sprites.begin(), _sprites.end(), [](const SortedSprite& a, const SortedSprite& b) {
      if (a.Item->SortingLayer() != b.Item->SortingLayer()) return a.Item->SortingLayer() < b.Item->SortingLayer();
      if (a.Item->SortingOrder() != b.Item->SortingOrder()) return a.Item->SortingOrder() < b.Item->SortingOrder();
      // std::sort is not stable; the hierarchy index settles ties, so equal sprites do not swap
      // from frame to frame.
      return a.Index < b.Index;
    });
    for (const SortedSprite& entry : _sprites) AddSprite(*entry.Item, *camera);
  }
  for (Canvas* canvas : Canvas::All()) {
    if (!canvas->IsActiveAndEnabled()) continue;
    AddCanvasTree(canvas->GetNode(), canvas->CanvasToScreenMatrix(), canvas->LocalRect());
  }
}

// Returns the last command when it has the same picture and clip, else starts one at the end of
// the vertex buffer. Earlier commands are not tried, since joining one would change the painting
// order. The caller must append its vertices at once and raise VertexCount; the reference holds
// until the next command is added.
DrawCommand& DrawList::TrianglesCommand(const Picture* picture) {
  if (!_commands.empty()) {
    DrawCommand& last = _commands.back();
    bool sameClip = last.Clipped == _clipped &&
                    (!_clipped || (last.Clip.x == _clip.x && last.Clip.y == _clip.y && last.Clip.width == _clip.width &&
                                   last.Clip.height == _clip.height));
    if (last.Kind == DrawKind::Triangles && last.Texture == picture && sameClip) return last;
  }
  DrawCommand command;
  command.Kind = DrawKind::Triangles;
  command.Texture = picture;
  command.FirstVertex = static_cast<uint32_t>(_vertices.size());
  command.Clipped = _clipped;
  command.Clip = _clip;
  _commands.push_back(command);
  return _commands.back();
}

void DrawList::AddQuad(const Picture* picture, const Vector2 corners[4], const Vector2 uvs[4], Color color) {
  // Checked before asking for a command, so an invisible quad neither leaves an empty command nor
  // splits a batch.
  if (color.a <= 0) return;
  DrawCommand& command = TrianglesCommand(picture);
  Rgba8 c = Rgba8::From(color);
  // The corners run round the quad, and this splits it along the diagonal 0-2. Two quads in a row
  // with one picture and clip share a command of 12 vertices.
  static constexpr int order[6] = {0, 1, 2, 0, 2, 3};
  for (int i : order) _vertices.push_back(MakeVertex(corners[i], c, uvs[i]));
  command.VertexCount += 6;
}

void DrawList::AddFan(const Picture* picture, const std::vector<Vector2>& points, const std::vector<Vector2>& uvs,
                      Color color) {
  if (color.a <= 0 || points.size() < 3) return;
  DrawCommand& command = TrianglesCommand(picture);
  Rgba8 c = Rgba8::From(color);
  // points[0] is the hub of all triangles, so n points make n - 2 of them; five points add 9
  // vertices. uvs needs an entry for each point.
  for (size_t i = 1; i + 1 < points.size(); ++i) {
    _vertices.push_back(MakeVertex(points[0], c, uvs[0]));
    _vertices.push_back(MakeVertex(points[i], c, uvs[i]));
    _vertices.push_back(MakeVertex(points[i + 1], c, uvs[i + 1]));
    command.VertexCount += 3;
  }
}

void DrawList::AddSprite(const Sprite& sprite, const Camera& camera) {
  const Picture* picture = sprite.GetPicture();
  if (picture == nullptr && !sprite.PictureName().empty()) return;  // missing picture: nothing
  if (sprite.IsSliced() && picture != nullptr && !picture->Border().IsEmpty()) {
    const Node& node = sprite.GetNode();
    const Vector2 half = sprite.Size() * 0.5f;
    auto toScreen = [&](float x, float y) { return camera.WorldToScreenPoint(node.TransformPoint({x, y, 0})); };
    ForEachSlice(SliceGrid(*picture, sprite.SliceScale(), -half.x, -half.y, half.x, half.y),
                 [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
                   Vector2 corners[4] = {toScreen(x0, y0), toScreen(x1, y0), toScreen(x1, y1), toScreen(x0, y1)};
                   Vector2 uvs[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
                   AddQuad(picture, corners, uvs, sprite.GetColor());
                 });
    return;
  }
  Vector3 world[4];
  sprite.WorldCorners(world);
  Vector2 screen[4];
  for (int i = 0; i < 4; ++i) screen[i] = camera.WorldToScreenPoint(world[i]);
  static constexpr Vector2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  AddQuad(picture, screen, uvs, sprite.GetColor());
}

void DrawList::AddCanvasTree(const Node& canvasNode, const Affine2& canvasToScreen, const Rect& canvasRect) {
  // Clipping starts afresh, so a mask in one canvas has no hold on the next.
  _clipped = false;
  AddNode(canvasNode, canvasToScreen, canvasRect, 1.0f);
  _clipped = false;
}

void DrawList::AddNode(const Node& node, const Affine2& toScreen, const Rect& rect, float alpha) {
  if (!node.IsActiveInHierarchy()) return;
  if (const CanvasGroup* group = node.GetComponent<CanvasGroup>(); group != nullptr && group->IsEnabled()) {
    // Group alpha multiplies down the tree: 0.5 inside 0.5 draws at 0.25. At zero the whole
    // subtree is skipped.
    alpha *= group->Alpha();
    if (alpha <= 0) return;
  }
  for (const auto& component : node.Components()) {
    if (!component->IsEnabled()) continue;
    if (auto* image = dynamic_cast<const Image*>(component.get())) {
      AddImage(*image, toScreen, rect, alpha);
    } else if (auto* text = dynamic_cast<const Text*>(component.get())) {
      AddText(*text, toScreen, rect, alpha);
    }
  }
  // The node's own images and texts are already added, so its mask applies to the children alone.
  // The outer clip is restored after them for the node's siblings.
  bool outerClipped = _clipped;
  Rect outerClip = _clip;
  if (const ClipMask* mask = node.GetComponent<ClipMask>(); mask != nullptr && mask->IsEnabled()) {
    Rect bounds = ClipMask::ScreenBounds(toScreen, rect);
    _clip = _clipped ? ClipMask::Intersect(_clip, bounds) : bounds;
    _clipped = true;
  }
  for (const auto& child : node.Children()) {
    Affine2 step;
    Rect childRect;
    RectTransform::ChildPlacement(*child, rect, step, childRect);
    AddNode(*child, toScreen.Then(step), childRect, alpha);
  }
  _clipped = outerClipped;
  _clip = outerClip;
}

void DrawList::AddImage(const Image& image, const Affine2& toScreen, Rect r, float groupAlpha) {
  const Picture* picture = image.GetPicture();
  if (picture == nullptr && !image.PictureName().empty()) return;  // missing picture: nothing
  Color color = image.GetColor();
  color.a *= groupAlpha;
  if (color.a <= 0 || r.width == 0 || r.height == 0) return;

  if (image.PreserveAspect() && picture != nullptr && image.Type() != ImageType::Sliced) {
    float aspect = static_cast<float>(picture->Width()) / picture->Height();
    // A square picture in a 200 x 100 box gets width min(200, 100) = 100 and starts 50 units in.
    float width = std::min(r.width, r.height * aspect);
    float height = width / aspect;
    r = {r.x + (r.width - width) / 2, r.y + (r.height - height) / 2, width, height};
  }
  auto quad = [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
    Vector2 corners[4] = {toScreen.Apply({x0, y0}), toScreen.Apply({x1, y0}), toScreen.Apply({x1, y1}),
                          toScreen.Apply({x0, y1})};
    Vector2 uvs[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    AddQuad(picture, corners, uvs, color);
  };
  // Picture v runs down from the top; local y runs up.
  const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;

  if (image.Type() == ImageType::Sliced && picture != nullptr && !picture->Border().IsEmpty()) {
    ForEachSlice(SliceGrid(*picture, image.SliceScale(), x0, y0, x1, y1), quad);
    return;
  }

  // A Sliced image without a picture or border also lands here and is drawn as one stretched quad.
  if (image.Type() != ImageType::Filled || image.FillAmount() >= 1) {
    quad(x0, y0, x1, y1, 0, 0, 1, 1);
    return;
  }
  float amount = image.FillAmount();
  if (amount <= 0) return;
  switch (image.Method()) {
    case FillMethod::Horizontal:
      if (image.Origin() == FillOrigin::Right) {
        // Crops the picture rather than squeezing it: with amount 0.25 on a box 100 wide, x runs
        // from 75 to 100 and u from 0.75 to 1.
        quad(x1 - r.width * amount, y0, x1, y1, 1 - amount, 0, 1, 1);
      } else {
        quad(x0, y0, x0 + r.width * amount, y1, 0, 0, amount, 1);
      }
      return;
    case FillMethod::Vertical:
      if (image.Origin() == FillOrigin::Top) {
        quad(x0, y1 - r.height * amount, x1, y1, 0, 0, 1, amount);
      } else {
        quad(x0, y0, x1, y0 + r.height * amount, 0, 1 - amount, 1, 1);
      }
      return;
    case FillMethod::Radial360: {
      // Angles run anticlockwise from the right, so the top is 90.
      float start = 90;
      switch (image.Origin()) {
        case FillOrigin::Right: start = 0; break;
        case FillOrigin::Bottom: start = 270; break;
        case FillOrigin::Left: start = 180; break;
        case FillOrigin::Top: start = 90; break;
      }
      std::vector<Vector2> unit = RadialFillPolygon(amount, start, image.Clockwise());
      _scratchPoints.clear();
      _scratchUvs.clear();
      for (Vector2 p : unit) {
        // The polygon lives in a unit square with y up and is stretched to the box; v is flipped
        // because the picture runs down.
        _scratchPoints.push_back(toScreen.Apply({x0 + p.x * r.width, y0 + p.y * r.height}));
        _scratchUvs.push_back({p.x, 1 - p.y});
      }
      AddFan(picture, _scratchPoints, _scratchUvs, color);
      return;
    }
  }
}

namespace {
// FNV-1a over 64-bit words: quick enough to run on every frame's buffers.
class FrameHash {
 public:
  // Mixes whole 8-byte words, then the rest padded with zeros. The tail holds at most 7 bytes, so
  // on a little-endian machine the low byte of the length fits in the free top byte and tells a
  // short value from the same value with a zero byte added. 11 bytes make one full word and a
  // 3-byte tail.
  void Bytes(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_t at = 0;
    for (; at + 8 <= size; at += 8) {
      uint64_t word;
      std::memcpy(&word, bytes + at, 8);
      Mix(word);
    }
    uint64_t tail = 0;
    if (size > at) std::memcpy(&tail, bytes + at, size - at);
    Mix(tail ^ (static_cast<uint64_t>(size) << 56));
  }
  template <typename T> void Value(const T& value) { Bytes(&value, sizeof(value)); }
  uint64_t Result() const { return _state; }

 private:
  void Mix(uint64_t word) {
    _state ^= word;
    _state *= 0x100000001B3ull;
    // Multiplication carries changes upward only; this folds high bits back into the low ones.
    _state ^= _state >> 29;
  }
  uint64_t _state = 0xCBF29CE484222325ull;
};
}  // namespace

// Pictures count by id and revision, not by pixels, so an edited picture needs a new revision to
// change the result. Text goes in by content, not by address.
uint64_t DrawList::Fingerprint() const {
  FrameHash hash;
  hash.Value(_clearColor);
  hash.Bytes(_vertices.data(), _vertices.size() * sizeof(DrawVertex));
  for (const DrawCommand& command : _commands) {
    hash.Value(command.Kind);
    hash.Value(command.FirstVertex);
    hash.Value(command.VertexCount);
    hash.Value(command.TextIndex);
    hash.Value(command.Clipped);
    // The rectangle means nothing for an unclipped command, so it stays out of the hash.
    if (command.Clipped) hash.Value(command.Clip);
    hash.Value(command.Texture != nullptr ? command.Texture->Id() : 0);
    hash.Value(command.Texture != nullptr ? command.Texture->Revision() : 0);
  }
  for (const TextRun& run : _texts) {
    hash.Value(run.LocalToScreen);
    hash.Value(run.LocalRect);
    hash.Value(run.Tint);
    hash.Value(run.PixelSize);
    if (run.Source == nullptr) continue;
    const Text& text = *run.Source;
    hash.Bytes(text.String().data(), text.String().size());
    hash.Value(text.ShownFontSize());
    hash.Value(text.Bold());
    hash.Value(text.Alignment());
    hash.Value(text.Wrap());
    const TextOutline& outline = text.Outline();
    hash.Value(outline.Enabled);
    hash.Value(outline.Tint);
    hash.Value(outline.Width);
    const TextShadow& shadow = text.Shadow();
    hash.Value(shadow.Enabled);
    hash.Value(shadow.Tint);
    hash.Value(shadow.Offset);
  }
  return hash.Result();
}

std::vector<Vector2> DrawList::RadialFillPolygon(float amount, float startDegrees, bool clockwise) {
  std::vector<Vector2> points;
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (amount <= 0) return points;
  float sweep = amount * 360.0f;
  float direction = clockwise ? -1.0f : 1.0f;
  points.push_back({0.5f, 0.5f});
  points.push_back(SquareBoundary(startDegrees));
  // Corners passed on the way, in sweep order.
  float offsets[4];
  int count = 0;
  for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
    float offset = NormalizeDegrees(clockwise ? startDegrees - corner : corner - startDegrees);
    // A corner exactly at the start or end is already a point of the outline; the strict tests
    // keep it from appearing twice.
    if (offset > 0 && offset < sweep) offsets[count++] = offset;
  }
  // Insertion sort of at most four: std::sort here trips a false array-bounds warning in g++ -O3.
  for (int i = 1; i < count; ++i) {
    for (int j = i; j > 0 && offsets[j] < offsets[j - 1]; --j) std::swap(offsets[j], offsets[j - 1]);
  }
  for (int i = 0; i < count; ++i) points.push_back(SquareBoundary(startDegrees + direction * offsets[i]));
  points.push_back(SquareBoundary(startDegrees + direction * sweep));
  return points;
}

// Records the text without laying it out. A text command never merges and it ends the current
// triangle batch, which keeps the shapes before and after it in order.
void DrawList::AddText(const Text& text, const Affine2& toScreen, const Rect& rect, float groupAlpha) {
  if (text.String().empty()) return;
  Color tint = text.GetColor();
  tint.a *= groupAlpha;
  if (tint.a <= 0) return;
  TextRun run;
  run.Source = &text;
  run.LocalToScreen = toScreen;
  run.LocalRect = rect;
  run.Tint = tint;
  run.PixelSize = text.ShownFontSize() * toScreen.ScaleY();
  // Returning before the pushes keeps TextIndex and _texts in step when a text is under one pixel
  // high.
  if (run.PixelSize < 1) return;
  DrawCommand command;
  command.Kind = DrawKind::Text;
  command.TextIndex = static_cast<uint32_t>(_texts.size());
  command.Clipped = _clipped;
  command.Clip = _clip;
  _texts.push_back(run);
  _commands.push_back(command);
}
