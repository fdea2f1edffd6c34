/*
 * Resolves a sprite's picture name through PictureLibrary and swaps that name when the look
 * changes. Setters touch just the name; GetPicture notices the difference on its next call and
 * looks the picture up again.
 */
#include "runtime/Sprite.h"

#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/PictureLibrary.h"

void Sprite::SetPicture(const std::string& pictureName) { _pictureName = pictureName; }

const Picture* Sprite::GetPicture() const {
  if (_pictureName.empty()) return nullptr;
  // The library's generation is compared too, so a pointer from an earlier generation is not
  // reused. A missing picture stays null and is therefore looked up on every call.
  if (_cachedGeneration != PictureLibrary::Generation() || _cachedName != _pictureName || _cached == nullptr) {
    _cached = PictureLibrary::Get(_pictureName);
    _cachedName = _pictureName;
    _cachedGeneration = PictureLibrary::Generation();
  }
  return _cached;
}

void Sprite::SetLookPicture(const std::string& look, const std::string& pictureName) {
  for (auto& entry : _looks) {
    if (entry.first == look) {
      entry.second = pictureName;
      // Changing the look now shown takes effect at once; this includes "normal", the look a new
      // sprite starts with.
      if (_look == look) _pictureName = pictureName;
      return;
    }
  }
  _looks.emplace_back(look, pictureName);
  if (_look == look) _pictureName = pictureName;
}

bool Sprite::HasLook(const std::string& look) const {
  for (const auto& entry : _looks) {
    if (entry.first == look) return true;
  }
  return false;
}

bool Sprite::SetLook(const std::string& look) {
  if (!HasLook("normal")) _looks.emplace_back("normal", _pictureName);
  for (const auto& entry : _looks) {
    if (entry.first == look) {
      _look = look;
      _pictureName = entry.second;
      return true;
    }
  }
  Log::Warning("[Sprite] Unknown look {} on {}", look, Name());
  return false;
}

void Sprite::WorldCorners(Vector3 out[4]) const {
  const Node& node = GetNode();
  // Half sizes centre the quad on the node: a size of 2 x 1 gives local corners from (-1, -0.5) to
  // (1, 0.5).
  float hx = _size.x / 2, hy = _size.y / 2;
  out[0] = node.TransformPoint({-hx, -hy, 0});
  out[1] = node.TransformPoint({hx, -hy, 0});
  out[2] = node.TransformPoint({hx, hy, 0});
  out[3] = node.TransformPoint({-hx, hy, 0});
}
