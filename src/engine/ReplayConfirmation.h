// ReplayConfirmation: what both modes do when the settings popup asks to replay — pause the play
// engine and ask with the CONFIRMATION popup ("Confirmation.RETRY_TITLE", "...RETRY_CONTENT");
// confirmed runs the mode's restart, cancelled resumes play unchanged. Without a popup service
// play resumes at once. Main thread.
#pragma once

#include <functional>

class ReplayConfirmation {
 public:
  static void Ask(std::function<void()> restart);
};
