/*
 * Builds a demonstration scene entirely in code: Build makes the pictures ready, starts the tween
 * manager when an App runs, then fills a world half and a canvas half under the given root. The
 * two halves are laid out with fixed numbers and agree only through the scale of 64 canvas units
 * per world unit, which a small component on the camera keeps up each frame. A second component
 * moves the fill controls from game time. Both components are also updated once by hand while
 * building, so the scene is right before its first frame. Without an App the same nodes are built,
 * but nothing is tweened.
 */
#include "samples/SampleScene.h"

#include "runtime/App.h"
#include "runtime/Button.h"
#include "runtime/Camera.h"
#include "runtime/Canvas.h"
#include "runtime/CanvasGroup.h"
#include "runtime/ClipMask.h"
#include "runtime/Ease.h"
#include "runtime/HorizontalLayout.h"
#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/PictureGenerator.h"
#include "runtime/PictureLibrary.h"
#include "runtime/RectTransform.h"
#include "runtime/SceneManager.h"
#include "runtime/Sprite.h"
#include "runtime/Text.h"
#include "runtime/Time.h"
#include "runtime/Tween.h"
#include "runtime/TweenManager.h"
#include "ui/theme/UITheme.h"

#include <cmath>
#include <string>
#include <vector>

namespace {
// Drives the fill bars from game time, so a screenshot after N frames always looks the same.
class FillAnimator : public Component {
 public:
  // The targets belong to their own nodes and are only pointed to here. BuildCanvas sets them
  // after adding the component, and each may stay null, in which case Update skips it.
  Image* Bar = nullptr;
  Image* Ring = nullptr;
  Text* Percent = nullptr;
  void Update() override {
    // One sweep takes 4 seconds and starts at 0.62, so a picture of the first frame shows partly
    // filled controls. After 1 second the value is 0.25 + 0.62 = 0.87; after 1.52 seconds it
    // reaches 1 and wraps to 0.
    float t = static_cast<float>(std::fmod(Time::GameTime() / 4.0 + 0.62, 1.0));
    if (Bar != nullptr) Bar->SetFillAmount(t);
    if (Ring != nullptr) Ring->SetFillAmount(t);
    if (Percent != nullptr) Percent->SetText(std::to_string(static_cast<int>(t * 100)) + "%");
  }
};

// Keeps one world unit at 64 canvas units with the world's top at the canvas's top, so the
// world rows stay lined up with the top-anchored labels on any screen shape.
class CameraToCanvas : public Component {
 public:
  void Update() override {
    Camera* camera = GetComponent<Camera>();
    if (camera == nullptr) return;
    // The orthographic size is half the visible height, so dividing by 2 x 64 = 128 gives the
    // scale. A canvas 1280 high gives 10, one 1600 high gives 12.5.
    float halfHeight = Canvas::Size().y / 128.0f;
    camera->SetOrthographicSize(halfHeight);
    // The camera sits half a view below y = 10, so the top edge stays at y = 10 however high the
    // canvas is. With a half height of 12.5 the camera moves to y = -2.5 and the extra space opens
    // at the bottom.
    GetNode().SetLocalPosition({0, 10 - halfHeight, -10});
  }
};

const Color ink = Color::Hex(0xF4F6FB);
const Color muted = Color::Hex(0xA9B2CC);
const Color panelColor = Color::Hex(0x2A3354);

// The position is local to the parent, so blocks under a moved or turned node follow it. The order
// decides what covers what: board tiles use 0, blocks and previews 1, and the held piece 5.
Sprite* Block(Node* parent, const std::string& name, const std::string& picture, Vector3 position, float size, int order) {
  Node* node = parent->CreateChild(name);
  node->SetLocalPosition(position);
  node->SetLocalScale({size, size, 1});
  Sprite* sprite = node->AddComponent<Sprite>(picture);
  sprite->SetSortingOrder(order);
  return sprite;
}

// World rows are placed by hand from the top edge at y = 10 downwards, and the canvas labels count
// on these heights. Moving a row here means moving its labels in BuildCanvas by 64 units for each
// world unit.
void BuildWorld(Node& root) {
  Node* cameraNode = root.CreateChild("Main Camera");
  Camera* camera = cameraNode->AddComponent<Camera>();
  camera->SetOrthographicSize(10);
  camera->SetBackgroundColor(PictureGenerator::Background());
  // The Camera has to be on the node before this call, because Update looks it up and returns
  // without it. Running it now puts the view in step with the canvas before the first frame.
  cameraNode->AddComponent<CameraToCanvas>()->Update();

  Node* world = root.CreateChild("World");
  // The palette: one large probe block, then the other colours.
  const auto& palette = PictureGenerator::Palette();
  Block(world, "Block_red", SampleScene::ProbeBlockPicture(), SampleScene::ProbeBlockPosition(), 1.5f, 1);
  // Entry 0 is skipped because the probe block stands at the head of the row. The others follow
  // 0.98 apart, so entry 1 is at x = -2.05 and entry 2 at -1.07. Each name must have a matching
  // generated "block_" picture.
  for (size_t i = 1; i < palette.size(); ++i) {
    Block(world, "Block_" + palette[i].Name, "block_" + palette[i].Name,
          {-2.05f + static_cast<float>(i - 1) * 0.98f, 7.0f, 0}, 0.92f, 1);
  }

  // The looks a block can switch between.
  const char* looks[] = {"normal", "highlight", "disabled", "fail", "shadow"};
  for (int i = 0; i < 5; ++i) {
    // Every sprite gets the full set of look pictures and then switches to its own look, so the
    // row exercises the switching itself and not just five different pictures.
    Sprite* sprite = Block(world, std::string("Look_") + looks[i], "block_blue", {-3.2f + i * 1.6f, 5.5f, 0}, 0.95f, 1);
    sprite->SetLookPicture("normal", "block_blue");
    sprite->SetLookPicture("highlight", "block_blue_highlight");
    sprite->SetLookPicture("disabled", "block_disabled");
    sprite->SetLookPicture("fail", "block_fail");
    sprite->SetLookPicture("shadow", "block_shadow");
    sprite->SetLook(looks[i]);
  }

  // A strip of board with a placed piece and a landing preview.
  Node* board = world->CreateChild("Board");
  // Eight tiles one unit wide, centred on x = 0: columns run from -3.5 to 3.5, and the rows lie at
  // y = 3.6 and 2.6. The pieces and the preview below repeat these offsets, so they must change
  // together.
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 8; ++col) {
      Block(board, "Tile", "tile", {-3.5f + col, 3.6f - row * 1.0f, 0}, 1.0f, 0);
    }
  }
  // Each pair is column, then row, counted from the top left; {2, 1} lands at x = -1.5, y = 2.6.
  // The colour list runs parallel to this one, so both need the same length as the loop's count.
  const int placed[][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {6, 1}, {7, 1}, {7, 0}};
  const char* placedColors[] = {"orange", "orange", "orange", "orange", "teal", "teal", "teal"};
  for (int i = 0; i < 7; ++i) {
    Block(board, "Placed", std::string("block_") + placedColors[i],
          {-3.5f + placed[i][0], 3.6f - placed[i][1] * 1.0f, 0}, 1.0f, 1);
  }
  // The preview fills columns 3 to 5 of the lower row, exactly the gap between the placed blocks
  // in columns 2 and 6. It shares no cell with them, so using the same sorting order causes no
  // overlap.
  for (int col : {3, 4, 5}) Block(board, "Preview", "block_shadow", {-3.5f + col, 2.6f, 0}, 1.0f, 1);
  // The held piece floats above the board, drawn over everything in the world.
  Node* held = world->CreateChild("HeldPiece");
  held->SetLocalPosition({0.9f, 3.85f, 0});
  // Cell offsets are scaled by the same 0.8 as the blocks, so neighbours stay one block width
  // apart. Changing one factor alone would open gaps or make them overlap.
  for (auto cell : {Vector3{-1, 0, 0}, Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{0, 1, 0}}) {
    Block(held, "HeldBlock", "block_purple", cell * 0.8f, 0.8f, 5);
  }
  // Turning the parent tilts the piece as a whole; turning each block would leave the blocks on a
  // straight grid.
  held->SetLocalEulerAngles({0, 0, -8});
}

// Each cell draws its ease twice, once as fixed dots from Easing::Evaluate and once as a ball
// driven by the tween library, so a difference between the two shows as a ball leaving its dots.
void BuildEaseGallery(Node* canvas) {
  const Ease eases[] = {Ease::Linear,   Ease::InOutSine,  Ease::InOutQuad,  Ease::InOutCubic,
                        Ease::OutQuart, Ease::InOutQuint, Ease::InOutExpo,  Ease::OutCirc,
                        Ease::OutBack,  Ease::InBack,     Ease::OutElastic, Ease::OutBounce};
  Node* gallery = UITheme::UiNode(canvas, "EaseGallery", {0.5f, 1}, {680, 250}, {0, -1043});
  UITheme::Label(gallery, "Title", "Ease gallery", {0.5f, 1}, {680, 30}, {0, -2}, 22, muted, TextAlign::MiddleLeft, true);
  const float width = 104, height = 92;
  for (int i = 0; i < 12; ++i) {
    int col = i % 6, row = i / 6;
    // Six cells to a row, 116 apart across and 112 apart down, around the gallery's centre. Cell 8
    // is column 2, row 1, so its centre is (-58, -60).
    Vector2 center{-290.0f + col * 116.0f, 52.0f - row * 112.0f};
    Node* cell = UITheme::UiNode(gallery, std::string(Easing::Name(eases[i])), {0.5f, 0.5f}, {width, height}, center);
    UITheme::Panel(cell, panelColor, 0.5f);
    // Back and elastic eases run past their end values, so the mask cuts off any dot or ball that
    // would spill into a neighbouring cell.
    cell->AddComponent<ClipMask>();
    // The curve as dots, then a ball that a pair of tweens moves along it.
    const float left = -40, right = 40, bottom = -19, top = 33;  // room below for the name
    // The loop includes 20, giving 21 dots, so both ends of the curve are drawn. For the linear
    // ease the middle dot, t = 0.5, lies at x = 0 and y = -19 + 52 x 0.5 = 7.
    for (int k = 0; k <= 20; ++k) {
      float t = k / 20.0f;
      float y = bottom + (top - bottom) * Easing::Evaluate(eases[i], t);
      Node* dot = UITheme::UiNode(cell, "Dot", {0.5f, 0.5f}, {5, 5}, {left + (right - left) * t, y});
      dot->AddComponent<Image>("circle")->SetColor(Color::Hex(0x6E7BA6));
    }
    Node* ball = UITheme::UiNode(cell, "Ball", {0.5f, 0.5f}, {14, 14}, {left, bottom});
    Image* ballImage = ball->AddComponent<Image>("circle");
    ballImage->SetColor(PictureGenerator::Palette()[i % 8].Value);
    if (App::Exists()) {
      // The steady sideways move stands for time and the eased upward move for the value, so
      // together they trace the dots. Both need the same duration and loop settings, or the ball
      // drifts off the curve. They repeat without end; without an App the ball rests at the lower
      // left.
      Tween::LocalMoveX(ball, right, 1.6f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
      Tween::LocalMoveY(ball, top, 1.6f).SetEase(eases[i]).SetLoops(-1, LoopType::Yoyo);
    }
    UITheme::Label(cell, "Name", std::string(Easing::Name(eases[i])), {0.5f, 0}, {width, 18}, {0, 10}, 13, muted);
  }
}

void BuildCanvas(Node& root) {
  Node* canvasNode = root.CreateChild("Canvas");
  canvasNode->AddComponent<Canvas>();
  canvasNode->AddComponent<RectTransform>();

  Text* title = UITheme::Label(canvasNode, "Title", "Tessera", {0.5f, 1}, {680, 70}, {0, -58}, 56, ink, TextAlign::MiddleCenter, true);
  title->SetShadow({true, Color(0, 0, 0, 0.45f), {0, -4}});
  UITheme::Label(canvasNode, "Subtitle", "runtime sample: sprites, looks, icons, text, tweens, input", {0.5f, 1}, {680, 30},
        {0, -108}, 20, muted);

  // Names of the looks under the look row (world y 5.5 -> 288 px from the top at 720 x 1280).
  const char* looks[] = {"normal", "highlight", "disabled", "fail", "shadow"};
  // The labels hang from the top of the canvas at 334, which is 46 below the centre of the look
  // row at 288.
  for (int i = 0; i < 5; ++i) {
    UITheme::Label(canvasNode, std::string("LookName_") + looks[i], looks[i], {0.5f, 1}, {110, 24}, {-256.0f + i * 128.0f, -334},
          17, muted);
  }

  // Icons in a row.
  Node* icons = UITheme::UiNode(canvasNode, "Icons", {0.5f, 1}, {680, 84}, {0, -560});
  UITheme::Panel(icons, panelColor.WithAlpha(0.7f), 0.5f);
  HorizontalLayout* layout = icons->AddComponent<HorizontalLayout>();
  layout->SetSpacing(18);
  for (const char* icon : {"icon_coin", "icon_crown", "icon_star", "icon_trophy", "icon_gear", "icon_hand", "icon_heart",
                           "icon_check"}) {
    // No position is given because the layout sets it. Eight icons of 66 with seven gaps of 18
    // take 654 of the 680 available, so a ninth would not fit at this size.
    Node* node = UITheme::UiNode(icons, icon, {0, 0.5f}, {66, 66}, {});
    node->AddComponent<Image>(icon)->SetPreserveAspect(true);
  }
  // Applied after the last icon is added, so that all of them are counted and in place at once.
  layout->Apply();

  // One line per language the game ships.
  Node* languages = UITheme::UiNode(canvasNode, "Languages", {0.5f, 1}, {680, 300}, {0, -770});
  UITheme::Panel(languages, panelColor.WithAlpha(0.55f), 0.5f);
  const std::pair<const char*, const char*> lines[] = {
      {"EN", "Clear lines, earn coins and beat your best!"},
      {"DE", "Reihen füllen, Münzen sammeln – größter Spaß!"},
      {"ES", "¡Completa líneas y gana monedas, señor!"},
      {"FR", "Complétez les lignes, gagnez des pièces !"},
      {"IT", "Completa le righe: più monete, perché no?"},
      {"PT", "Complete linhas e ganhe moedas à vontade!"},
      {"RU", "Собирайте линии, получайте монеты — ещё!"},
      {"VI", "Xếp đầy hàng, nhận xu và phá kỷ lục nhé!"},
  };
  // The count must match the table, and the palette needs at least as many entries. Rows are 35
  // apart, from y = 126 down to -119, which keeps them inside the panel's 150 either way.
  for (int i = 0; i < 8; ++i) {
    float y = 126 - i * 35.0f;
    UITheme::Label(languages, std::string("Code_") + lines[i].first, lines[i].first, {0.5f, 0.5f}, {50, 32}, {-300, y}, 20,
          PictureGenerator::Palette()[i].Value, TextAlign::MiddleCenter, true);
    UITheme::Label(languages, std::string("Line_") + lines[i].first, lines[i].second, {0.5f, 0.5f}, {590, 32}, {40, y}, 24, ink,
          TextAlign::MiddleLeft);
  }

  BuildEaseGallery(canvasNode);

  // Bottom row: a button with a counter, a bar and a ring filled over time.
  Node* bottom = UITheme::UiNode(canvasNode, "Controls", {0.5f, 0}, {680, 96}, {0, 62});
  Node* buttonNode = UITheme::UiNode(bottom, SampleScene::ButtonName, {0.5f, 0.5f}, {220, 80}, {-225, 0});
  UITheme::Panel(buttonNode, PictureGenerator::PaletteColor("green"), 0.5f);
  Button* button = buttonNode->AddComponent<Button>();
  Text* buttonLabel = UITheme::Label(buttonNode, "Label", "Tap me", {0.5f, 0.5f}, {220, 80}, {0, 2}, 32, Color::White(),
                            TextAlign::MiddleCenter, true);
  buttonLabel->SetOutline({true, Color(0.05f, 0.3f, 0.12f, 0.8f), 2});
  Text* counter = UITheme::Label(bottom, SampleScene::CounterName, "Taps: 0", {0.5f, 0.5f}, {160, 40}, {-30, 0}, 26, ink,
                        TextAlign::MiddleLeft, true);
  // The count has to outlive this function and stay one number even if the click handler is
  // copied, hence the shared pointer. The handler also keeps the plain counter pointer; that label
  // sits under the same Controls node as the button.
  auto taps = std::make_shared<int>(0);
  button->AddOnClick([counter, taps] { counter->SetText("Taps: " + std::to_string(++*taps)); });
  // A quick squash on press shows the touch landed.
  button->AddOnPress([buttonNode] { buttonNode->SetLocalScale({0.94f, 0.94f, 1}); });
  // The way back to full size is a short tween with a slight overshoot. Without an App there is no
  // tween to rely on, so the scale is set directly and the button does not stay squashed.
  button->AddOnRelease([buttonNode] {
    if (App::Exists()) {
      Tween::Scale(buttonNode, 1.0f, 0.25f).SetEase(Ease::OutBack);
    } else {
      buttonNode->SetLocalScale({1, 1, 1});
    }
  });

  Node* bar = UITheme::UiNode(bottom, "Bar", {0.5f, 0.5f}, {170, 30}, {155, 0});
  UITheme::Panel(bar, Color::Hex(0x141A2E), 0.5f);
  bar->AddComponent<ClipMask>();
  Node* barFill = UITheme::UiNode(bar, "Fill", {0.5f, 0.5f}, {162, 22}, {0, 0});
  // A margin of 4 on each side of the 170 x 30 bar gives the same 162 x 22 as above, but now tied
  // to the bar's own size.
  barFill->GetComponent<RectTransform>()->Stretch(4);
  Image* fill = barFill->AddComponent<Image>("white");
  fill->SetType(ImageType::Filled);
  fill->SetFillMethod(FillMethod::Horizontal);
  fill->SetColor(PictureGenerator::PaletteColor("yellow"));

  // The ring is made of discs: a dark one, the coloured one that fills clockwise or back by
  // amount, and a smaller one covering the middle. The sizes 84 and 60 leave a band 12 wide, and
  // the percentage sits in the covered middle.
  Node* ringNode = UITheme::UiNode(bottom, "Ring", {0.5f, 0.5f}, {84, 84}, {290, 0});
  Image* ringBack = ringNode->AddComponent<Image>("circle");
  ringBack->SetColor(Color::Hex(0x141A2E));
  Node* ringFillNode = UITheme::UiNode(ringNode, "Fill", {0.5f, 0.5f}, {84, 84}, {});
  Image* ring = ringFillNode->AddComponent<Image>("circle");
  ring->SetType(ImageType::Filled);
  ring->SetFillMethod(FillMethod::Radial360);
  ring->SetFillOrigin(FillOrigin::Top);
  ring->SetColor(PictureGenerator::PaletteColor("pink"));
  Node* hole = UITheme::UiNode(ringNode, "Hole", {0.5f, 0.5f}, {60, 60}, {});
  hole->AddComponent<Image>("circle")->SetColor(panelColor);
  Text* percent = UITheme::Label(ringNode, "Percent", "0%", {0.5f, 0.5f}, {60, 30}, {}, 17, ink, TextAlign::MiddleCenter, true);

  FillAnimator* animator = bottom->AddComponent<FillAnimator>();
  animator->Bar = fill;
  animator->Ring = ring;
  animator->Percent = percent;
  // Run once now, after the targets are set, so the bar, the ring and the text agree from the
  // start instead of showing "0%" beside other fills.
  animator->Update();
}
}  // namespace

// The order matters: blocks and images ask for pictures by name, so those are generated first, and
// the ease gallery starts its tweens while the canvas is built, so the manager is installed before
// that.
void SampleScene::Build(Node& root) {
  PictureLibrary::AddGenerated();
  if (App::Exists()) TweenManager::Install(App::Current());
  BuildWorld(root);
  BuildCanvas(root);
}

// Only the builder is handed over here; the nodes are made when it is called with a root.
void SampleScene::Register() { SceneManager::Register(SceneName, [](Node& root) { Build(root); }); }
