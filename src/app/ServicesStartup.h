// ServicesStartup: starts the outside services in the order the game needs them — the service
// check, remote configuration (whose fetch goes on in the background), the leaderboard's silent
// sign-in and ad consent (which starts the ads when it allows them) — as a routine on the
// persistent services node, so the first scene does not wait for the network. Getters answer
// their defaults until the fetched values are activated.
#pragma once

#include "runtime/Component.h"

class ServicesStartup : public Component {
 public:
  void Start() override;
  bool IsFinished() const { return _finished; }

 private:
  Routine Run();
  bool _finished = false;
};
