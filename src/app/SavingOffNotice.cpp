/*
 * Show builds a canvas layer with one card and a localized label, and puts this component on the
 * layer; Update then counts the time shown and switches the whole layer off.
 */
#include "app/SavingOffNotice.h"

#include "content/LocalizationManager.h"
#include "runtime/Canvas.h"
#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/RectTransform.h"
#include "runtime/SceneManager.h"
#include "runtime/Text.h"
#include "runtime/Time.h"
#include "ui/theme/UITheme.h"

namespace {
constexpr int NoticeSortOrder = 1000;  // above the popup layers
constexpr float NoticeWidth = 640;
constexpr float NoticeHeight = 96;
constexpr float TopMargin = 28;
}  // namespace

SavingOffNotice* SavingOffNotice::Show() {
  UITheme::EnsurePictures();
  Node* layer = SceneManager::PersistentRoot().CreateChild(NodeName);
  layer->AddComponent<Canvas>()->SetSortOrder(NoticeSortOrder);
  layer->AddComponent<RectTransform>();
  // Anchor and pivot are both top centre, so the card hangs 28 units below the top edge.
  Node* card = UITheme::UiNode(layer, "Card", {0.5f, 1}, {NoticeWidth, NoticeHeight}, {0, -TopMargin}, {0.5f, 1});
  UITheme::Panel(card, Color(0.08f, 0.09f, 0.14f, 0.96f), 0.7f)->SetRaycastTarget(false);
  const std::string text = LocalizationManager::GetLocaleStringWithTableAndKey("Common", "SAVING_OFF");
  // The label gets 600 x 80 of the 640 x 96 card.
  UITheme::Label(card, "Label", text, {0.5f, 0.5f}, {NoticeWidth - 40, NoticeHeight - 16}, {0, 0}, UITheme::CaptionSize,
                 UITheme::OnColor);
  return layer->AddComponent<SavingOffNotice>();
}

void SavingOffNotice::Update() {
  // Unscaled time keeps the notice's duration independent of the game's time scale.
  _shownFor += Time::UnscaledDeltaTime();
  if (_shownFor >= ShownSeconds) GetNode().SetActive(false);
}
