// PictureLibrary: every picture of the game by name. The built-in artwork (PictureGenerator) is
// added by AddGenerated(); PNG files are read through a loader that the platform installs
// (SdlPictures), so this class itself needs no SDL. Pointers it hands out stay valid until
// Clear(): adding a picture under an existing name replaces the content in place. Generated
// pictures are painted the first time they are asked for (usually their first draw), so a start
// pays only for what it shows.
// A missing name logs one warning per name and answers nullptr (drawables then draw nothing).
// Main thread only.
#pragma once

#include "runtime/Picture.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class PictureLibrary {
 public:
  // Decodes a file into `out`; answers "" on success or the reason it failed.
  using FileLoader = std::function<std::string(const std::string& path, Picture& out)>;

  using Painter = std::function<Picture()>;

  // Adds or replaces a picture; answers the stored one.
  static const Picture* Add(const std::string& name, Picture picture);
  // Adds a picture that `paint` makes the first time Get asks for it; Has and Names know it at
  // once. Replaces a picture of that name.
  static void AddLazy(const std::string& name, Painter paint);
  // Whether a picture is still waiting to be painted (for tests and diagnostics).
  static bool IsPainted(const std::string& name);
  // The picture of that name, or nullptr (with a warning the first time a name is missed).
  static const Picture* Get(const std::string& name);
  static bool Has(const std::string& name);
  static std::vector<std::string> Names();

  // Registers the built-in pictures (blocks of every palette colour and their looks, icons,
  // UI shapes), each painted when first asked for. Cheap to call twice: names already present
  // are kept.
  //   block_<colour>, block_<colour>_highlight, block_disabled, block_fail, block_shadow,
  //   icon_coin, icon_crown, icon_star, icon_trophy, icon_gear, icon_hand, icon_heart,
  //   icon_check, icon_cross, icon_play, icon_gem, icon_leaf, icon_drop, icon_stone, circle,
  //   panel (sliced), tile, glow, white.
  static void AddGenerated();

  static void SetFileLoader(FileLoader loader);
  // Loads a picture file under `name`. Answers false and logs
  // "[PictureLibrary] Could not load picture <name> from <path>: <reason>" on failure; an
  // existing picture of that name is left as it was.
  static bool LoadFile(const std::string& name, const std::string& path);

  // Forgets every picture (between tests). Pointers handed out before become invalid.
  static void Clear();
  // Grows on Clear(), so holders of cached pointers know to look again.
  static uint32_t Generation() { return _generation; }

 private:
  static inline std::unordered_map<std::string, std::unique_ptr<Picture>> _pictures;
  // Pictures not painted yet, by name.
  static inline std::unordered_map<std::string, Painter> _painters;
  static inline std::unordered_map<std::string, bool> _warned;
  static inline FileLoader _loader;
  static inline uint32_t _generation = 1;
};
