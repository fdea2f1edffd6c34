/*
 * Drives the classic tutorial on a real board, panel and stack, from the authored step data to the
 * hand-over to normal play. A test picks a start index with Play, moves pieces with Drag, and lets
 * frames run so that the tutorial can react and move on. Progress is read from the index in the
 * statistics the tutorial was given, from the saved index and from the recorded tutorial events.
 * Further tests cover resuming, restarting in the middle of a step, language changes, step flags
 * and indexes that start nothing.
 */
#include "classic/ClassicDataManager.h"
#include "classic/ClassicGameStatistics.h"
#include "classic/ClassicTutorialEvent.h"
#include "classic/ClassicTutorialManager.h"
#include "classic/ClassicTutorialPopup.h"
#include "classic/TutorialEngineConfig.h"
#include "content/BlockTypes.h"
#include "content/ContentDefinitionLoader.h"
#include "content/LocalizationManager.h"
#include "content/RemoteAssetManager.h"
#include "engine/BoardDriver.h"
#include "engine/BoardLayout.h"
#include "engine/GameInstanceData.h"
#include "engine/PieceInstanceManager.h"
#include "engine/PlayEngine.h"
#include "engine/PlayEngineEvent.h"
#include "runtime/EventBus.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/Text.h"
#include "services/AnalyticsManager.h"
#include "services/CurrencyManager.h"
#include "ui/animations/TweenAnimationManager.h"
#include "ui/popups/PopupManager.h"
#include "ui/theme/UITheme.h"
#include "support/TestSupport.h"

#include "engine/Bitboard.h"
#include "engine/GameMoveLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

namespace {

using ET = ClassicTutorialEventType;
const std::filesystem::path SourceDir(TESSERA_SOURCE_DIR);

// The play scene as the tutorial meets it: the content pack's blocks and pieces, the board, panel
// and stack, the animation and popup services, a wallet, analytics, and the tutorial with its
// popup. The flow's part is played by the fixture: it takes placed pieces away and refills the
// panel with single blocks when asked.
class ClassicTutorialTest : public RuntimeTest {
 protected:
  // A failed ASSERT here makes GoogleTest skip the test body, so tests can rely on the content,
  // the layout and the wired tutorial. TearDown still runs.
  void SetUp() override {
    RuntimeTest::SetUp();
    LocalizationManager::Reset();
    ASSERT_EQ(LocalizationManager::LoadStringTables(SourceDir / "content" / "strings"), 8);
    Node* managers = Root().CreateChild("Managers");
    auto* registry = managers->AddComponent<RemoteAssetManager>();
    ASSERT_TRUE(ContentDefinitionLoader::LoadBuiltInDefinitions(SourceDir / "content", *registry));
    registry->RegisterLocalAssets();
    _layout = BoardLayout::Build(Root());
    _engine = _layout.Engine;
    TweenAnimationManager::Create(&Root());
    auto gold = std::make_shared<CurrencySO>();
    gold->Type = CurrencyType::GoldCoin;
    // Balance() is compared with this 40 after a combo, to show that the tutorial pays nothing
    // out.
    gold->AccountInitialAmount = 40;
    gold->AccountUpperLimitAmount = 100000;
    _wallet = managers->AddComponent<CurrencyManager>(std::vector<std::shared_ptr<CurrencySO>>{gold});
    managers->AddComponent<AnalyticsManager>()->SetFirebaseEnabled(true);

    Node* layer = UITheme::CreatePopupLayer(&Root());
    _popup = ClassicTutorialPopup::Create(layer);
    auto* popups = managers->AddComponent<PopupManager>();
    popups->popupInfos.push_back({PopupName::TUTORIAL, _popup});

    _header = Root().CreateChild("Header");
    _mask = Root().CreateChild("Mask");
    _lock = Root().CreateChild("StackLock");
    _tutorial = Root().CreateChild("Tutorial")->AddComponent<ClassicTutorialManager>();
    _tutorial->classicGameHeader = _header;
    _tutorial->blockMask = _mask;
    _tutorial->stackLockIcon = _lock;
    _tutorial->pieceContainerList = _layout.PieceContainerList;

    // Keeps the tutorial events in order of arrival, so tests can compare the whole sequence and
    // catch doubled or stray ones.
    _events.push_back(EventBus::Subscribe<ClassicTutorialEvent>(
        [this](const ClassicTutorialEvent& e) { _tutorialEvents.emplace_back(e.TutorialEventType, e.TutorialIndex); }));
    _events.push_back(EventBus::Subscribe<PlayEngineEvent>([this](const PlayEngineEvent& e) {
      if (e.eventType == PlayEngineEventType::PIECE_PLACED_ON_BOARD) _engine->RemovePieceFromGame(e.piece);
    }));
    Step();
  }
  void TearDown() override {
    RuntimeTest::TearDown();
    LocalizationManager::Reset();
  }

  // Starts the engine on the record as the flow does while the tutorial is not finished.
  void StartEngine() {
    PlayEngineConfig config = TutorialEngineConfig(_layout, &_game);
    // Puts the same one-block piece in each container it is given, so the refilled panel is
    // predictable. _refills counts calls, not pieces: filling several containers at once adds 1.
    config.PieceGenerator = [this](const std::vector<Node*>& containers) {
      ++_refills;
      PieceInfo single;
      single.PieceShapeId = 1;
      single.PieceShape[0] = std::string(ClassicBlockId);
      std::vector<PieceInstance*> pieces;
      for (Node* container : containers) pieces.push_back(PieceInstanceManager::Instance()->CreateWithPieceInfo(single, container));
      return pieces;
    };
    _engine->SetConfig(config);
    _engine->StartPlaying();
    Step();
  }
  // Can be called again within a test. The index is set first because PlayTutorial chooses its
  // step from it, and the engine is configured and started anew before the tutorial takes over.
  void Play(int index) {
    _statistics.TutorialIndex = index;
    StartEngine();
    _tutorial->PlayTutorial(&_game, &_statistics);
    Step();
  }
  // Returns the parse or perform error, or an empty string when the gesture was carried out. Empty
  // does not mean that the piece was taken: a drop on a tile outside the step returns it too, so
  // callers also check the panel, the stack or the index.
  std::string Drag(const std::string& from, const std::string& to) {
    BoardDriver::DragCommand command;
    if (std::string error = BoardDriver::Parse({from, to}, command); !error.empty()) return error;
    return BoardDriver::Perform(command, [this](int frames) { Step(frames); });
  }
  // Runs frames until the tutorial moved past `index` (or a generous limit).
  void WaitForStepAfter(int index) {
    // The limit is 60 * 20 = 1200 rounds. Running into it is not reported, so callers check the
    // index afterwards.
    for (int frame = 0; frame < 60 * 20 && _statistics.TutorialIndex == index; ++frame) Step();
  }
  // Reads the saved statistics, not _statistics, so it shows whether progress was stored. With
  // nothing saved it gives the default index.
  int StoredIndex() const { return ClassicDataManager::GetStatistics().value_or(ClassicGameStatistics{}).TutorialIndex; }
  std::string Shown() const { return _popup->tutorialText->String(); }
  static std::string Localized(const std::string& key) { return LocalizationManager::GetLocaleStringWithKey(key); }
  int Balance() const { return _wallet->GetCurrencyAccount(CurrencyType::GoldCoin)->Balance; }
  int BoardBlocks() const { return _engine->Board()->GetNonEmptyBlocksCountOnBoard(); }

  BoardLayout _layout;
  PlayEngine* _engine = nullptr;
  CurrencyManager* _wallet = nullptr;
  ClassicTutorialPopup* _popup = nullptr;
  ClassicTutorialManager* _tutorial = nullptr;
  Node* _header = nullptr;
  Node* _mask = nullptr;
  Node* _lock = nullptr;
  // The tutorial gets pointers to this record and to the statistics below, and its progress is
  // read back from TutorialIndex, so both have to stay alive while it runs.
  GameInstanceData _game;
  ClassicGameStatistics _statistics;
  int _refills = 0;
  std::vector<std::pair<ET, int>> _tutorialEvents;
  std::vector<Subscription> _events;
};

// Pins the step order that the other tests hard-code: index 2 is the combo step and index 3 the
// stack step. The size is asserted first because the steps are then indexed directly.
TEST_F(ClassicTutorialTest, TheAuthoredStepsTeachARowAColumnAComboAndTheStack) {
  const std::vector<ClassicTutorialSO> steps = ClassicTutorialSO::DefaultTutorial();
  ASSERT_GE(steps.size(), 4u);
  const std::string names[] = {"em_tutorial_horizontal", "em_tutorial_vertical", "em_tutorial_combo",
                               "em_tutorial_stack"};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(steps[i].AnalyticsStepName, names[i]);
    EXPECT_EQ(steps[i].PieceIdList.size(), 3u);
    // Every text exists in every locale (the key itself comes back when it does not).
    for (const std::string& locale : LocalizationManager::AvailableLocales()) {
      ASSERT_TRUE(LocalizationManager::SelectLocale(locale));
      EXPECT_NE(Localized(steps[i].HintDisplayID), steps[i].HintDisplayID) << locale;
      EXPECT_NE(Localized(steps[i].FeedbackDisplayID), steps[i].FeedbackDisplayID) << locale;
    }
    // The tiles that take the move are free on the step's board.
    for (const BlockIndex& tile : steps[i].AvailableTiles) EXPECT_FALSE(steps[i].BlocksOnBoard[tile.x * 10 + tile.y]);
  }
  LocalizationManager::SelectLocale("en");
  EXPECT_TRUE(steps[2].IsComboEnabled);
  EXPECT_TRUE(steps[3].IsStackEnabled);
  EXPECT_EQ(steps[3].HandEndPosType, ClassicTutorialPositionType::Stack);
}

// Walks through the four steps with one accepted move each. A correct move swaps the hint for the
// feedback, and only once the step has ended does the index advance and get saved. After the last
// step the index becomes -1, the mark of a finished tutorial, and the generator fills the panel.
TEST_F(ClassicTutorialTest, PlaysEveryStepOnTheEngineAndHandsOverToTheGenerator) {
  LogCapture log;
  Play(0);
  EXPECT_TRUE(_popup->isShowing);
  EXPECT_FALSE(_header->IsActiveSelf());
  EXPECT_TRUE(_mask->IsActiveSelf());
  EXPECT_TRUE(_lock->IsActiveSelf());
  EXPECT_FALSE(_engine->GetConfig().EnableStack);
  EXPECT_EQ(Shown(), Localized("Tutorial.HINT_HORIZONTAL"));
  EXPECT_TRUE(TweenAnimationManager::Instance()->IsAnimationPlaying("HandMove"));
  EXPECT_EQ(BoardBlocks(), 6);

  // A tile outside the step's tiles does not take the piece.
  ASSERT_EQ(Drag("panel:1", "tile:0,0"), "");
  Step(5);
  EXPECT_EQ(_statistics.TutorialIndex, 0);
  ASSERT_NE(_engine->PanelPiece(1), nullptr);

  ASSERT_EQ(Drag("panel:1", "tile:4,3"), "");
  Step();
  EXPECT_EQ(Shown(), Localized("Tutorial.FEEDBACK_HORIZONTAL"));
  EXPECT_FALSE(TweenAnimationManager::Instance()->IsAnimationPlaying("HandMove"));
  WaitForStepAfter(0);
  ASSERT_EQ(_statistics.TutorialIndex, 1);
  EXPECT_EQ(StoredIndex(), 1);
  EXPECT_EQ(Shown(), Localized("Tutorial.HINT_VERTICAL"));
  EXPECT_TRUE(log.Contains("em_tutorial_horizontal"));

  ASSERT_EQ(Drag("panel:1", "tile:3,5"), "");
  WaitForStepAfter(1);
  ASSERT_EQ(_statistics.TutorialIndex, 2);

  ASSERT_EQ(Drag("panel:1", "tile:2,4"), "");
  // The combo's celebration is queued, coins fly, and the balance stays.
  for (int frame = 0; frame < 120 && !TweenAnimationManager::Instance()->IsAnimationPlaying("Combo"); ++frame) Step();
  EXPECT_TRUE(TweenAnimationManager::Instance()->IsAnimationPlaying("Combo"));
  WaitForStepAfter(2);
  ASSERT_EQ(_statistics.TutorialIndex, 3);
  EXPECT_EQ(Balance(), 40);

  // The stack step: the square fits nowhere on the crowded board, so it goes to the stack.
  EXPECT_TRUE(_engine->GetConfig().EnableStack);
  EXPECT_FALSE(_lock->IsActiveSelf());
  EXPECT_FALSE(_mask->IsActiveSelf());
  ASSERT_EQ(Drag("panel:1", "stack"), "");
  WaitForStepAfter(3);

  EXPECT_EQ(_statistics.TutorialIndex, -1);
  EXPECT_EQ(StoredIndex(), -1);
  ASSERT_NE(_engine->StackPiece(), nullptr);
  EXPECT_EQ(_engine->StackPiece()->PieceID(), 11);
  // One call in the whole run: the steps bring their own pieces, and the generator takes over only
  // at the end.
  EXPECT_EQ(_refills, 1);
  EXPECT_FALSE(_engine->IsPieceInPanelEmpty());
  EXPECT_TRUE(_engine->GetConfig().UsePieceGenerator);
  EXPECT_TRUE(_header->IsActiveSelf());
  EXPECT_FALSE(_lock->IsActiveSelf());
  EXPECT_FALSE(_tutorial->IsRunning());
  Step(30);
  EXPECT_FALSE(_popup->isShowing);
  EXPECT_TRUE(log.Contains("em_tutorial_stack"));
  // The first real game goes on from the stack step's board: bars and squares still fit on it.
  const Bitboard left = Bitboard::FromBlocksOnBoard(_engine->Board()->GetBlocksOnBoard());
  // Read as five bits per row, 0x1F is a bar along one row, 0x108421 (bits 0, 5, 10, 15, 20) a bar
  // across five rows, 0x63 (bits 0, 1, 5, 6) a 2 by 2 square, and the last, 0x3FF, two full rows
  // of five.
  for (uint32_t shape : {0x1Fu, 0x108421u, 0x63u, 0x1Fu | 0x1Fu << 5}) {
    EXPECT_TRUE(left.CanPlace(GameMoveLog::MaskOf(shape))) << std::hex << shape;
  }

  const std::vector<std::pair<ET, int>> expected = {
      {ET::TutorialStart, 0}, {ET::TutorialEnd, 0}, {ET::TutorialStart, 1}, {ET::TutorialEnd, 1},
      {ET::TutorialStart, 2}, {ET::TutorialEnd, 2}, {ET::TutorialStart, 3}, {ET::TutorialEnd, 3},
      {ET::AllTutorialFinished, -1}};
  EXPECT_EQ(_tutorialEvents, expected);
}

TEST_F(ClassicTutorialTest, TheShownTextFollowsAChangeOfLanguage) {
  Play(1);
  const std::string english = Shown();
  ASSERT_TRUE(LocalizationManager::SelectLocale("de"));
  Step();
  // Without this check the next one could pass with the text still in English, if the language had
  // never changed for popup and lookup alike.
  EXPECT_NE(Shown(), english);
  EXPECT_EQ(Shown(), Localized("Tutorial.HINT_VERTICAL"));
  LocalizationManager::SelectLocale("en");
}

// Plays three steps in turn on one fixture. Index 2, for instance, must show 21 blocks and shape
// 11 in the middle slot, with the slots beside it empty. The step before is still open when the
// next Play begins, so the counts also show that its board and panel are replaced.
TEST_F(ClassicTutorialTest, ResumesAtTheStoredStepWithItsOwnBoardAndPanel) {
  struct Case {
    int index;
    int blocks;
    int pieceShape;
    const char* hint;
  };
  const Case cases[] = {{1, 6, 8, "Tutorial.HINT_VERTICAL"}, {2, 21, 11, "Tutorial.HINT_COMBO"},
                        {3, 9, 11, "Tutorial.HINT_STACK"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    _tutorialEvents.clear();
    Play(c.index);
    EXPECT_EQ(_tutorialEvents, (std::vector<std::pair<ET, int>>{{ET::TutorialStart, c.index}}));
    EXPECT_EQ(BoardBlocks(), c.blocks);
    ASSERT_NE(_engine->PanelPiece(1), nullptr);
    EXPECT_EQ(_engine->PanelPiece(1)->PieceID(), c.pieceShape);
    EXPECT_EQ(_engine->PanelPiece(0), nullptr);
    EXPECT_EQ(_engine->PanelPiece(2), nullptr);
    EXPECT_EQ(Shown(), Localized(c.hint));
    // The stored game record is left alone by the step's board.
    EXPECT_EQ(_game.BlocksOnBoard[0], "");
  }
}

TEST_F(ClassicTutorialTest, StartingAgainWhileAStepEndsResumesThatStepOnce) {
  Play(0);
  ASSERT_EQ(Drag("panel:1", "tile:4,3"), "");
  Step(5);  // the row is clearing; the step has not moved on yet
  ASSERT_EQ(_statistics.TutorialIndex, 0);
  // The game is left and started again, as a screen switch and a return do.
  _tutorialEvents.clear();
  Play(0);
  EXPECT_EQ(BoardBlocks(), 6);
  // 180 frames give an ending left over from the first run time to fire. If it did, the index
  // would move to 1 or more events would follow the single start.
  Step(60 * 3);
  EXPECT_EQ(_statistics.TutorialIndex, 0);
  EXPECT_EQ(_tutorialEvents, (std::vector<std::pair<ET, int>>{{ET::TutorialStart, 0}}));
}

// Enabling the stack is not enough to make a stack move end a step; its HandEndPosType must be
// Stack as well. Step 2 must therefore still be running after 90 frames, with the piece parked.
TEST_F(ClassicTutorialTest, AStackMoveEndsOnlyTheStepWhoseHandPointsThere) {
  // The combo step with the stack switched on: parking the piece is an ordinary stack move.
  _tutorial->tutorialSOList[2].IsStackEnabled = true;
  Play(2);
  ASSERT_EQ(Drag("panel:1", "stack"), "");
  Step(90);
  EXPECT_EQ(_statistics.TutorialIndex, 2);
  EXPECT_EQ(_tutorialEvents, (std::vector<std::pair<ET, int>>{{ET::TutorialStart, 2}}));
  ASSERT_NE(_engine->StackPiece(), nullptr);
}

TEST_F(ClassicTutorialTest, AComboWithoutTheComboFlagShowsNoCelebration) {
  // The flag governs only the celebration: the same move still completes the step, as index 3
  // shows at the end.
  _tutorial->tutorialSOList[2].IsComboEnabled = false;
  Play(2);
  ASSERT_EQ(Drag("panel:1", "tile:2,4"), "");
  bool celebrated = false;
  for (int frame = 0; frame < 60 * 4 && _statistics.TutorialIndex == 2; ++frame) {
    Step();
    // A hit is remembered across frames, because an animation could start and finish before the
    // loop ends.
    celebrated = celebrated || TweenAnimationManager::Instance()->IsAnimationPlaying("Combo") ||
                 TweenAnimationManager::Instance()->IsAnimationPlaying("FlyingCurrency");
  }
  EXPECT_FALSE(celebrated);
  EXPECT_EQ(_statistics.TutorialIndex, 3);
  EXPECT_EQ(Balance(), 40);
}

// 4 is the first index past the steps 0 to 3, and 99 lies far beyond. Both end like a completed
// tutorial: -1 is stored, the generator fills the panel once and the stack is on, but no step
// start is sent.
TEST_F(ClassicTutorialTest, AnIndexPastTheListCountsAsFinished) {
  for (int index : {4, 99}) {
    SCOPED_TRACE(index);
    _tutorialEvents.clear();
    _refills = 0;
    Play(index);
    EXPECT_EQ(_statistics.TutorialIndex, -1);
    EXPECT_EQ(StoredIndex(), -1);
    EXPECT_EQ(_tutorialEvents, (std::vector<std::pair<ET, int>>{{ET::AllTutorialFinished, -1}}));
    EXPECT_EQ(_refills, 1);
    EXPECT_TRUE(_engine->GetConfig().EnableStack);
  }
}

TEST_F(ClassicTutorialTest, WithoutGameOrStatisticsNothingStarts) {
  StartEngine();
  _tutorial->PlayTutorial(nullptr, &_statistics);
  _tutorial->PlayTutorial(&_game, nullptr);
  // Set only for the third call, which has both pointers, so that the finished mark alone has to
  // stop it.
  _statistics.TutorialIndex = -1;
  _tutorial->PlayTutorial(&_game, &_statistics);
  Step();
  EXPECT_EQ(_refills, 0);
  EXPECT_TRUE(_tutorialEvents.empty());
  EXPECT_FALSE(_tutorial->IsRunning());
  EXPECT_FALSE(_popup->isShowing);
  EXPECT_EQ(_tutorial->GetTutorialSO(-1), nullptr);
  EXPECT_EQ(_tutorial->GetTutorialSO(4), nullptr);
  EXPECT_NE(_tutorial->GetTutorialSO(3), nullptr);
}

}  // namespace
