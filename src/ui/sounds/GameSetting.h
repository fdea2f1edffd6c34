// GameSetting: the player's settings, kept as JSON under the preference key "GameSetting"
// ({"muteMusic":true,"muteSound":false,"fairDeals":false,"colourfulBlocks":true,"patternMarks":false,
// "leftHanded":false,"dragOffset":1,"reducedMotion":false,"largerText":false}). A record written before a setting
// existed reads that setting as its default (fair deals off, colourful blocks on, no pattern marks,
// right-handed, normal drag offset, full motion,
// usual text size); the text size is applied to the runtime's labels whenever the record is read
// or changed. a drag offset outside 0..2 reads as normal. Loaded once when the game starts; every change is saved
// at once. With no stored record the defaults (music muted, sound on) are used and saved. A
// damaged record is logged, answered with the defaults and left on disk untouched until the
// player changes a setting; a failed write is logged with the storage message. Main thread only.
#pragma once

#include "runtime/JsonRecord.h"

struct GameSettingRecord {
  bool muteMusic = true;
  bool muteSound = false;
  // Classic refills are checked so that all three pieces can be placed (ClassicFairDeal).
  bool fairDeals = false;
  // Each piece shape in its own colour (false: the classic one-colour look).
  bool colourfulBlocks = true;
  // Each block colour also carries its own mark, for players who cannot tell the colours apart.
  bool patternMarks = false;
  // The stack slot on the left and the panel mirrored.
  bool leftHanded = false;
  // How far a lifted piece sits above the finger: 0 none, 1 normal, 2 high (DragOffset).
  int dragOffset = 1;
  // No shakes, flashes, spins or bursts; celebrations as short fades (QuietMotion).
  bool reducedMotion = false;
  // Labels a fifth larger where their box has room (Text::SetSharedScale).
  bool largerText = false;
};
JSON_RECORD(GameSettingRecord, muteMusic, muteSound, fairDeals, colourfulBlocks, patternMarks, leftHanded, dragOffset,
            reducedMotion, largerText)

enum class DragOffset : int { None = 0, Normal = 1, High = 2 };

class GameSetting {
 public:
  static constexpr const char* PreferenceKey = "GameSetting";

  // Reads the record (defaults saved when absent). Safe to call again: it reads the store anew.
  static void Load();
  // The loaded settings (Load runs on first use).
  static const GameSettingRecord& Get();
  static bool MuteMusic() { return Get().muteMusic; }
  static bool MuteSound() { return Get().muteSound; }
  static bool FairDeals() { return Get().fairDeals; }
  static bool ColourfulBlocks() { return Get().colourfulBlocks; }
  static bool PatternMarks() { return Get().patternMarks; }
  static bool LeftHanded() { return Get().leftHanded; }
  static DragOffset LiftOffset();
  static bool ReducedMotion() { return Get().reducedMotion; }
  static bool LargerText() { return Get().largerText; }
  static constexpr float LargerTextScale = 1.2f;
  // Change one setting and save the record; answers whether the save succeeded.
  static bool SetMuteMusic(bool mute);
  static bool SetMuteSound(bool mute);
  static bool SetFairDeals(bool on);
  static bool SetColourfulBlocks(bool colourful);
  static bool SetPatternMarks(bool on);
  static bool SetLeftHanded(bool on);
  static bool SetLiftOffset(DragOffset offset);
  static bool SetReducedMotion(bool on);
  static bool SetLargerText(bool on);
  static bool Save();
  // Forgets the loaded copy (between tests).
  static void Reset();

 private:
  static inline GameSettingRecord _record;
  static inline bool _loaded = false;
};
