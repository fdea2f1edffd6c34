// RecordTargetTextContent: one record's line on the records board — its title by record type and
// its number. Shown again with the same record type, the number counts from the value it shows to
// the new one in 0.3 s, linearly; a new block counts up from 0 the same way; switched to another
// record type, the number is written at once. Record types: 0 today, 1 this week, 2 this month,
// 3 this year, 4 ever; another type keeps the current title (logged). Needs "Title" and "Number"
// texts below its node. Main thread.
#pragma once

#include "runtime/Component.h"
#include "runtime/Sequence.h"

#include <string>

class RecordTargetTextContent : public Component {
 public:
  static constexpr float CountDuration = 0.3f;

  static RecordTargetTextContent* Create(Node* parent);
  // The title key of a record type, or "" for an unknown one.
  static std::string TitleKey(int recordType);
  void Show(int recordType, int score);
  // Title and number at once, whatever was shown (a block that rolls in).
  void ShowAtOnce(int recordType, int score);
  int ShownNumber() const { return _shown; }
  // The record type shown, -1 before the first Show.
  int RecordType() const { return _recordType; }

 private:
  void Apply(int recordType, int score, bool countUp);

  int _shown = 0;
  int _recordType = -1;
  Tween _count;
};
