// BlockSO: the definition of one kind of block (string id, removal and collect behaviour, its
// picture). Definitions belong to the registry (RemoteAssetManager) and are shared by pointer;
// game code reads them and never changes them. Asset references are catalogue keys ("" = none).
// Its authored fields are read as a JsonRecord under their own names (the run-time ones are not);
// ContentDefinitionLoader checks ids across a file.
#pragma once

#include "content/BlockSprite.h"
#include "runtime/JsonRecord.h"

#include <string>

class Node;

class BlockSO {
 public:
  // A new definition gets a random GUID as its id, like a freshly authored asset.
  BlockSO();

  // A fresh random GUID in its 36-character hyphenated text form.
  static std::string NewGuid();

  std::string Id;
  std::string Name;  // the block named "Classic" is the default block
  std::string Info;
  bool IsFullPart = true;
  bool Removable = true;  // false: a cleared line leaves it on its tile, and it shakes
  std::string RemovalEffect;
  std::string RemovalSound;
  std::string RemovalAnimation;
  bool Collectable = false;  // counts for collection targets and flies to the target display
  std::string CollectingEffect;
  std::string CollectingSound;
  std::string CollectedEffect;
  std::string CollectedSound;
  bool Moveable = false;
  std::string MovableEffect;
  std::string MovableSound;
  std::string MovableAnimation;
  bool AppearOnPiece = true;  // may be chosen as the special block of a generated piece
  bool IsSpawner = false;
  std::string SpawnerEffect;
  std::string SpawnerSound;
  std::string SpawnerAnimation;
  BlockSprite BlockSpriteNormal;

  // Resolved at run time by the registry from RemovalSound / RemovalEffect; cleared on unload.
  // The sound is a clip name for the audio service; the effect a template node owned elsewhere.
  std::string LoadedRemovalSound;
  Node* LoadedRemovalEffect = nullptr;
};
JSON_RECORD(BlockSO, Id, Name, Info, IsFullPart, Removable, RemovalEffect, RemovalSound, RemovalAnimation, Collectable,
            CollectingEffect, CollectingSound, CollectedEffect, CollectedSound, Moveable, MovableEffect, MovableSound,
            MovableAnimation, AppearOnPiece, IsSpawner, SpawnerEffect, SpawnerSound, SpawnerAnimation, BlockSpriteNormal)
