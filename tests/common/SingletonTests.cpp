/*
 * Checks which component Instance() answers as objects wake, are duplicated, are destroyed and
 * pass through scene changes. Registration happens on waking, and the first to wake keeps the
 * place until it is destroyed. A later SingletonComponent stays alive unregistered with a warning,
 * whereas a later PersistentSingleton has its node destroyed. Destruction finishes with the frame,
 * so the tests step before they look at its effects.
 */
#include "common/PersistentSingleton.h"
#include "common/SingletonComponent.h"

#include "runtime/Log.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Outside the anonymous namespace, so the logged type name reads as it would in the game.
class ScoreBoardManager : public SingletonComponent<ScoreBoardManager> {
 public:
  void Awake() override {
    // The base Awake does the registering, so an override has to call it.
    SingletonComponent::Awake();
    AwakeCount++;
  }
  int AwakeCount = 0;
};

class AssetKeeper : public PersistentSingleton<AssetKeeper> {};

namespace {

class SingletonTest : public RuntimeTest {};

TEST_F(SingletonTest, FirstInstanceRegistersWhenItWakes) {
  EXPECT_EQ(ScoreBoardManager::Instance(), nullptr);
  Node* node = Root().CreateChild("Managers");
  // Switched off before the component is added, as adding it to an active node would wake it at
  // once.
  node->SetActive(false);
  auto* manager = node->AddComponent<ScoreBoardManager>();
  EXPECT_EQ(ScoreBoardManager::Instance(), nullptr) << "an inactive object has not woken yet";
  node->SetActive(true);
  EXPECT_EQ(ScoreBoardManager::Instance(), manager);
  EXPECT_EQ(manager->AwakeCount, 1);
  EXPECT_TRUE(manager->IsRegisteredInstance());
}

TEST_F(SingletonTest, ALaterInstanceWarnsAndDoesNotReplaceTheFirst) {
  auto* first = Root().CreateChild("A")->AddComponent<ScoreBoardManager>();
  LogCapture log;
  auto* second = Root().CreateChild("B")->AddComponent<ScoreBoardManager>();
  EXPECT_EQ(ScoreBoardManager::Instance(), first);
  EXPECT_FALSE(second->IsRegisteredInstance());
  // Checks the number of lines first, since the next ones index into the log.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].Level, LogLevel::Warning);
  EXPECT_EQ(log.Lines()[0].Message, "[SingletonComponent] Instance already set for type ScoreBoardManager");

  // Destroying the second leaves the first registered; destroying the first clears it.
  Node::Destroy(&second->GetNode());
  // The destroyed node is gone after this step, and unregistering must touch the place only if the
  // destroyed component holds it.
  Step();
  EXPECT_EQ(ScoreBoardManager::Instance(), first);
  Node::Destroy(&first->GetNode());
  Step();
  EXPECT_EQ(ScoreBoardManager::Instance(), nullptr);
  // A new one can take the place.
  auto* third = Root().CreateChild("C")->AddComponent<ScoreBoardManager>();
  EXPECT_EQ(ScoreBoardManager::Instance(), third);
}

TEST_F(SingletonTest, SceneChangeUnregistersASceneSingleton) {
  SceneManager::Register("One", [](Node& root) { root.CreateChild("M")->AddComponent<ScoreBoardManager>(); });
  SceneManager::Register("Two", [](Node&) {});
  SceneManager::LoadSceneNow("One");
  ASSERT_NE(ScoreBoardManager::Instance(), nullptr);
  SceneManager::LoadSceneNow("Two");
  EXPECT_EQ(ScoreBoardManager::Instance(), nullptr);
}

TEST_F(SingletonTest, PersistentSingletonSurvivesScenesAndASecondDestroysItself) {
  SceneManager::Register("Loading", [](Node& root) {
    // The keeper sits one level below the top object, to show that the move takes its ancestor
    // along and not just its own node.
    Node* holder = root.CreateChild("Remote");
    holder->CreateChild("Keeper")->AddComponent<AssetKeeper>();
  });
  SceneManager::Register("Play", [](Node& root) { root.CreateChild("Keeper2")->AddComponent<AssetKeeper>(); });
  SceneManager::LoadSceneNow("Loading");
  AssetKeeper* first = AssetKeeper::Instance();
  ASSERT_NE(first, nullptr);
  // A NodeRef can be asked whether its node still lives, which a plain pointer cannot once the
  // node is freed.
  NodeRef firstNode(&first->GetNode());
  // The whole top-level object moved out of the scene.
  EXPECT_EQ(first->GetNode().Parent()->Parent(), &SceneManager::PersistentRoot());

  SceneManager::LoadScene("Play");
  // The new scene is expected after a step, while LoadSceneNow above needs none. The second keeper
  // wakes as Play is built and finds the place taken.
  Step();
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Play");
  EXPECT_EQ(AssetKeeper::Instance(), first);
  EXPECT_TRUE(firstNode.IsAlive());
  ASSERT_EQ(SceneManager::ActiveRoot().ChildCount(), 1u) << "the second's node goes at the end of the frame";
  Node* second = SceneManager::ActiveRoot().GetChild(0);
  // The node is marked destroyed but its memory is still there, so the pointer can be read now.
  // The NodeRef is taken before the next step frees it.
  EXPECT_TRUE(second->IsDestroyed());
  NodeRef secondNode(second);
  Step();
  EXPECT_FALSE(secondNode.IsAlive());
  EXPECT_EQ(AssetKeeper::Instance(), first);
}

}  // namespace
