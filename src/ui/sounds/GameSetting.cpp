/*
 * Keeps one static copy of the settings record and writes it to the preference store as JSON.
 * Reads go through Get, which loads on first use; each setter loads, changes one field and saves
 * the whole record. A setter's change stays in memory even when its save answers false.
 */
#include "ui/sounds/GameSetting.h"

#include "runtime/Check.h"
#include "runtime/Log.h"
#include "runtime/PreferenceStore.h"
#include "runtime/StorageResult.h"
#include "runtime/Text.h"

namespace {
void ApplyTextSize(bool larger) { Text::SetSharedScale(larger ? GameSetting::LargerTextScale : 1); }
}  // namespace

void GameSetting::Load() {
  // Set before reading, so a record that cannot be parsed is not read again on each Get.
  _loaded = true;
  // The defaults go in first, so the early returns below leave a complete record and the usual
  // text size.
  _record = GameSettingRecord{};
  ApplyTextSize(false);
  if (!PreferenceStore::HasKey(PreferenceKey)) {
    Save();
    return;
  }
  JsonResult<GameSettingRecord> read = FromJsonText<GameSettingRecord>(PreferenceStore::GetString(PreferenceKey));
  CHECK_OR_RETURN_VOID(read.IsOk(),
      "[GameSetting] The stored settings could not be read, using the defaults: {}", read.Error.Message);
  _record = read.Value;
  ApplyTextSize(_record.largerText);
}

const GameSettingRecord& GameSetting::Get() {
  if (!_loaded) Load();
  return _record;
}

bool GameSetting::Save() {
  StorageResult result = PreferenceStore::SetString(PreferenceKey, ToJsonText(_record));
  if (!result.IsOk()) {
    LogStorageError(result);
    return false;
  }
  return true;
}

bool GameSetting::SetMuteMusic(bool mute) {
  // Called for its loading: without it a first change would save the defaults over the other eight
  // stored settings.
  Get();
  _record.muteMusic = mute;
  return Save();
}

bool GameSetting::SetMuteSound(bool mute) {
  Get();
  _record.muteSound = mute;
  return Save();
}

bool GameSetting::SetFairDeals(bool on) {
  Get();
  _record.fairDeals = on;
  return Save();
}

bool GameSetting::SetColourfulBlocks(bool colourful) {
  Get();
  _record.colourfulBlocks = colourful;
  return Save();
}

bool GameSetting::SetPatternMarks(bool on) {
  Get();
  _record.patternMarks = on;
  return Save();
}

bool GameSetting::SetLeftHanded(bool on) {
  Get();
  _record.leftHanded = on;
  return Save();
}

DragOffset GameSetting::LiftOffset() {
  // The stored number can be anything, so it is checked before the cast: 2 gives High, 7 gives
  // Normal. The record itself keeps the 7.
  const int value = Get().dragOffset;
  return value >= 0 && value <= 2 ? static_cast<DragOffset>(value) : DragOffset::Normal;
}

bool GameSetting::SetLiftOffset(DragOffset offset) {
  Get();
  _record.dragOffset = static_cast<int>(offset);
  return Save();
}

bool GameSetting::SetReducedMotion(bool on) {
  Get();
  _record.reducedMotion = on;
  return Save();
}

bool GameSetting::SetLargerText(bool on) {
  Get();
  _record.largerText = on;
  ApplyTextSize(on);
  return Save();
}

void GameSetting::Reset() {
  _record = GameSettingRecord{};
  ApplyTextSize(false);
  // The next Get reads the store again; the store itself is not touched here.
  _loaded = false;
}
