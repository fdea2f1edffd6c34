// RecordTargetTextContent: one record's line on the records board — its title by record type and
// its number counting up from 0 to the score in 0.3 s, linearly. Record types: 0 today, 1 this
// week, 2 this month, 3 this year, 4 ever; another type keeps the current title (logged). Needs
// "Title" and "Number" texts below its node. Main thread.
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
  int ShownNumber() const { return _shown; }

 private:
  int _shown = 0;
  Tween _count;
};
