// ClassicScoreRecordsDisplay: the record board above the classic board. It shows the next period
// best the player is chasing (today, week, month, year or all time, from the stored statistics at
// each event) with its value, and celebrates passing one: a light sweep, a star burst round the
// crown, a crown spin about its vertical axis (360 degrees in 0.6 s) and the new target rolling in
// from below its clipping mask over 1 s. A new game introduces the target with the
// "RecordTargetShowing" animation and shows the board when it ends; a resumed game shows the
// target at once with a sweep; once the all-time best is the target and the score passes it, the
// shown number counts up with the score. While enabled it listens to ClassicGameStartEvent and
// ClassicScoreDisplayChangeEvent; it changes no data. A tap on it opens the statistics page
// (ClassicStatisticsPage). Create() builds its look. Main thread only.
#pragma once

#include "classic/ScoreRecordType.h"
#include "runtime/Component.h"
#include "runtime/Sequence.h"

#include <cstdint>
#include <functional>
#include <string>

class Node;
class RecordTargetTextContent;
struct ClassicGameStartEvent;
struct ClassicScoreDisplayChangeEvent;

class ClassicScoreRecordsDisplay : public Component {
 public:
  static constexpr float RollDuration = 1.0f;
  static constexpr float CrownSpinDuration = 0.6f;

  Node* _crownIcon = nullptr;
  // Clips the visible target text block (and the one rolling in).
  Node* _mask = nullptr;
  RecordTargetTextContent* _textContent = nullptr;
  // Scene data: what makes a new text block in the mask, the sweep and the burst.
  std::function<RecordTargetTextContent*(Node* mask)> textContentTemplate;
  float lightSweepDuration = 0.6f;
  int starCount = 8;
  float starRadius = 56;
  float starsFlyAwayDuration = 0.6f;

  static ClassicScoreRecordsDisplay* Create(Node* parent);
  // The board label key of a record type ("" for NONE).
  static std::string LabelKey(ScoreRecordType recordType);

  void HandleNewGameStart();
  void HandleGameContinue(int32_t score);
  void HandleScoreDisplayChanged(int32_t score);
  void BackToNormalDisplayMode();
  void UpdateTextContents(ScoreRecordType recordType, int32_t score);

  ScoreRecordType RecordType() const { return _recordType; }
  // How many light sweeps, star bursts and crown spins have started (the state a test can read).
  int LightSweepCount() const { return _lightSweeps; }
  int StarBurstCount() const { return _starBursts; }
  int CrownSpinCount() const { return _crownSpins; }
  bool IsRolling() const { return _roll.IsActive(); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleGameStart(const ClassicGameStartEvent& event);
  void HandleScoreChange(const ClassicScoreDisplayChangeEvent& event);
  void SetTextContent(ScoreRecordType recordType, int32_t score);
  void PlayLightSweep();
  void PlayStarBurst();
  void SpinCrown();
  RecordTargetTextContent* NewTextContent();
  float MaskHeight() const;

  ScoreRecordType _recordType = ScoreRecordType::NONE;
  Sequence _roll;
  Tween _spin;
  RecordTargetTextContent* _incoming = nullptr;
  int _lightSweeps = 0;
  int _starBursts = 0;
  int _crownSpins = 0;
};
