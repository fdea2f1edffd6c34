// ReplayPickerCard: the records board's card for picking a kept finished game to watch again —
// a caption, the picked game's date and score between older and newer arrows, and "Watch". The
// card knows nothing of the games or the viewer: it shows the entries it is given (newest
// first) and asks `watch` to open the picked one; a refusal is said in the caption's place, so
// the player sees why nothing opened. Used by the classic and the daily records boards. Main
// thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Node;
class Text;
class UIButton;

class ReplayPickerCard {
 public:
  static constexpr float Height = 150;
  static constexpr float Width = 520;

  struct Entry {
    std::string Date;
    int64_t Score = 0;
  };
  // `watch` opens the entry at an index and answers "" or the player's message why not.
  using WatchAction = std::function<std::string(size_t index)>;

  // Builds the card under `parent`, its centre `y` from the parent's top (`anchorY` 1) or bottom
  // (0); `caption` heads the card, `emptyText` stands in its place while there is nothing to pick.
  void Build(Node* parent, float y, std::string caption, std::string emptyText, WatchAction watch, float anchorY = 1);
  // The games to pick from, the newest first; the newest is picked.
  void SetEntries(std::vector<Entry> entries);
  // Picks `step` older (positive) or newer (negative); nothing past either end.
  void Pick(int step);
  void WatchPicked();
  size_t Picked() const { return _picked; }
  Node* Card() const { return _card; }
  // What the caption says now: the heading, the empty text or why the pick was refused.
  std::string CaptionShown() const;

 private:
  void Show();

  Node* _card = nullptr;
  std::string _caption;
  std::string _emptyText;
  WatchAction _watch;
  std::vector<Entry> _entries;
  size_t _picked = 0;
  Text* _captionText = nullptr;
  Node* _game = nullptr;
  Text* _date = nullptr;
  Text* _score = nullptr;
  UIButton* _older = nullptr;
  UIButton* _newer = nullptr;
  UIButton* _watchButton = nullptr;
};
