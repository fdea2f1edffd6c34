/*
 * Lets the player step through a list of finished games and open the picked one. Build creates the
 * nodes and button listeners, and SetEntries must follow it to fill them in. SetEntries and Pick
 * change _entries and _picked, then call Show, which redraws the card from those two. WatchPicked
 * hands the index to the caller's action and puts a refusal in the caption, where it stays until
 * the next redraw.
 */
#include "ui/screens/ReplayPickerCard.h"

#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/Text.h"
#include "ui/screens/UIButton.h"
#include "ui/theme/UITheme.h"

#include <algorithm>

void ReplayPickerCard::Build(Node* parent, float y, std::string caption, std::string emptyText, WatchAction watch,
                             float anchorY) {
  _caption = std::move(caption);
  _emptyText = std::move(emptyText);
  _watch = std::move(watch);
  _card = UITheme::UiNode(parent, "WatchCard", {0.5f, anchorY}, {Width, Height}, {0, y});
  UITheme::Panel(_card, UITheme::CardInset, 0.8f)->SetRaycastTarget(false);
  _captionText = UITheme::Label(_card, "Caption", _caption, {0.5f, 1}, {490, 40}, {0, -26}, UITheme::CaptionSize,
                                UITheme::InkSoft, TextAlign::MiddleCenter, true);
  _game = UITheme::UiNode(_card, "Game", {0.5f, 0.5f}, {Width, 90}, {0, -18});
  auto arrow = [this](const std::string& name, const std::string& label, float x, int step) {
    Node* button = UITheme::MakeButton(_game, name, label, ButtonStyle::Secondary, {0.5f, 0.5f}, {60, 72}, {x, 0});
    UIButton* ui = button->GetComponent<UIButton>();
    // The listeners capture this object's address, so the card must not be moved, copied elsewhere
    // or destroyed while its buttons can still be tapped.
    ui->AddListener([this, step] { Pick(step); });
    return ui;
  };
  // Entries run from newest to oldest, so older means a higher index and the left arrow steps by
  // +1.
  _older = arrow("WatchOlderButton", "\u25c0", -222, 1);
  _newer = arrow("WatchNewerButton", "\u25b6", 28, -1);
  _date = UITheme::Label(_game, "Date", "", {0.5f, 0.5f}, {176, 34}, {-97, 18}, UITheme::CaptionSize, UITheme::InkSoft,
                         TextAlign::MiddleCenter, false);
  _score = UITheme::Label(_game, "Score", "", {0.5f, 0.5f}, {176, 40}, {-97, -18}, UITheme::BodySize, UITheme::Ink,
                          TextAlign::MiddleCenter, true);
  _watchButton = UITheme::MakeButton(_game, "WatchGameButton", UITheme::Localized("Replay.WATCH"), ButtonStyle::Primary,
                                     {0.5f, 0.5f}, {178, 76}, {158, 0})
                     ->GetComponent<UIButton>();
  _watchButton->AddListener([this] { WatchPicked(); });
}

void ReplayPickerCard::SetEntries(std::vector<Entry> entries) {
  _entries = std::move(entries);
  _picked = 0;
  Show();
}

void ReplayPickerCard::Show() {
  if (_card == nullptr) return;
  const bool any = !_entries.empty();
  _game->SetActive(any);
  // Resets the colour and text that a refusal may have left, so the message does not carry over to
  // another game.
  _captionText->SetColor(UITheme::InkSoft);
  _captionText->SetText(any ? _caption : _emptyText);
  if (!any) return;
  // Needs the empty check above: size() - 1 on an empty list would wrap to a huge index.
  _picked = std::min(_picked, _entries.size() - 1);
  const Entry& entry = _entries[_picked];
  _date->SetText(entry.Date);
  std::string score = UITheme::Localized("Replay.SCORE");
  // A text such as "Score {0}" with 1200 becomes "Score 1200"; a translation without the
  // placeholder is shown unchanged, with no number.
  if (size_t at = score.find("{0}"); at != std::string::npos) score.replace(at, 3, std::to_string(entry.Score));
  _score->SetText(score);
  // With three entries, index 0 enables only the older arrow, index 1 both and index 2 only the
  // newer one.
  _older->SetInteractable(_picked + 1 < _entries.size());
  _newer->SetInteractable(_picked > 0);
}

void ReplayPickerCard::Pick(int step) {
  if (_entries.empty()) return;
  // Signed arithmetic lets a step of -1 from index 0 give -1, which the range check rejects;
  // size_t would wrap around.
  const long long picked = static_cast<long long>(_picked) + step;
  if (picked < 0 || picked >= static_cast<long long>(_entries.size())) return;
  _picked = static_cast<size_t>(picked);
  Show();
}

void ReplayPickerCard::WatchPicked() {
  // An empty answer means the game opened; without an action the card shows its own refusal text.
  const std::string refused = _watch ? _watch(_picked) : UITheme::Localized("Replay.CANNOT_WATCH");
  if (refused.empty() || _captionText == nullptr) return;
  _captionText->SetColor(UITheme::DangerLip);
  _captionText->SetText(refused);
}

std::string ReplayPickerCard::CaptionShown() const { return _captionText != nullptr ? _captionText->String() : std::string(); }
