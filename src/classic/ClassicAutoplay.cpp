/*
 * Plays the classic screen one action per call to Act, driving it with drags and button presses.
 * Popups are dealt with first, then a running tutorial step, then an ordinary move chosen by
 * ClassicBotPlayer. Game frames advance only through the caller's `run`, so waits here are counted
 * in frames. Helpers that can fail write the reason to `problem` and return Failed.
 */
#include "classic/ClassicAutoplay.h"

#include "classic/ClassicBotPlayer.h"
#include "classic/ClassicGameManager.h"
#include "classic/ClassicTutorialManager.h"
#include "classic/ClassicTutorialSO.h"
#include "engine/BoardInstance.h"
#include "engine/PieceInstance.h"
#include "engine/PlayEngine.h"
#include "ui/UiScriptCommands.h"
#include "ui/popups/PopupManager.h"
#include "ui/popups/PopupName.h"

namespace {
// A tutorial step ends with its feedback and celebrations; well under this many frames.
constexpr int TutorialStepFrames = 900;
// Frames between tries while a popup's button is still rolling in.
constexpr int PopupRetryFrames = 10;
// Frames after each placement, so clears and refills play out as they would for a player.
constexpr int SettleFrames = 10;

ClassicAutoplay::Outcome PlayTutorialStep(ClassicTutorialManager& tutorial, const BoardDriver::RunFrames& run,
                                          std::string& problem) {
  // Remembered so the wait below can tell that the tutorial moved on; the last step shows instead
  // as IsRunning turning false.
  const int index = tutorial.CurrentIndex();
  const ClassicTutorialSO* step = tutorial.GetTutorialSO(index);
  if (step == nullptr) return ClassicAutoplay::Outcome::None;
  BoardDriver::DragCommand drag;
  drag.Slot = static_cast<int>(step->HandStartPosType);
  drag.ToStack = step->HandEndPosType == ClassicTutorialPositionType::Stack;
  drag.TileX = step->HandEndPos.x;
  drag.TileY = step->HandEndPos.y;
  // Perform answers with an empty string when the drag went through, otherwise with the reason.
  if (std::string why = BoardDriver::Perform(drag, run); !why.empty()) {
    problem = "tutorial step " + std::to_string(index) + ": " + why;
    return ClassicAutoplay::Outcome::Failed;
  }
  // Checks every 10 frames, so a step gets at most 90 rounds before it counts as stuck.
  for (int frames = 0; frames < TutorialStepFrames && tutorial.IsRunning() && tutorial.CurrentIndex() == index;
       frames += PopupRetryFrames) {
    run(PopupRetryFrames);
  }
  if (tutorial.IsRunning() && tutorial.CurrentIndex() == index) {
    problem = "tutorial step " + std::to_string(index) + " did not end after its move";
    return ClassicAutoplay::Outcome::Failed;
  }
  return ClassicAutoplay::Outcome::Acted;
}

std::optional<PieceInfo> InfoOf(const PieceInstance* piece) {
  if (piece == nullptr) return std::nullopt;
  // Only the shape and its id are copied; other fields keep their defaults.
  PieceInfo info;
  info.PieceShapeId = piece->PieceID();
  info.PieceShape = piece->PieceShape();
  return info;
}

// The greedy bot's move on the board and pieces the engine shows; Failed only when a drag could
// not start.
ClassicAutoplay::Outcome PlayGreedyMove(PlayEngine& engine, const BoardDriver::RunFrames& run, std::string& problem) {
  BoardInstance* board = engine.Board();
  if (board == nullptr || !engine.IsPlaying()) return ClassicAutoplay::Outcome::Waiting;
  ClassicBotPlayer::Panel panel;
  for (int slot = 0; slot < 3; ++slot) panel[static_cast<size_t>(slot)] = InfoOf(engine.PanelPiece(slot));
  std::optional<PieceInfo> stack = InfoOf(engine.StackPiece());
  // With the stack disabled its piece is left out, so the bot cannot choose to play from it.
  if (stack && !engine.GetConfig().EnableStack) stack.reset();
  std::optional<ClassicBotPlayer::Move> move = ClassicBotPlayer::ChooseMove(board->Occupancy(), panel, stack);
  // An empty stack makes ChooseMove propose parking when nothing fits. With the stack disabled
  // that move is impossible, so it counts as waiting.
  if (!move || (move->ToStack && !engine.GetConfig().EnableStack)) return ClassicAutoplay::Outcome::Waiting;
  BoardDriver::DragCommand drag;
  drag.FromStack = move->FromStack;
  drag.Slot = move->Slot;
  drag.ToStack = move->ToStack;
  // The anchor index holds both coordinates: 47 gives TileX 4 and TileY 7.
  drag.TileX = move->Anchor / 10;
  drag.TileY = move->Anchor % 10;
  if (std::string why = BoardDriver::Perform(drag, run); !why.empty()) {
    problem = why;
    return ClassicAutoplay::Outcome::Failed;
  }
  run(SettleFrames);
  return ClassicAutoplay::Outcome::Acted;
}

// Presses `button` once it takes presses; the popup's frames run meanwhile.
void PressWhenReady(const std::string& button, const BoardDriver::RunFrames& run) {
  // One try per call. If the press is refused, some frames pass and Act still reports Acted, so
  // the next call tries again.
  if (UiScriptCommands::Press(button).empty()) {
    run(2);
  } else {
    run(PopupRetryFrames);
  }
}
}  // namespace

ClassicAutoplay::Outcome ClassicAutoplay::Act(const BoardDriver::RunFrames& run, std::string& problem) {
  // Popups come before the tutorial and the board, so no drag is started while one of these two is
  // showing.
  if (PopupManager* popups = PopupManager::Instance()) {
    if (popups->IsShowing(PopupName::SECOND_CHANCE_CONTINUE)) {
      PressWhenReady("NoThanksButton", run);
      return Outcome::Acted;
    }
    if (popups->IsShowing(PopupName::GAME_OVER)) {
      PressWhenReady("NewGameButton", run);
      return Outcome::Acted;
    }
  }
  ClassicTutorialManager* tutorial = ClassicTutorialManager::Instance();
  if (tutorial != nullptr && tutorial->IsRunning()) return PlayTutorialStep(*tutorial, run, problem);
  ClassicGameManager* game = ClassicGameManager::Instance();
  PlayEngine* engine = PlayEngine::Instance();
  if (game == nullptr || !game->IsRunning() || engine == nullptr) return Outcome::None;
  return PlayGreedyMove(*engine, run, problem);
}
