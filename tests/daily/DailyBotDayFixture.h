// A greedy bot playing days of the shipped daily content on the real daily scene (DailySceneTest):
// revive offered at any progress, every third October and November day out of reach so it fails,
// parks, revives and resumed runs. The daily replay tests and the replay viewer's tests share it.
#pragma once

#include "DailySceneFixture.h"
#include "daily/DailyGameOverPopup.h"
#include "engine/Bitboard.h"
#include "engine/BoardDriver.h"
#include "engine/BoardInstance.h"
#include "engine/PieceInstance.h"
#include "engine/PlayEngine.h"
#include "runtime/SaveFile.h"
#include "runtime/SaveWriter.h"
#include "support/RemoteConfigTestSupport.h"
#include "ui/UiScriptCommands.h"
#include "ui/screens/ScreenManager.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>

class DailyReplaySceneTest : public DailySceneTest {
 protected:
  static constexpr int OutOfReach = 900000;
  void SetUp() override {
    DailySceneTest::SetUp();
    // Revive is offered at any progress, twice a day, so bot days get revived too.
    UseRemoteConfigDocument(Root(), _files.Path(),
                            R"({"daily_revive_progress_threshold": 0, "daily_revive_max_count": 2})", [this] { Step(); });
    // Every third day of October and November asks for more than any game reaches, so it ends
    // out of space.
    for (const char* month : {"2026-10", "2026-11", "2026-12"}) {
      nlohmann::json group = nlohmann::json::parse(
          ReadFileText(std::filesystem::path(TESSERA_SOURCE_DIR) / "content" / "daily" / ("LevelGroup-Daily-" + std::string(month) + ".json")));
      for (size_t i = 2; month != std::string("2026-12") && i < group["Levels"].size(); i += 3) {
        for (nlohmann::json& target : group["Levels"][i]["TargetsToCollect"]) target["AmountRequire"] = OutOfReach;
      }
      ASSERT_TRUE(_registry->LoadDailyLevelGroup(group.dump()));
    }
    StartAds();
    BuildScene();
  }

  // The greedy bot's move: the placement (panel or stack) that clears the most lines, then
  // touches the most filled tiles and edges; every sixth turn a panel piece is parked when the
  // stack is free.
  std::optional<BoardDriver::DragCommand> ChooseMove(int turn, bool firstFit) {
    PlayEngine* engine = PlayEngine::Instance();
    if (firstFit && turn % 6 != 5) return BoardDriver::FindPlacement();
    const Bitboard board = engine->Board()->Occupancy();
    const std::vector<PieceInstance*> panel = engine->PanelPieces();
    PieceInstance* stacked = engine->StackPiece();
    if (stacked == nullptr && turn % 6 == 5) {
      for (size_t i = 0; i < panel.size(); ++i) {
        if (panel[i] != nullptr) return BoardDriver::DragCommand{false, static_cast<int>(i), true, 0, 0};
      }
    }
    std::optional<BoardDriver::DragCommand> best;
    int bestValue = -1;
    auto consider = [&](PieceInstance* piece, bool fromStack, int slot) {
      if (piece == nullptr) return;
      const ShapeMask& mask = piece->PreparedShape();
      const BoardBits anchors = board.LegalAnchors(mask);
      for (int anchor = 0; anchor < board_bits::CellCount; ++anchor) {
        if (((anchors >> anchor) & 1) == 0) continue;
        const BoardBits cells = mask.Cells() << anchor;
        const BoardBits bits = board.Bits() | cells;
        int value = 0;
        for (int i = 0; i < board_bits::Side; ++i) {
          value += (bits & board_bits::RowMask(i)) == board_bits::RowMask(i) ? 1000 : 0;
          value += (bits & board_bits::ColumnMask(i)) == board_bits::ColumnMask(i) ? 1000 : 0;
        }
        for (int tile = 0; tile < board_bits::CellCount; ++tile) {
          if (((cells >> tile) & 1) == 0) continue;
          const int x = tile / 10, y = tile % 10;
          for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int nx = x + dx, ny = y + dy;
            const bool edge = nx < 0 || nx > 9 || ny < 0 || ny > 9;
            value += edge || ((board.Bits() >> (10 * nx + ny)) & 1) != 0 ? 1 : 0;
          }
        }
        if (value > bestValue) {
          bestValue = value;
          best = BoardDriver::DragCommand{fromStack, slot, false, anchor / 10, anchor % 10};
        }
      }
    };
    for (size_t i = 0; i < panel.size(); ++i) consider(panel[i], false, static_cast<int>(i));
    consider(stacked, true, 0);
    return best;
  }

  enum class End { Won, Failed, Stuck };
  // Plays the day to its end: revives when `revive` (while chances last), otherwise lets the
  // revive countdown run out; with `resumeAfter` > 0 the game is left and resumed once after
  // that many placements.
  End PlayDay(const std::string& day, bool revive, int resumeAfter) {
    ScreenManager::Instance()->Show(DailyGameManager::ScreenId);
    _manager->StartDailyGame(day);
    Step(3);
    const BoardDriver::RunFrames run = [this](int frames) { Step(frames); };
    int placements = 0;
    for (int turn = 0; turn < 4000; ++turn) {
      if (_network->IsShowingFullScreen()) {
        _network->CloseShowingAd();
        Step(3);
        continue;
      }
      if (PopupShowing(PopupName::DAILY_GAME_COMPLETE)) return End::Won;
      if (PopupShowing(PopupName::DAILY_GAME_OVER)) {
        auto* popup = dynamic_cast<DailyGameOverPopup*>(PopupManager::Instance()->GetPopupById(PopupName::DAILY_GAME_OVER));
        if (popup->Page() == "gameover") return End::Failed;
        if (popup->Page() == "continue" && revive && UiScriptCommands::Press("DailyReviveButton").empty()) {
          Step(3);
          if (_network->IsShowingFullScreen()) _network->WatchShowingAdToEnd();
          ++_revives;
          Step(80);
          continue;
        }
        Step(10);
        continue;
      }
      // Any other popup (a trophy, an award) is closed first.
      if (PopupManager::Instance()->CloseActivePopup()) {
        Step(5);
        continue;
      }
      PlayEngine* engine = PlayEngine::Instance();
      if (!_manager->IsRunning() || !engine->IsPlaying() || _manager->IsWaitingForCompletion()) {
        Step(5);
        continue;
      }
      if (resumeAfter > 0 && placements == resumeAfter) {
        resumeAfter = 0;
        ScreenManager::Instance()->Back(DailyGameManager::CalendarScreenId);
        Step(2);
        ScreenManager::Instance()->Show(DailyGameManager::ScreenId);
        _manager->StartDailyGame(day);
        Step(3);
        ++_resumed;
        continue;
      }
      // A day no one can win is played carelessly (first fit), so it ends soon.
      const GameInstanceData* game = _manager->CurrentGame();
      const bool hopeless = game != nullptr && !game->TargetInfo.empty() && game->TargetInfo[0].AmountRequire == OutOfReach;
      std::optional<BoardDriver::DragCommand> move = ChooseMove(turn, hopeless);
      if (!move) {
        Step(10);
        continue;
      }
      EXPECT_EQ(BoardDriver::Perform(*move, run), "");
      placements += move->ToStack ? 0 : 1;
      _parks += move->ToStack ? 1 : 0;
      Step(10);
    }
    return End::Stuck;
  }

  // Every save file's bytes, once the background writer has written all it holds.
  std::map<std::filesystem::path, std::string> SaveFiles() {
    EXPECT_TRUE(SaveWriter::Flush(std::chrono::milliseconds(3000), "test"));
    std::map<std::filesystem::path, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SaveFile::BaseFolder())) {
      if (entry.is_regular_file()) files[entry.path()] = ReadFileText(entry.path());
    }
    return files;
  }

  // Closes the day's result and goes back to the calendar.
  void Leave() {
    while (PopupManager::Instance()->CloseActivePopup()) Step(2);
    Step(20);
    DailyGameManager::BackToCalendar();
    Step(3);
  }

  TempDir _files;
  int _revives = 0;
  int _resumed = 0;
  int _parks = 0;
};
