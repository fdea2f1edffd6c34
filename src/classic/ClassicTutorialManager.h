// ClassicTutorialManager: runs the classic tutorial on the normal play engine. PlayTutorial takes
// the game and the statistics the classic flow owns and plays the step stored in TutorialIndex:
// it shows the step's board and panel (the stored game record is not touched by that), marks and
// unlocks the step's tiles, and raises ClassicTutorialEvent TutorialStart with the hand's path.
// A placement on the board, or on the stack when the step's hand points there, ends the step:
// TutorialEnd, the combo celebration where the step allows it (coins fly, nothing is paid), a
// wait until the celebrations are over, then the next index is saved and the next step starts.
// After the last step (or for a stored index past the list) TutorialIndex becomes -1, the engine
// gets its stack and generator back, refills the panel and AllTutorialFinished is raised, the
// flow's cue to start the game proper. Scene parts (header, mask, stack lock, panel containers)
// are set by the screen builder; the gold icon is found in the scene when enabled. Scene
// singleton; main thread only; failures are logged.
#pragma once

#include "classic/ClassicTutorialSO.h"
#include "common/SingletonComponent.h"
#include "runtime/EventBus.h"
#include "runtime/Math.h"

#include <memory>
#include <vector>

class ClassicGameStatistics;
class GameInstanceData;
class Node;
class PlayEngine;
struct BlockAnimation;
struct PlayEngineEvent;

class ClassicTutorialManager : public SingletonComponent<ClassicTutorialManager> {
 public:
  // Seconds between a clearing move and the step's celebration.
  static constexpr float ClearWait = 1.0f;
  // How long the finish banner stays up.
  static constexpr float FinishedBannerSeconds = 2.5f;

  std::vector<ClassicTutorialSO> tutorialSOList = ClassicTutorialSO::DefaultTutorial();
  Node* classicGameHeader = nullptr;
  Node* blockMask = nullptr;
  Node* stackLockIcon = nullptr;
  std::vector<Node*> pieceContainerList;

  void PlayTutorial(GameInstanceData* gameInstance, ClassicGameStatistics* statistics);
  // The step, or nullptr for a negative index or one past the list.
  const ClassicTutorialSO* GetTutorialSO(int index) const;

  bool IsRunning() const { return _statistics != nullptr; }
  int CurrentIndex() const;
  // Where the hand of a position type points, in world space.
  Vector3 HandPosition(ClassicTutorialPositionType type, BlockIndex tile) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void StartStep(int index);
  void OnPlayEngineEvent(const PlayEngineEvent& event);
  Routine StepEnd(std::shared_ptr<std::vector<BlockAnimation>> removed);
  void Finish();
  void SaveStatistics() const;
  void SetEngineFlags(bool enableStack, bool usePieceGenerator) const;
  PlayEngine* Engine() const;

  GameInstanceData* _game = nullptr;
  ClassicGameStatistics* _statistics = nullptr;
  Subscription _engineSubscription;
  Node* _goldIcon = nullptr;
  bool _stepEnding = false;
};
