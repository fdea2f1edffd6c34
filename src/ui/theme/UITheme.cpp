/*
 * Builds the shared interface pieces in code: labels, pictures, buttons and popup frames, as node
 * trees under a given parent. UiNode and StretchNode create and place a node, and Panel, Label and
 * Picture put a graphic on one; MakeButton, MakeIconButton and BuildPopupFrame are put together
 * from these. Raised parts are made of two layers, a dark lip and a lighter face that is shorter
 * and moved up. Nothing is kept here between calls, so the caller holds the returned nodes.
 */
#include "ui/theme/UITheme.h"

#include "content/LocalizationManager.h"
#include "runtime/Button.h"
#include "runtime/Canvas.h"
#include "runtime/CanvasGroup.h"
#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/PictureLibrary.h"
#include "runtime/RectTransform.h"
#include "ui/screens/UIButton.h"

void UITheme::EnsurePictures() {
  // Panel draws with "panel", and icon buttons and badges with "circle". The larger builders call
  // this first, but Panel does not, so a direct caller of Panel has to see to it.
  if (!PictureLibrary::Has("panel") || !PictureLibrary::Has("circle")) PictureLibrary::AddGenerated();
}

Node* UITheme::UiNode(Node* parent, const std::string& name, Vector2 anchor, Vector2 size, Vector2 position,
                      Vector2 pivot) {
  Node* node = parent->CreateChild(name);
  node->AddComponent<RectTransform>()->Place(anchor, size, position, pivot);
  return node;
}

Node* UITheme::StretchNode(Node* parent, const std::string& name, float inset) {
  Node* node = parent->CreateChild(name);
  node->AddComponent<RectTransform>()->Stretch(inset);
  return node;
}

Image* UITheme::Panel(Node* node, Color color, float radiusScale) {
  Image* image = node->AddComponent<Image>("panel");
  image->SetType(ImageType::Sliced);
  // The corners of the sliced picture are scaled on their own, so one picture serves cards (1.2)
  // and the gloss of a button (0.5).
  image->SetSliceScale(radiusScale);
  image->SetColor(color);
  return image;
}

Text* UITheme::Label(Node* parent, const std::string& name, const std::string& text, Vector2 anchor, Vector2 size,
                     Vector2 position, float fontSize, Color color, TextAlign align, bool bold) {
  Node* node = UiNode(parent, name, anchor, size, position);
  Text* label = node->AddComponent<Text>(text);
  label->SetFontSize(fontSize);
  // A text too long for its box, such as a translation, may shrink down to this size.
  label->EnableBestFit(fontSize * MinTextScale);
  label->SetColor(color);
  label->SetAlignment(align);
  label->SetBold(bold);
  // Labels and pictures let touches through, so a tap on them reaches the button or card below.
  label->SetRaycastTarget(false);
  return label;
}

Image* UITheme::Picture(Node* parent, const std::string& name, const std::string& picture, Vector2 anchor, Vector2 size,
                        Vector2 position, Color tint) {
  Node* node = UiNode(parent, name, anchor, size, position);
  Image* image = node->AddComponent<Image>(picture);
  image->SetPreserveAspect(true);
  image->SetColor(tint);
  image->SetRaycastTarget(false);
  return image;
}

Image* UITheme::Icon(Node* parent, const std::string& name, const std::string& picture, Vector2 anchor, float size,
                     Vector2 position, Color tint) {
  return Picture(parent, name, picture, anchor, {size, size}, position, tint);
}

Color UITheme::FaceColor(ButtonStyle style) {
  switch (style) {
    case ButtonStyle::Primary: return Primary;
    case ButtonStyle::Secondary: return Secondary;
    case ButtonStyle::Danger: return Danger;
    case ButtonStyle::Accent: return Accent;
  }
  // Reached only by a value outside the four styles.
  return Primary;
}

Color UITheme::LipColor(ButtonStyle style) {
  switch (style) {
    case ButtonStyle::Primary: return PrimaryLip;
    case ButtonStyle::Secondary: return SecondaryLip;
    case ButtonStyle::Danger: return DangerLip;
    case ButtonStyle::Accent: return AccentLip;
  }
  return PrimaryLip;
}

namespace {
// Moves the face down onto its lip while the button is held, so a press feels physical.
void AddPressSink(Button* button, Node* face, float depth) {
  // A NodeRef rather than the pointer, so a face that was destroyed before the button is simply
  // not moved.
  NodeRef faceRef(face);
  button->AddOnPress([faceRef, depth] {
    // The move is relative, so a press and its release cancel out and the face returns to where
    // the layout put it. Each press therefore needs exactly one release.
    if (Node* node = faceRef.Get()) node->SetLocalPosition(node->LocalPosition() + Vector3{0, -depth, 0});
  });
  button->AddOnRelease([faceRef, depth] {
    if (Node* node = faceRef.Get()) node->SetLocalPosition(node->LocalPosition() + Vector3{0, depth, 0});
  });
}
}  // namespace

// AddButtonIcon finds the children by the names "Face" and "Label", so a rename here has to be
// made there too. Gloss and label hang under the face and sink with it.
Node* UITheme::MakeButton(Node* parent, const std::string& name, const std::string& label, ButtonStyle style,
                          Vector2 anchor, Vector2 size, Vector2 position) {
  EnsurePictures();
  Node* node = UiNode(parent, name, anchor, size, position);
  // The lip is the node's own graphic (it takes the touch); the face sits on top of it.
  Image* lip = Panel(node, LipColor(style), 0.9f);
  Node* face = StretchNode(node, "Face");
  auto* faceRect = face->GetComponent<RectTransform>();
  faceRect->SetAnchors({0, 0}, {1, 1});
  // The anchors span the lip, so this makes the face 8 units shorter than it. Moving it up by 4
  // lines up the top edges and leaves all 8 units of lip showing at the bottom.
  faceRect->SetSizeDelta({0, -8});
  faceRect->SetAnchoredPosition({0, 4});
  Image* faceImage = Panel(face, FaceColor(style), 0.9f);
  faceImage->SetRaycastTarget(false);
  Node* gloss = UiNode(face, "Gloss", {0.5f, 1}, {size.x - 24, size.y * 0.28f}, {0, -10}, {0.5f, 1});
  gloss->GetComponent<RectTransform>()->SetAnchors({0, 1}, {1, 1});
  // With the anchors stretched across the face, x is now a difference from its width: 12 units
  // stay free on each side. The height is 28 for a button 100 high.
  gloss->GetComponent<RectTransform>()->SetSizeDelta({-24, size.y * 0.28f});
  Image* glossImage = Panel(gloss, Color(1, 1, 1, 0.16f), 0.5f);
  glossImage->SetRaycastTarget(false);
  Text* text = Label(face, "Label", label, {0.5f, 0.5f}, {size.x - 24, size.y - 12}, {0, 2}, ButtonTextSize, OnColor,
                     TextAlign::MiddleCenter, true);
  text->SetShadow({true, Color(0, 0, 0, 0.22f), {0, -3}});
  auto* button = node->AddComponent<Button>();
  button->SetTargetGraphic(lip);
  button->SetPressedTint({0.86f, 0.86f, 0.86f, 1});
  // Half of the 8 units of lip, so a held button still shows 4.
  AddPressSink(button, face, 4);
  auto* wrapper = node->AddComponent<UIButton>();
  // The gloss is left out on purpose: SetInteractable sets alpha to 1, which would turn its faint
  // white into a solid bar.
  wrapper->_imagesOnButton = {lip, faceImage};
  wrapper->_textsOnButton = {text};
  return node;
}

Image* UITheme::AddButtonIcon(Node* button, const std::string& icon) {
  Node* face = button->FindChild("Face");
  auto* rect = button->GetComponent<RectTransform>();
  if (face == nullptr || rect == nullptr) return nullptr;
  // The size delta equals the button's size only while its anchors are a single point, as
  // MakeButton places them.
  const Vector2 size = rect->SizeDelta();
  const float iconSize = size.y * 0.52f;
  // For a button of 400 by 100 the icon is 52 wide with its centre at 54, so it covers 28 to 80
  // from the left edge.
  Image* image = Icon(face, "Icon", icon, {0, 0.5f}, iconSize, {28 + iconSize / 2, 2});
  if (Node* label = face->FindChild("Label")) {
    auto* labelRect = label->GetComponent<RectTransform>();
    // In the same example the label becomes 288 wide and moves 34 to the right, covering 90 to
    // 378, which clears the icon by 10.
    labelRect->SetSizeDelta({size.x - iconSize - 60, labelRect->SizeDelta().y});
    labelRect->SetAnchoredPosition({(iconSize + 16) / 2, 2});
  }
  return image;
}

Node* UITheme::MakeIconButton(Node* parent, const std::string& name, const std::string& icon, ButtonStyle style,
                              Vector2 anchor, float size, Vector2 position) {
  EnsurePictures();
  Node* node = UiNode(parent, name, anchor, {size, size}, position);
  Image* lip = node->AddComponent<Image>("circle");
  lip->SetColor(LipColor(style));
  // The same lip as in MakeButton with smaller numbers: 6 units show at the bottom, and a press
  // takes up 3 of them.
  Node* face = UiNode(node, "Face", {0.5f, 0.5f}, {size, size - 6}, {0, 3});
  Image* faceImage = face->AddComponent<Image>("circle");
  faceImage->SetColor(FaceColor(style));
  faceImage->SetRaycastTarget(false);
  Image* glyph = Icon(face, "Icon", icon, {0.5f, 0.5f}, size * 0.5f, {0, 0});
  auto* button = node->AddComponent<Button>();
  button->SetTargetGraphic(lip);
  AddPressSink(button, face, 3);
  auto* wrapper = node->AddComponent<UIButton>();
  // The glyph is not listed, so it keeps its own tint when the button is not interactable.
  wrapper->_imagesOnButton = {lip, faceImage};
  (void)glyph;
  return node;
}

Node* UITheme::CreatePopupLayer(Node* parent, const std::string& name, int sortOrder) {
  Node* layer = parent->CreateChild(name);
  layer->AddComponent<Canvas>()->SetSortOrder(sortOrder);
  return layer;
}

std::string UITheme::Localized(const std::string& key) { return LocalizationManager::GetLocaleStringWithKey(key); }

// Makes two separate children of the layer, the backdrop and the root with the card, and returns
// both switched off. Showing the popup means activating both. The caller fills frame.content.
PopupFrame UITheme::BuildPopupFrame(Node* layer, const std::string& name, Vector2 cardSize, const std::string& title,
                                    const std::string& badgeIcon) {
  EnsurePictures();
  PopupFrame frame;
  frame.backdrop = StretchNode(layer, name + "Backdrop");
  // Plain rectangle in the dim colour; it takes the touches meant for what lies below.
  frame.backdrop->AddComponent<Image>()->SetColor(Dim);
  frame.backdrop->SetActive(false);

  frame.root = StretchNode(layer, name);
  frame.container = UiNode(frame.root, "Container", {0.5f, 0.5f}, cardSize, {0, 0});
  // Shadow, card and badge all hang under this group, so a change of its alpha reaches them
  // together and leaves the backdrop as it is.
  frame.container->AddComponent<CanvasGroup>();

  // The shadow is 4 units larger on each side and 12 lower, so it shows 16 units below the card
  // and none above.
  Node* shadow = UiNode(frame.container, "Shadow", {0.5f, 0.5f}, {cardSize.x + 8, cardSize.y + 8}, {0, -12});
  Panel(shadow, Color(0, 0, 0, 0.28f), 1.2f)->SetRaycastTarget(false);
  Node* card = StretchNode(frame.container, "Card");
  Panel(card, Card, 1.2f);  // a raycast target, so taps on the card never reach the backdrop

  Node* header = UiNode(card, "Header", {0.5f, 1}, {cardSize.x, HeaderHeight}, {0, 0}, {0.5f, 1});
  header->GetComponent<RectTransform>()->SetAnchors({0, 1}, {1, 1});
  // The anchors now span the card, so x is a difference from its width and has to go from
  // cardSize.x to 0.
  header->GetComponent<RectTransform>()->SetSizeDelta({0, HeaderHeight});
  Panel(header, HeaderDark, 1.2f)->SetRaycastTarget(false);
  Node* headerFace = StretchNode(header, "Face");
  // Shorter by 6 and raised by 3, which leaves 6 units of HeaderDark under the face.
  headerFace->GetComponent<RectTransform>()->SetSizeDelta({0, -6});
  headerFace->GetComponent<RectTransform>()->SetAnchoredPosition({0, 3});
  Panel(headerFace, Header, 1.2f)->SetRaycastTarget(false);
  // Square off the ribbon's lower corners so it reads as the card's top band.
  Node* band = UiNode(header, "Band", {0.5f, 0}, {cardSize.x, 30}, {0, 0}, {0.5f, 0});
  band->GetComponent<RectTransform>()->SetAnchors({0, 0}, {1, 0});
  // Inset by the panel picture's transparent rim so the band never pokes out of the card.
  band->GetComponent<RectTransform>()->SetSizeDelta({-3, 30});
  auto* bandImage = band->AddComponent<Image>();
  bandImage->SetColor(HeaderDark);
  bandImage->SetRaycastTarget(false);
  Node* bandFace = UiNode(header, "BandFace", {0.5f, 0}, {cardSize.x, 27}, {0, 6}, {0.5f, 0});
  bandFace->GetComponent<RectTransform>()->SetAnchors({0, 0}, {1, 0});
  // This replaces the size given to UiNode. The strip runs from 6 to 30 and ends level with the
  // band's top, so the dark edge below it is 6 units high, like the one under the header face.
  bandFace->GetComponent<RectTransform>()->SetSizeDelta({-3, 24});
  auto* bandFaceImage = bandFace->AddComponent<Image>();
  bandFaceImage->SetColor(Header);
  bandFaceImage->SetRaycastTarget(false);

  frame.title = Label(header, "Title", title, {0.5f, 0.5f}, {cardSize.x - 120, HeaderHeight - 16}, {0, 2}, TitleSize,
                      OnColor, TextAlign::MiddleCenter, true);
  frame.title->SetShadow({true, Color(0, 0, 0, 0.25f), {0, -3}});

  if (!badgeIcon.empty()) {
    // The badge belongs to the container and not to the card, because it stands out above the
    // card's top edge.
    Node* badge = UiNode(frame.container, "Badge", {0.5f, 1}, {132, 132}, {0, 40});
    auto* ring = badge->AddComponent<Image>("circle");
    ring->SetColor(HeaderDark);
    ring->SetRaycastTarget(false);
    // The disc is 16 smaller than the ring and raised by 2, so the ring shows 6 units at the top
    // and 10 at the bottom.
    Node* disc = UiNode(badge, "Disc", {0.5f, 0.5f}, {116, 116}, {0, 2});
    auto* discImage = disc->AddComponent<Image>("circle");
    discImage->SetColor(Card);
    discImage->SetRaycastTarget(false);
    Icon(disc, "Icon", badgeIcon, {0.5f, 0.5f}, 80, {0, 0});
    // The title moves down a little under the badge.
    frame.title->GetNode().GetComponent<RectTransform>()->SetAnchoredPosition({0, -14});
    frame.title->SetFontSize(HeadingSize);
    // Label worked out the smallest size from TitleSize, so it has to be set again for the smaller
    // heading.
    frame.title->SetMinFontSize(HeadingSize * MinTextScale);
  }

  frame.content = StretchNode(card, "Content");
  auto* contentRect = frame.content->GetComponent<RectTransform>();
  contentRect->SetAnchors({0, 0}, {1, 1});
  contentRect->SetSizeDelta({-56, -(HeaderHeight + 40)});
  // Together with the size above, this leaves 28 units free at each side, 24 at the bottom, and 16
  // between the header and the top of the content.
  contentRect->SetAnchoredPosition({0, -(HeaderHeight) / 2 + 4});
  frame.root->SetActive(false);
  return frame;
}
