/*
 * Pauses play before asking, then either restarts or resumes once the popup reports its answer.
 */
#include "engine/ReplayConfirmation.h"

#include "engine/PlayEngine.h"
#include "ui/popups/PopupManager.h"
#include "ui/theme/UITheme.h"

void ReplayConfirmation::Ask(std::function<void()> restart) {
  PlayEngine* engine = PlayEngine::Instance();
  if (engine != nullptr) engine->PausePlaying();
  PopupManager* popups = PopupManager::Instance();
  if (popups == nullptr) {
    if (engine != nullptr) engine->ResumePlaying();
    return;
  }
  PopupData inData{UITheme::Localized("Confirmation.RETRY_TITLE"), UITheme::Localized("Confirmation.RETRY_CONTENT")};
  popups->Show(PopupName::CONFIRMATION, &inData, [restart = std::move(restart)](bool cancelled, const PopupData*) {
    // The engine is looked up again on cancel instead of being captured, so no pointer is held
    // while the popup is open.
    if (!cancelled) {
      if (restart) restart();
    } else if (PlayEngine* playing = PlayEngine::Instance()) {
      playing->ResumePlaying();
    }
  });
}
