// PieceInstanceManager: the scene's piece factory. Creates piece objects (at panel scale) from
// a PieceInfo, from a shape id, or from a shape drawn at random under a preset (optionally giving
// it a special block), and releases them. Reads definitions from RemoteAssetManager. A missing
// definition logs its fixed message and creates nothing. Main thread only.
#pragma once

#include "common/SingletonComponent.h"
#include "content/LevelBlockInfo.h"
#include "content/PieceInfo.h"
#include "engine/PieceInstance.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PieceInstanceManager : public SingletonComponent<PieceInstanceManager> {
 public:
  PieceInstance* CreateWithPieceInfo(const PieceInfo& pieceInfo, Node* parent);
  PieceInstance* CreateWithBlockInfo(std::string_view probabilityPresetName,
                                     const std::vector<LevelBlockInfo>* blockInfos, Node* parent);
  PieceInstance* CreateWithPieceShapeID(int pieceShapeId, Node* parent);
  // Destroys the piece's object and its blocks.
  void Release(PieceInstance* piece);

  // A shape drawn by weight among the preset's eligible shapes, with a special block decided when
  // `specialBlocks` is given and not empty; nothing (and an error) when the preset has none.
  std::optional<PieceInfo> GetRandomPieceShape(std::string_view probabilityPreset,
                                               const std::vector<LevelBlockInfo>* specialBlocks);
  // One PieceInfo per eligible shape of the preset, in definition order.
  std::vector<PieceInfo> GetPieceShapeList(std::string_view probabilityPreset) const;
  // Authoring queries: piece id -> weight of its entry for the preset; the distinct preset names.
  std::map<int, float> GetPieceProbabilitySet(std::string_view presetName) const;
  std::vector<std::string> ListPieceProbabilityPresetNames() const;

  void Awake() override { SingletonComponent<PieceInstanceManager>::Awake(); }
  void OnDestroy() override { SingletonComponent<PieceInstanceManager>::OnDestroy(); }

 private:
  PieceInstance* NewPieceObject(Node* parent);
};
