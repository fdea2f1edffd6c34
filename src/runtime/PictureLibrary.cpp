/*
 * Keeps named pictures in one map and the painters of those not drawn yet in a second map under
 * the same names. AddLazy stores a blank picture with its painter, and Get runs that painter once
 * and puts the result into the same object, so pointers already handed out stay good. Add and
 * LoadFile bring finished pixels and cancel a waiting painter. Clear empties the maps and raises
 * the generation, but keeps the file loader.
 */
#include "runtime/PictureLibrary.h"

#include "runtime/Check.h"
#include "runtime/Log.h"
#include "runtime/PictureGenerator.h"

#include <algorithm>

const Picture* PictureLibrary::Add(const std::string& name, Picture picture) {
  // A painter still waiting under this name would overwrite the new picture at the next Get, so it
  // is dropped first.
  _painters.erase(name);
  auto found = _pictures.find(name);
  if (found != _pictures.end()) {
    *found->second = picture;  // same object, new revision: cached pointers see the new pixels
    return found->second.get();
  }
  // The map owns pictures through unique_ptr, so their addresses survive a rehash. The raw pointer
  // is taken before the move, which leaves `stored` empty.
  auto stored = std::make_unique<Picture>(std::move(picture));
  const Picture* raw = stored.get();
  _pictures.emplace(name, std::move(stored));
  _warned.erase(name);
  return raw;
}

void PictureLibrary::AddLazy(const std::string& name, Painter paint) {
  auto found = _pictures.find(name);
  // An existing picture keeps its old pixels until the next Get of this name; a cached pointer
  // alone does not trigger the painting.
  if (found == _pictures.end()) {
    _pictures.emplace(name, std::make_unique<Picture>());
    _warned.erase(name);
  }
  _painters[name] = std::move(paint);
}

// True once no painter is waiting, which includes pictures that came in through Add or LoadFile;
// false for an unknown name.
bool PictureLibrary::IsPainted(const std::string& name) { return Has(name) && _painters.count(name) == 0; }

const Picture* PictureLibrary::Get(const std::string& name) {
  auto found = _pictures.find(name);
  if (found != _pictures.end()) {
    if (auto painter = _painters.find(name); painter != _painters.end()) {
      // Taken out first, so a painter that asks for its own picture finds it (blank) rather
      // than painting again.
      Painter paint = std::move(painter->second);
      _painters.erase(painter);
      *found->second = paint();
    }
    return found->second.get();
  }
  // The lookup inserts false for a new name, so the first miss logs and later ones find true.
  if (!_warned[name]) {
    _warned[name] = true;
    Log::Warning("[PictureLibrary] No picture named {}", name);
  }
  return nullptr;
}

bool PictureLibrary::Has(const std::string& name) { return _pictures.count(name) != 0; }

std::vector<std::string> PictureLibrary::Names() {
  std::vector<std::string> names;
  for (const auto& entry : _pictures) names.push_back(entry.first);
  // The map's order is unspecified; sorting makes the answer repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

void PictureLibrary::AddGenerated() {
  auto addOnce = [](const std::string& name, auto make) {
    // Has also counts pictures not painted yet. A file loaded as "icon_coin" before this call
    // therefore wins over the generated coin, and one loaded afterwards replaces it through Add.
    if (!Has(name)) AddLazy(name, make);
  };
  for (const PaletteEntry& entry : PictureGenerator::Palette()) {
    // The colour is copied into the painter, which may run long after this loop has ended.
    addOnce("block_" + entry.Name, [color = entry.Value] { return PictureGenerator::Block(color); });
    addOnce("block_" + entry.Name + "_highlight", [color = entry.Value] { return PictureGenerator::BlockHighlight(color); });
  }
  // The same blocks with their colour's pattern mark.
  for (size_t i = 0; i < PictureGenerator::Palette().size(); ++i) {
    const PaletteEntry& entry = PictureGenerator::Palette()[i];
    // The mark is the palette index, so entry 2 carries mark 2; reordering the palette changes
    // which mark a colour gets.
    const int mark = static_cast<int>(i);
    addOnce("block_" + entry.Name + "_marked", [color = entry.Value, mark] { return PictureGenerator::BlockMarked(color, mark, false); });
    addOnce("block_" + entry.Name + "_marked_highlight",
            [color = entry.Value, mark] { return PictureGenerator::BlockMarked(color, mark, true); });
  }
  addOnce("block_disabled", [] { return PictureGenerator::BlockDisabled(); });
  addOnce("block_fail", [] { return PictureGenerator::BlockFail(); });
  addOnce("block_shadow", [] { return PictureGenerator::BlockShadow(); });
  addOnce("icon_coin", [] { return PictureGenerator::Coin(); });
  addOnce("icon_crown", [] { return PictureGenerator::Crown(); });
  addOnce("icon_star", [] { return PictureGenerator::Star(); });
  addOnce("icon_trophy", [] { return PictureGenerator::Trophy(); });
  addOnce("icon_gear", [] { return PictureGenerator::Gear(); });
  addOnce("icon_hand", [] { return PictureGenerator::Hand(); });
  addOnce("icon_heart", [] { return PictureGenerator::Heart(); });
  addOnce("icon_check", [] { return PictureGenerator::Check(); });
  addOnce("icon_cross", [] { return PictureGenerator::Cross(); });
  addOnce("icon_play", [] { return PictureGenerator::Play(); });
  addOnce("icon_gem", [] { return PictureGenerator::Gem(); });
  addOnce("icon_leaf", [] { return PictureGenerator::Leaf(); });
  addOnce("icon_drop", [] { return PictureGenerator::Drop(); });
  addOnce("icon_stone", [] { return PictureGenerator::Stone(); });
  addOnce("icon_lock", [] { return PictureGenerator::Lock(); });
  addOnce("icon_music", [] { return PictureGenerator::Music(); });
  // The size is spelled out only to reach the `off` argument behind it.
  addOnce("icon_music_off", [] { return PictureGenerator::Music(128, true); });
  addOnce("icon_sound", [] { return PictureGenerator::Speaker(); });
  addOnce("icon_sound_off", [] { return PictureGenerator::Speaker(128, true); });
  addOnce("icon_fair", [] { return PictureGenerator::Balance(); });
  addOnce("icon_fair_off", [] { return PictureGenerator::Balance(128, true); });
  addOnce("icon_home", [] { return PictureGenerator::Home(); });
  addOnce("icon_replay", [] { return PictureGenerator::Replay(); });
  addOnce("icon_privacy", [] { return PictureGenerator::Shield(); });
  addOnce("icon_leaderboard", [] { return PictureGenerator::Podium(); });
  addOnce("circle", [] { return PictureGenerator::Circle(); });
  addOnce("panel", [] { return PictureGenerator::Panel(); });
  addOnce("tile", [] { return PictureGenerator::Tile(); });
  addOnce("glow", [] { return PictureGenerator::Glow(); });
  addOnce("white", [] { return PictureGenerator::White(); });
}

void PictureLibrary::SetFileLoader(FileLoader loader) { _loader = std::move(loader); }

bool PictureLibrary::LoadFile(const std::string& name, const std::string& path) {
  CHECK_OR_RETURN(_loader, false,
                  "[PictureLibrary] Could not load picture {} from {}: no picture loader installed", name, path);
  // Decoding goes into a local picture, so a loader that fails halfway cannot damage the one
  // already stored.
  Picture picture;
  std::string error = _loader(path, picture);
  CHECK_OR_RETURN(error.empty(), false, "[PictureLibrary] Could not load picture {} from {}: {}", name, path, error);
  Add(name, std::move(picture));
  return true;
}

void PictureLibrary::Clear() {
  _pictures.clear();
  _painters.clear();
  _warned.clear();
  // Holders of cached pointers compare this number; without the step they would go on using freed
  // pictures.
  ++_generation;
}
