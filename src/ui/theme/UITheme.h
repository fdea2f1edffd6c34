// UITheme: the visual language of every screen and popup — the palette, the type sizes, the popup
// frame (dim backdrop, card with a coloured header ribbon, a round icon badge, drop shadow) and
// buttons with a raised lip and a pressed state (darker, the face sinks onto its lip). Built from
// the runtime's drawing pieces (RectTransform, Image on the generated "panel"/"circle"/icon
// pictures, Text, Button, CanvasGroup, Canvas); pictures are generated when missing. Layouts are
// in canvas units on the 720-wide reference and anchored, so they hold on tall phones and tablets.
// Pure construction: nothing here runs per frame. Main thread only.
#pragma once

#include "runtime/Math.h"
#include "runtime/Text.h"

#include <string>

class Button;
class Image;
class Node;
class UIButton;

enum class ButtonStyle { Primary, Secondary, Danger, Accent };

struct PopupFrame {
  Node* root = nullptr;       // the popup's own node (stretched over the layer)
  Node* backdrop = nullptr;   // the dim layer behind it (sibling, before it)
  Node* container = nullptr;  // the card that zooms
  Node* content = nullptr;    // the area under the header for texts and buttons
  Text* title = nullptr;
};

class UITheme {
 public:
  // Palette.
  static constexpr Color Background = Color::Hex(0x1D2540);
  static constexpr Color BackgroundDeep = Color::Hex(0x141A2E);
  static constexpr Color Card = Color::Hex(0xFBF8F2);
  static constexpr Color CardInset = Color::Hex(0xEFE9DD);
  static constexpr Color Header = Color::Hex(0x5B6CF0);
  static constexpr Color HeaderDark = Color::Hex(0x3E4BC2);
  static constexpr Color Ink = Color::Hex(0x2F3552);
  static constexpr Color InkSoft = Color::Hex(0x6B7290);
  static constexpr Color OnColor = Color::Hex(0xFFFFFF);
  static constexpr Color Primary = Color::Hex(0x43C66A);
  static constexpr Color PrimaryLip = Color::Hex(0x2A9A4C);
  static constexpr Color Secondary = Color::Hex(0x8E98BC);
  static constexpr Color SecondaryLip = Color::Hex(0x666F93);
  static constexpr Color Danger = Color::Hex(0xEC5A52);
  static constexpr Color DangerLip = Color::Hex(0xB83C36);
  static constexpr Color Accent = Color::Hex(0xF6A93B);
  static constexpr Color AccentLip = Color::Hex(0xC97D1C);
  static constexpr Color Gold = Color::Hex(0xF6CB45);
  static constexpr Color Dim = Color(0.03f, 0.04f, 0.09f, 0.62f);

  // Type sizes (canvas units).
  static constexpr float DisplaySize = 72;
  static constexpr float TitleSize = 44;
  static constexpr float HeadingSize = 36;
  static constexpr float BodySize = 30;
  static constexpr float CaptionSize = 24;
  static constexpr float ButtonTextSize = 34;
  // Labels shrink to fit their box down to this share of their size, and only then wrap.
  static constexpr float MinTextScale = 0.65f;

  // Standard sizes.
  static constexpr float PopupWidth = 600;
  static constexpr float ButtonHeight = 96;
  static constexpr float HeaderHeight = 104;

  // Makes sure the generated pictures exist.
  static void EnsurePictures();

  // A UI node with a RectTransform placed at `anchor` of the parent.
  static Node* UiNode(Node* parent, const std::string& name, Vector2 anchor, Vector2 size, Vector2 position = {},
                      Vector2 pivot = {0.5f, 0.5f});
  // A node stretched over its parent.
  static Node* StretchNode(Node* parent, const std::string& name, float inset = 0);
  // A rounded panel (sliced "panel") on a node; `radiusScale` scales the corner (1: 26 units).
  static Image* Panel(Node* node, Color color, float radiusScale = 1.0f);
  // A text in a box of `size`; it fits the box (best fit down to MinTextScale, then wrapping).
  static Text* Label(Node* parent, const std::string& name, const std::string& text, Vector2 anchor, Vector2 size,
                     Vector2 position, float fontSize, Color color, TextAlign align = TextAlign::MiddleCenter,
                     bool bold = false);
  // A picture (PreserveAspect, not a touch target) on its own node; Icon is the square form.
  static Image* Picture(Node* parent, const std::string& name, const std::string& picture, Vector2 anchor, Vector2 size,
                        Vector2 position, Color tint = Color::White());
  static Image* Icon(Node* parent, const std::string& name, const std::string& picture, Vector2 anchor, float size,
                     Vector2 position, Color tint = Color::White());
  // A raised button: lip, face, label; Button + UIButton on the node. The node is returned.
  static Node* MakeButton(Node* parent, const std::string& name, const std::string& label, ButtonStyle style,
                          Vector2 anchor, Vector2 size, Vector2 position);
  // Puts an icon at the left of a MakeButton's face and moves its label to the right of it.
  static Image* AddButtonIcon(Node* button, const std::string& icon);
  // A round button with an icon (close, settings).
  static Node* MakeIconButton(Node* parent, const std::string& name, const std::string& icon, ButtonStyle style,
                              Vector2 anchor, float size, Vector2 position);

  // A full-screen overlay canvas for popups (drawn above the screens).
  static Node* CreatePopupLayer(Node* parent, const std::string& name = "PopupLayer", int sortOrder = 100);
  // The frame every popup shares: backdrop, card of `cardSize` centred, header ribbon with the
  // title, an icon badge over the header ("" for none). Backdrop and root start inactive.
  static PopupFrame BuildPopupFrame(Node* layer, const std::string& name, Vector2 cardSize, const std::string& title,
                                    const std::string& badgeIcon = "");
  // A label that names itself after the label key when localisation has no text.
  static std::string Localized(const std::string& key);

  static Color FaceColor(ButtonStyle style);
  static Color LipColor(ButtonStyle style);
};
