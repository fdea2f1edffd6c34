// Game codes and block colours on the real classic scene: the same code and the same placements
// deal the same pieces, and placed blocks keep their colours through a restart while an older
// record without colours shows the classic look.
#include "ClassicFlowFixture.h"
#include "classic/ClassicBotPlayer.h"
#include "classic/PlayCodePopup.h"
#include "engine/BlockColors.h"
#include "engine/BoardDriver.h"
#include "engine/BoardInstance.h"
#include "engine/BoardTile.h"
#include "engine/PieceInstance.h"
#include "engine/PlayEngine.h"
#include "runtime/Random.h"
#include "runtime/SaveFile.h"
#include "runtime/Sprite.h"
#include "ui/sounds/GameSetting.h"

#include <gtest/gtest.h>

namespace {
class ClassicGameCodeSceneTest : public ClassicFlowTest {
 protected:
  void TearDown() override {
    BlockColors::SetColourful(true);
    GameSetting::Reset();
    ClassicFlowTest::TearDown();
  }

  // The greedy player's next drag; false when it has none.
  bool PlayOne() {
    GameInstanceData* game = _manager->CurrentGame();
    ClassicBotPlayer::Panel panel{game->PiecesOnPanel[0], game->PiecesOnPanel[1], game->PiecesOnPanel[2]};
    std::optional<ClassicBotPlayer::Move> move =
        ClassicBotPlayer::ChooseMove(_manager->Board()->Occupancy(), panel, game->PieceInStack);
    if (!move) return false;
    BoardDriver::DragCommand drag;
    drag.FromStack = move->FromStack;
    drag.Slot = move->Slot;
    drag.ToStack = move->ToStack;
    drag.TileX = move->Anchor / 10;
    drag.TileY = move->Anchor % 10;
    EXPECT_EQ(BoardDriver::Perform(drag, [this](int frames) { Step(frames); }), "");
    Step(3);
    return true;
  }

  // The shape ids, score and placement count at each step of a game started from `code`.
  std::vector<std::vector<int>> Deals(const std::string& code, int placements) {
    EXPECT_EQ(_manager->StartCodeGame(code), "");
    Step(3);
    std::vector<std::vector<int>> deals;
    for (int i = 0; i < placements; ++i) {
      std::vector<int> offered;
      for (const auto& piece : _manager->CurrentGame()->PiecesOnPanel) offered.push_back(piece ? piece->PieceShapeId : 0);
      offered.push_back(_manager->CurrentGame()->Score);
      offered.push_back(_manager->CurrentGame()->PiecePlaceCount);
      deals.push_back(offered);
      if (!PlayOne()) break;
    }
    return deals;
  }

  static std::string PictureOf(BlockInstance* block) { return block->MainSprite()->GetComponent<Sprite>()->PictureName(); }
};

TEST_F(ClassicGameCodeSceneTest, TheSameCodeAndPlacementsDealTheSamePieces) {
  // The treasure box pays points by the player's lifetime score, which the strategies then read;
  // it is kept shut here so both runs are the same player at the same stage.
  UseRemoteConfig(R"({"classic_accumaltive_award_target_score": 1000000})");
  BuildScene();
  ClassicGameCode code;
  code.Seed = 0xC0DE5EEDu;
  code.Strategy = ClassicPieceGenerator::Strategy::V2;
  const std::string text = code.ToText();

  const std::vector<std::vector<int>> first = Deals(text, 40);
  EXPECT_EQ(_manager->CurrentGameCode(), text);
  EXPECT_EQ(_manager->CurrentStrategy(), ClassicPieceGenerator::Strategy::V2);
  ASSERT_GE(first.size(), 20u);
  // Whatever else draws from the shared source in between does not change the deals.
  for (int i = 0; i < 17; ++i) Random::NextBits();
  EXPECT_EQ(Deals(text, 40), first);

  code.Seed += 1;
  EXPECT_NE(Deals(code.ToText(), 40), first);
}

TEST_F(ClassicGameCodeSceneTest, ARefusedCodeLeavesTheRunningGameAlone) {
  BuildScene();
  ASSERT_TRUE(PlayOne());
  const GameInstanceData before = *_manager->CurrentGame();
  const std::string message = _manager->StartCodeGame("AAAA-AAAA-AAA0");
  EXPECT_FALSE(message.empty());
  EXPECT_TRUE(_manager->IsRunning());
  EXPECT_EQ(*_manager->CurrentGame(), before);
  EXPECT_EQ(ClassicDataManager::GetGameInstance(), before);
  // A new game was given a code of its own.
  ClassicGameCode read;
  EXPECT_TRUE(ClassicGameCode::FromRecord(before, read));
}

TEST_F(ClassicGameCodeSceneTest, PlacedBlocksKeepTheirColoursThroughARestart) {
  BuildScene();
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(PlayOne());
  BoardInstance* board = _manager->Board();
  const std::vector<std::string> colours = board->GetBlockColorsOnBoard();
  ASSERT_TRUE(_manager->CurrentGame()->BlockColorsOnBoard);
  EXPECT_EQ(*_manager->CurrentGame()->BlockColorsOnBoard, colours);
  int coloured = 0;
  for (int k = 0; k < 100; ++k) {
    BoardTile* tile = board->Tiles()[static_cast<size_t>(k)];
    EXPECT_EQ(tile->HasBlocks(), !colours[static_cast<size_t>(k)].empty()) << k;
    if (!tile->HasBlocks()) continue;
    ++coloured;
    EXPECT_TRUE(BlockColors::IsPaletteName(colours[static_cast<size_t>(k)])) << colours[static_cast<size_t>(k)];
    EXPECT_EQ(PictureOf(tile->GetTopBlock()), "block_" + colours[static_cast<size_t>(k)]);
  }
  ASSERT_GT(coloured, 0);
  // The board strings are what they always were: block ids only.
  for (const std::string& tile : _manager->CurrentGame()->BlocksOnBoard) {
    EXPECT_TRUE(tile.empty() || tile == std::string(ClassicBlockId)) << tile;
  }

  _manager->StopClassicGame();
  _manager->StartClassicGame();
  Step(2);
  EXPECT_EQ(_manager->Board()->GetBlockColorsOnBoard(), colours);

  // The classic look shows every plain block in the one colour and keeps the colours for later.
  ASSERT_TRUE(ClassicGameManager::SetColourfulBlocks(false));
  for (BoardTile* tile : _manager->Board()->Tiles()) {
    if (tile->HasBlocks()) {
      EXPECT_EQ(PictureOf(tile->GetTopBlock()), "blockso_" + std::string(ClassicBlockId));
    }
  }
  EXPECT_EQ(_manager->Board()->GetBlockColorsOnBoard(), colours);
  GameSetting::Reset();
  EXPECT_FALSE(GameSetting::ColourfulBlocks());
  ASSERT_TRUE(ClassicGameManager::SetColourfulBlocks(true));
}

// An older record (no colours), and colours that do not fit the board or name no palette colour,
// all show the classic look, and the game itself is kept.
TEST_F(ClassicGameCodeSceneTest, AnOlderRecordWithoutColoursShowsTheClassicLook) {
  const std::vector<int> filled = {0, 1, 2, 10, 11};
  nlohmann::json shortList = nlohmann::json::array();
  for (int k = 0; k < 99; ++k) shortList.push_back(k < 3 ? "red" : "");
  nlohmann::json unknown = nlohmann::json::array();
  for (int k = 0; k < 100; ++k) unknown.push_back(k < 12 ? "magenta" : "");
  for (const nlohmann::json& colours : {nlohmann::json(), shortList, unknown}) {
    SCOPED_TRACE(colours.dump().substr(0, 40));
    ClassicDataManager::Initialize();
    GameInstanceData older;
    older.StartApplicationVersion = "test";
    older.PieceShapeProbabilityPresetName = "Default";
    older.ReviveChances = 1;
    for (int k : filled) older.BlocksOnBoard[static_cast<size_t>(k)] = std::string(ClassicBlockId);
    nlohmann::json stored = older.ToJson();
    stored.erase("GameCode");
    stored.erase("BlockColorsOnBoard");
    if (!colours.is_null()) stored["BlockColorsOnBoard"] = colours;
    ASSERT_TRUE(SaveFile::SaveJson(std::string(ClassicDataManager::GameInstanceKey), stored,
                                   ClassicDataManager::SaveFilePath()).IsOk());
    if (_manager == nullptr) {
      BuildScene();
    } else {
      _manager->StopClassicGame();
      _manager->StartClassicGame();
      Step(2);
    }
    BoardInstance* board = _manager->Board();
    for (int k : filled) {
      BlockInstance* block = board->Tiles()[static_cast<size_t>(k)]->GetTopBlock();
      ASSERT_NE(block, nullptr) << k;
      EXPECT_EQ(block->Tint(), "");
      EXPECT_EQ(PictureOf(block), "blockso_" + std::string(ClassicBlockId));
    }
    // The older game is kept and gets a code of its own.
    EXPECT_EQ(_manager->CurrentGame()->BlocksOnBoard, older.BlocksOnBoard);
    EXPECT_FALSE(_manager->CurrentGameCode().empty());
  }
}
}  // namespace

namespace {
// "Play a code" on the real screen: a refused code keeps the game, an accepted one starts it.
TEST_F(ClassicGameCodeSceneTest, PlayACodeFromThePopupStartsItsGame) {
  BuildScene();
  ASSERT_TRUE(PlayOne());
  const GameInstanceData before = *_manager->CurrentGame();
  PlayCodePopup* popup = nullptr;
  for (PopupInfo& info : PopupManager::Instance()->popupInfos) {
    if (info.popupId == PopupName::PLAY_CODE) popup = dynamic_cast<PlayCodePopup*>(info.popup);
  }
  ASSERT_NE(popup, nullptr);
  PopupManager::Instance()->Show(PopupName::PLAY_CODE);
  Step(30);
  ClassicGameCode code;
  code.Seed = 31337;
  std::string text = code.ToText();
  std::string typo = text;
  typo[1] = typo[1] == 'A' ? 'B' : 'A';
  for (char c : typo) popup->Type(c);
  popup->Submit();
  EXPECT_NE(popup->_messageText->String(), "");
  EXPECT_EQ(*_manager->CurrentGame(), before);
  while (!popup->Typed().empty()) popup->Backspace();
  for (char c : text) popup->Type(c);
  popup->Submit();
  Step(30);
  EXPECT_EQ(_manager->CurrentGameCode(), text);
  EXPECT_EQ(_manager->CurrentGame()->PiecePlaceCount, 0);
  EXPECT_TRUE(_manager->IsRunning());
}
}  // namespace
