#include "BoardTest.h"

#include "engine/PlayEnginePiece.h"
#include "engine/SingleBlockDestroy.h"
#include "runtime/Sprite.h"
#include "runtime/Time.h"
#include "runtime/TweenManager.h"
#include "support/MotionTrace.h"
#include "ui/animations/QuietMotion.h"
#include "ui/sounds/GameSetting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class EngineAnimationTest : public BoardTest {
 protected:
  void TearDown() override {
    Time::SetPaused(false);
    Time::SetTimeScale(1);
    BoardTest::TearDown();
  }

  // One of the engine's animations: how to start it, whether it has played to its end, how long
  // that takes at normal speed, and how to destroy the node it animates (a board is rebuilt after).
  struct Animation {
    std::string Name;
    std::function<void()> Start;
    std::function<bool()> IsDone;
    float Seconds = 0;
    std::function<void()> DestroyOwner;
  };

  std::vector<Animation> Animations() {
    std::vector<Animation> list;
    // The lifted piece going home: scale 100 to 40 and back to its slot in 0.1 s.
    auto piece = std::make_shared<PlayEnginePiece*>(nullptr);
    list.push_back({"piece return",
                    [this, piece] {
                      PieceInstance* instance = _pieces->CreateWithPieceShapeID(2, _holder);
                      *piece = instance->GetNode().AddComponent<PlayEnginePiece>();
                      (*piece)->Attach(instance);
                      (*piece)->SetRestingPosition({0, 21, 0});
                      instance->GetNode().SetLocalScale({100, 100, 100});
                      instance->GetNode().SetLocalPosition({300, -200, 0});
                      (*piece)->AnimateTo(40, true);
                    },
                    [piece] {
                      Node& node = (*piece)->GetNode();
                      return node.LocalScale() == Vector3(40, 40, 40) && node.LocalPosition() == Vector3(0, 21, 0);
                    },
                    PlayEnginePiece::ScaleSeconds, [piece] { Node::Destroy(&(*piece)->GetNode()); }});
    // A stone's shake: its picture swings and comes back to rest after the clip's 0.35 s.
    auto stone = std::make_shared<BlockInstance*>(nullptr);
    auto swung = std::make_shared<bool>(false);
    list.push_back({"block shake",
                    [this, stone, swung] {
                      _board->GenerateBlocksOnBoard(BoardWith({23}, "N"));
                      *stone = _board->GetTile(2, 3)->GetTopBlock();
                      *swung = false;
                      (*stone)->Shake();
                    },
                    [stone, swung] {
                      float x = (*stone)->MainSprite()->LocalPosition().x;
                      if (x != 0) *swung = true;
                      return *swung && x == 0;
                    },
                    BlockShakeClip().Duration, [this] { _board->RemoveAllBlocksOnBoard(); }});
    // The fail sweep over 30 blocks: the callback 30 x 0.02 s after it began.
    auto swept = std::make_shared<bool>(false);
    list.push_back({"fail sweep",
                    [this, swept] {
                      std::vector<int> filled;
                      for (int k = 0; k < 30; ++k) filled.push_back(3 * k);
                      _board->GenerateBlocksOnBoard(BoardWithIndexes(filled));
                      *swept = false;
                      _board->FailAllBlocksOnBoard(true, [swept] { *swept = true; });
                    },
                    [swept] { return *swept; }, 30 * 0.02f, [this] { DestroyBoard(); }});
    // The revive wave: every block back and every glow gone once the outer ring has shrunk
    // (0.68 s wait, 0.35 s up, 0.25 s down).
    auto revived = std::make_shared<bool>(false);
    list.push_back({"revive wave",
                    [this, revived] {
                      _board->GenerateBlocksOnBoard(BoardWith({0, 11, 22, 33, 44, 55, 99}));
                      for (BoardTile* tile : _board->Tiles()) {
                        if (tile->HasBlocks()) tile->GetTopBlock()->SetStatusFail();
                      }
                      *revived = false;
                      _board->FailAllBlocksOnBoard(false, [revived] { *revived = true; });
                    },
                    [this, revived] {
                      if (!*revived) return false;
                      for (BoardTile* tile : _board->Tiles()) {
                        if (tile->GetNode().FindChild("ReviveEffect")) return false;
                        if (tile->HasBlocks() && tile->GetTopBlock()->Look() != BlockLook::Normal) return false;
                      }
                      return true;
                    },
                    0.68f + 0.35f + 0.25f, [this] { DestroyBoard(); }});
    return list;
  }

  void DestroyBoard() {
    Node::Destroy(&_board->GetNode());
    _board = nullptr;
  }

  // Frames of 1/60 s until the animation is done, at most `limit`.
  int FramesUntilDone(const Animation& animation, int limit) {
    for (int frame = 1; frame <= limit; ++frame) {
      Step();
      if (animation.IsDone()) return frame;
    }
    return -1;
  }
};

// Every engine animation stands still while the game is paused and plays at the game's time
// scale: at double speed it ends after half its time, give or take a frame.
TEST_F(EngineAnimationTest, AllFollowPauseAndTimeScale) {
  for (const Animation& animation : Animations()) {
    SCOPED_TRACE(animation.Name);
    Time::SetPaused(true);
    animation.Start();
    EXPECT_EQ(FramesUntilDone(animation, 200), -1);
    Time::SetPaused(false);
    Time::SetTimeScale(2);
    const int expected = static_cast<int>(std::ceil(animation.Seconds / 2 * 60 - 1e-3f));
    int frames = FramesUntilDone(animation, 200);
    EXPECT_NEAR(frames, expected, 1);
    Time::SetTimeScale(1);
    Step(5);
    _board->RemoveAllBlocksOnBoard();
    EXPECT_EQ(TweenManager::ActiveCount(), 0u);
  }
}

// Destroying the animated node half-way ends the animation quietly: nothing runs afterwards, no
// tween is left behind, and a board's callbacks never come.
TEST_F(EngineAnimationTest, AllDieWithTheirNode) {
  for (const Animation& animation : Animations()) {
    SCOPED_TRACE(animation.Name);
    animation.Start();
    Step(static_cast<int>(animation.Seconds * 60 / 2));
    ASSERT_FALSE(animation.IsDone());
    animation.DestroyOwner();
    Step(3);
    EXPECT_EQ(TweenManager::ActiveCount(), 0u);
    if (!_board) _board = MakeBoard();
  }
}

// A board switched off mid-wave stops its sweep and wave and takes its glows away; a block
// switched off mid-shake is at rest.
TEST_F(EngineAnimationTest, SwitchingOffStopsTheBoardAndBlockAnimations) {
  bool swept = false;
  bool revived = false;
  std::vector<int> filled;
  for (int k = 0; k < 40; ++k) filled.push_back(2 * k);
  _board->GenerateBlocksOnBoard(BoardWithIndexes(filled));  // a sweep of 0.8 s
  _board->FailAllBlocksOnBoard(true, [&] { swept = true; });
  _board->FailAllBlocksOnBoard(false, [&] { revived = true; });
  Step(30);
  _board->GetNode().SetActive(false);
  Step(120);
  EXPECT_FALSE(swept);
  EXPECT_FALSE(revived);
  EXPECT_EQ(TweenManager::ActiveCount(), 0u);
  _board->GetNode().SetActive(true);
  for (BoardTile* tile : _board->Tiles()) EXPECT_EQ(tile->GetNode().FindChild("ReviveEffect"), nullptr);

  _board->GenerateBlocksOnBoard(BoardWith({23}, "N"));
  BlockInstance* stone = _board->GetTile(2, 3)->GetTopBlock();
  stone->Shake();
  Step(4);
  ASSERT_NE(stone->MainSprite()->LocalPosition().x, 0);
  stone->GetNode().SetActive(false);
  Step(30);
  EXPECT_EQ(stone->MainSprite()->LocalPosition(), Vector3(0, 0, 0));
  EXPECT_EQ(TweenManager::ActiveCount(), 0u);
}

// With reduced motion a stone that is hit keeps still: no swing at all, and no tween left running.
TEST_F(EngineAnimationTest, ReducedMotionKeepsAShakenBlockStill) {
  ASSERT_TRUE(GameSetting::SetReducedMotion(true));
  _board->GenerateBlocksOnBoard(BoardWith({23}, "N"));
  BlockInstance* stone = _board->GetTile(2, 3)->GetTopBlock();
  stone->Shake();
  bool swung = false;
  for (int i = 0; i < 30; ++i) {
    Step();
    swung = swung || stone->MainSprite()->LocalPosition().x != 0;
  }
  GameSetting::Reset();  // the loaded copy outlives the test
  EXPECT_FALSE(swung);
  EXPECT_EQ(TweenManager::ActiveCount(), 0u);
}

}  // namespace

namespace {
// The fail cover over a board block (reduced motion), or null.
Sprite* CoverOf(BlockInstance* block) {
  Node* cover = block->MainSprite()->FindChild(BlockInstance::FailCoverName);
  return cover != nullptr ? cover->GetComponent<Sprite>() : nullptr;
}
}  // namespace

// With reduced motion the fail sweep and the revive wave are one crossfade of the whole board:
// no tile moves or grows, nothing brightens faster than a fade, each cover fades in once and out
// once, and a block only changes its look while its cover hides the change. The callbacks come
// at the end of each fade; the sweep's order and glows are gone.
TEST_F(EngineAnimationTest, ReducedMotionCrossfadesTheFailSweepAndTheReviveWave) {
  ASSERT_TRUE(GameSetting::SetReducedMotion(true));
  std::vector<int> filled;
  for (int k = 0; k < 30; ++k) filled.push_back(3 * k);
  _board->GenerateBlocksOnBoard(BoardWithIndexes(filled));
  std::vector<BlockInstance*> blocks;
  for (BoardTile* tile : _board->Tiles()) {
    if (tile->HasBlocks()) blocks.push_back(tile->GetTopBlock());
  }
  ASSERT_EQ(blocks.size(), 30u);
  MotionTrace trace(&_board->GetNode());
  trace.Sample(0);
  bool failed = false;
  _board->FailAllBlocksOnBoard(true, [&failed] { failed = true; });
  int frames = 0;
  auto hiddenChange = [&blocks] {
    for (BlockInstance* block : blocks) {
      Sprite* cover = CoverOf(block);
      const bool showsFail = block->Look() == BlockLook::Fail;
      // The fail look shows only under a full cover; a partial cover lies over the own look.
      if (showsFail && (cover == nullptr || cover->Alpha() < 0.999f)) return false;
    }
    return true;
  };
  while (!failed && frames < 120) {
    Step();
    trace.Sample(1.0 / 60);
    ++frames;
    ASSERT_TRUE(hiddenChange()) << "frame " << frames;
  }
  EXPECT_NEAR(frames, QuietMotion::FadeInSeconds * 60, 1);
  for (BlockInstance* block : blocks) {
    EXPECT_EQ(block->Look(), BlockLook::Fail);
    ASSERT_NE(CoverOf(block), nullptr);
    EXPECT_FLOAT_EQ(CoverOf(block)->Alpha(), 1);
  }

  bool revived = false;
  _board->FailAllBlocksOnBoard(false, [&revived] { revived = true; });
  for (BlockInstance* block : blocks) EXPECT_EQ(block->Look(), BlockLook::Normal);
  frames = 0;
  while (!revived && frames < 120) {
    Step();
    trace.Sample(1.0 / 60);
    ++frames;
  }
  EXPECT_NEAR(frames, QuietMotion::FadeOutSeconds * 60, 1);
  Step(2);
  trace.Sample(2.0 / 60);
  EXPECT_FALSE(trace.HasMoved());
  EXPECT_LE(trace.MaxAlphaRate(), QuietMotion::MaxAlphaPerSecond * 1.05f);
  EXPECT_EQ(trace.MaxReversals(), 1);
  for (BlockInstance* block : blocks) {
    EXPECT_EQ(block->MainSprite()->ChildCount(), 0u) << "a cover was left behind";
  }
  for (BoardTile* tile : _board->Tiles()) EXPECT_EQ(tile->GetNode().FindChild("ReviveEffect"), nullptr);
  EXPECT_EQ(TweenManager::ActiveCount(), 0u);
  GameSetting::Reset();
}

// A block that leaves the fail look some other way (a new game, a recovered board) drops its
// cover, and a board switched off mid-fade takes the covers away.
TEST_F(EngineAnimationTest, ReducedMotionCoversGoWithTheFailLook) {
  ASSERT_TRUE(GameSetting::SetReducedMotion(true));
  _board->GenerateBlocksOnBoard(BoardWith({0, 11, 22}));
  _board->FailAllBlocksOnBoard(true, nullptr);
  Step(30);
  BlockInstance* block = _board->GetTile(0, 0)->GetTopBlock();
  ASSERT_NE(CoverOf(block), nullptr);
  _board->RecoverAllBlocksOnBoard();
  Step();
  EXPECT_EQ(CoverOf(block), nullptr);

  // Brought back while still fading to grey: it ends in its own look, with no cover left.
  bool failed = false;
  bool revived = false;
  _board->FailAllBlocksOnBoard(true, [&failed] { failed = true; });
  Step(5);
  _board->FailAllBlocksOnBoard(false, [&revived] { revived = true; });
  Step(40);
  EXPECT_TRUE(failed);
  EXPECT_TRUE(revived);
  EXPECT_EQ(block->Look(), BlockLook::Normal);
  EXPECT_EQ(block->MainSprite()->ChildCount(), 0u);

  _board->FailAllBlocksOnBoard(true, nullptr);
  Step(5);
  ASSERT_NE(CoverOf(block), nullptr);
  _board->GetNode().SetActive(false);
  Step(30);
  _board->GetNode().SetActive(true);
  for (BoardTile* tile : _board->Tiles()) {
    if (tile->HasBlocks()) {
      EXPECT_EQ(CoverOf(tile->GetTopBlock()), nullptr);
    }
  }
  EXPECT_EQ(TweenManager::ActiveCount(), 0u);
  GameSetting::Reset();
}

// With reduced motion a cleared block's effect is a soft glow in place: it rises over a third of
// its time and fades over the rest, no star leaves, nothing turns; the full form still flashes.
TEST_F(EngineAnimationTest, ReducedMotionLineClearGlowsWithoutAFlash) {
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced);
    ASSERT_TRUE(GameSetting::SetReducedMotion(reduced));
    SingleBlockDestroy* effect = SingleBlockDestroy::CreateEffect(&Root());
    effect->GetNode().SetActive(true);
    MotionTrace trace(&effect->GetNode());
    trace.Sample(0);
    Sequence sequence = effect->GetSingleBlockDestroySubSequence();
    int frames = 0;
    while (sequence.IsActive() && frames < 120) {
      Step();
      trace.Sample(1.0 / 60);
      ++frames;
    }
    EXPECT_NEAR(frames, effect->Duration() * 60, 1);
    if (reduced) {
      EXPECT_FALSE(trace.HasMoved());
      EXPECT_LE(trace.MaxAlphaRate(), QuietMotion::MaxAlphaPerSecond);
      EXPECT_EQ(trace.MaxReversals(), 1);
      EXPECT_NEAR(trace.PeakAlpha(), SingleBlockDestroy::QuietGlowAlpha, 0.02f);
    } else {
      EXPECT_TRUE(trace.HasMoved());
      EXPECT_GT(trace.MaxAlphaRate(), QuietMotion::MaxAlphaPerSecond * 4);
    }
    Node::Destroy(&effect->GetNode());
    Step();
  }
  GameSetting::Reset();
}
