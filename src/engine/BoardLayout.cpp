#include "engine/BoardLayout.h"

#include "engine/BlockColors.h"
#include "engine/BlockInstanceManager.h"
#include "engine/BoardInstance.h"
#include "engine/PieceInstanceManager.h"
#include "engine/PlayEngine.h"
#include "runtime/Camera.h"
#include "runtime/Node.h"
#include "runtime/PictureGenerator.h"
#include "runtime/PictureLibrary.h"
#include "runtime/Screen.h"
#include "runtime/Sprite.h"
#include "ui/screens/CameraSize.h"
#include "ui/sounds/GameSetting.h"

#include <algorithm>
#include <string>

namespace {
// The board stays where it always was; the rest of the column is placed around it.
constexpr float BoardY = 2.2f;
// The least each band may have: the score, the gap above the panel, the room under it.
constexpr float ScoreMin = 2.2f;
constexpr float GapMin = 0.7f;
// The room under the panel holds at least a standard banner on a 4:3 tablet.
constexpr float BottomMin = 1.45f;
// How spare height is shared out on tall screens.
constexpr float ScoreShare = 0.4f;
constexpr float GapShare = 0.3f;
constexpr float BottomShare = 0.3f;
constexpr float ContainerScale = 0.01f;  // local units are a hundredth of world units
// The generated "panel" picture's corner radius in pixels (a quarter of its 96 pixels).
constexpr float PanelCornerPixels = 24.0f;

Sprite* FramedSprite(Node* node, Vector2 size, float cornerRadius, Color tint, int order) {
  auto* sprite = node->AddComponent<Sprite>("panel");
  sprite->SetSize(size);
  sprite->SetSliced(true, cornerRadius / PanelCornerPixels);
  sprite->SetColor(tint);
  sprite->SetSortingOrder(order);
  return sprite;
}

Node* Slot(Node* parent, const std::string& name, Vector3 position, Color tint) {
  Node* node = parent->CreateChild(name);
  node->SetPosition(position);
  FramedSprite(node, {BoardLayout::SlotSize, BoardLayout::SlotSize}, 0.3f, tint, -5);
  return node;
}
}  // namespace

float BoardLayout::MinimumHeight() { return ScoreMin + FrameSize + GapMin + SlotSize + BottomMin; }

BoardLayout::Column BoardLayout::ColumnFor(float heightOverWidth) {
  const float height = std::max(FitWidth * heightOverWidth, MinimumHeight());
  const float spare = height - MinimumHeight();
  Column column;
  column.BoardY = BoardY;
  column.ScoreHeight = ScoreMin + spare * ScoreShare;
  column.ViewTop = BoardY + FrameSize / 2 + column.ScoreHeight;
  column.ScoreY = column.ViewTop - column.ScoreHeight / 2;
  column.PanelY = BoardY - FrameSize / 2 - (GapMin + spare * GapShare) - SlotSize / 2;
  column.BottomHeight = BottomMin + spare * BottomShare;
  column.ViewBottom = column.PanelY - SlotSize / 2 - column.BottomHeight;
  return column;
}

float BoardLayout::ScreenFractionOf(float worldY) const {
  const float height = Place.ViewTop - Place.ViewBottom;
  return height > 0 ? (worldY - Place.ViewBottom) / height : 0.5f;
}

BoardLayout BoardLayout::Build(Node& root) {
  BoardLayout layout;
  if (!BlockInstanceManager::Instance() || !PieceInstanceManager::Instance()) {
    Node* managers = root.CreateChild("Managers");
    if (!BlockInstanceManager::Instance()) managers->AddComponent<BlockInstanceManager>()->Initialize();
    if (!PieceInstanceManager::Instance()) managers->AddComponent<PieceInstanceManager>();
  }
  PictureLibrary::AddGenerated();
  const float width = static_cast<float>(std::max(Screen::Width(), 1));
  const float height = static_cast<float>(std::max(Screen::Height(), 1));
  layout.Place = ColumnFor(height / width);
  const Column& place = layout.Place;

  Node* cameraNode = root.CreateChild("Main Camera");
  cameraNode->SetPosition({0, (place.ViewTop + place.ViewBottom) / 2, 0});
  auto* camera = cameraNode->AddComponent<Camera>();
  camera->SetBackgroundColor(PictureGenerator::Background());
  // The fit shows the frame's width with its margins and the whole column on every shape.
  auto* fit = cameraNode->AddComponent<CameraSize>();
  fit->fitWidth = FitWidth;
  fit->fitHeight = MinimumHeight();
  fit->Initialize();

  // The frame: a thin lighter rim around a dark well, both sliced so the corners keep their
  // small radius and the padding stays even at any size.
  const Vector3 boardCentre{0, place.BoardY, 0};
  layout.Frame = root.CreateChild("BoardFrame");
  layout.Frame->SetPosition(boardCentre);
  FramedSprite(layout.Frame, {FrameSize, FrameSize}, FrameCornerRadius, Color::Hex(0x141A30), -10);
  Node* rim = layout.Frame->CreateChild("Rim");
  FramedSprite(rim, {FrameSize + 0.12f, FrameSize + 0.12f}, FrameCornerRadius + 0.06f, Color::Hex(0x323C66), -11);

  BoardInstance* board = BoardInstance::CreateBoard(&root);
  board->GetNode().SetPosition(boardCentre);
  layout.Board = &board->GetNode();

  const bool leftHanded = GameSetting::LeftHanded();
  const float slotXs[3] = {SlotX(0, leftHanded), SlotX(1, leftHanded), SlotX(2, leftHanded)};
  const float stackX = SlotX(3, leftHanded);
  for (int i = 0; i < 3; ++i) {
    Slot(&root, "PanelSlot" + std::to_string(i), {slotXs[i], place.PanelY, 0}, Color::Hex(0x222B4A));
    Node* container = root.CreateChild("PieceContainer" + std::to_string(i));
    container->SetPosition({slotXs[i], place.PanelY - 0.21f, 0});
    container->SetLocalScale({ContainerScale, ContainerScale, ContainerScale});
    layout.PieceContainerList.push_back(container);
  }
  layout.StackRender = Slot(&root, "StackRender", {stackX, place.PanelY, 0}, Color::Hex(0x3A2F5C));
  // A faint inner frame marks the stack as a place to put a piece, not a piece to take.
  Node* stackMark = layout.StackRender->CreateChild("Mark");
  FramedSprite(stackMark, {SlotSize - 0.4f, SlotSize - 0.4f}, 0.22f, Color::Hex(0x2A2147), -4);
  layout.StackContainer = root.CreateChild("StackContainer");
  layout.StackContainer->SetLayer(PlayEngine::StackLayer);
  layout.StackContainer->SetPosition({stackX, place.PanelY, 0});
  layout.StackContainer->SetLocalScale({ContainerScale, ContainerScale, ContainerScale});

  Node* engineNode = root.CreateChild("PlayEngine");
  layout.Engine = engineNode->AddComponent<PlayEngine>();
  layout.Engine->StackHitHalfSize = {SlotSize / 2, SlotSize / 2};
  layout.Engine->SetLiftOffset(GameSetting::LiftOffset());
  BlockColors::SetPatterns(GameSetting::PatternMarks());
  return layout;
}

float BoardLayout::SlotX(int slot, bool leftHanded) {
  const float x = (static_cast<float>(std::clamp(slot, 0, 3)) - 1.5f) * SlotSpacing;
  return leftHanded ? -x : x;
}

void BoardLayout::MirrorSlots(Node& root, bool leftHanded) {
  auto moveX = [&root](const std::string& name, float x) {
    if (Node* node = root.Find(name)) {
      Vector3 at = node->LocalPosition();
      node->SetLocalPosition({x, at.y, at.z});
    }
  };
  for (int i = 0; i < 3; ++i) {
    moveX("PanelSlot" + std::to_string(i), SlotX(i, leftHanded));
    moveX("PieceContainer" + std::to_string(i), SlotX(i, leftHanded));
  }
  moveX("StackRender", SlotX(3, leftHanded));
  moveX("StackContainer", SlotX(3, leftHanded));
}

void BoardLayout::ApplySettings(Node& root) {
  MirrorSlots(root, GameSetting::LeftHanded());
  if (PlayEngine* engine = PlayEngine::Instance()) engine->SetLiftOffset(GameSetting::LiftOffset());
  BlockColors::SetPatterns(GameSetting::PatternMarks(), &root);
}
