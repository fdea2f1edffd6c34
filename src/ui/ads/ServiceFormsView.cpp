/*
 * Opens the consent, sign-in and leaderboard forms as popups on a layer of their own. Each Show
 * function packs its texts into PopupData and calls Open, which gets the popup from PopupFor and
 * shows it through the PopupManager, or directly when there is none. PopupFor builds all three
 * forms together on first use and again once their layer is gone.
 */
#include "ui/ads/ServiceFormsView.h"

#include "content/LocalizationManager.h"
#include "runtime/SceneManager.h"
#include "ui/popups/ConfirmationPopup.h"
#include "ui/popups/LeaderboardPopup.h"
#include "ui/popups/PopupManager.h"
#include "ui/theme/UITheme.h"


namespace {
// Above the scene's own popups.
constexpr int FormsSortOrder = 300;
}  // namespace

Popup* ServiceFormsView::PopupFor(PopupName name) {
  if (!_layer.IsAlive()) {
    // A new scene: its forms are built again on first use.
    Node* layer = UITheme::CreatePopupLayer(&SceneManager::ActiveRoot(), "ServiceForms", FormsSortOrder);
    _layer = layer;
    _consent = ConfirmationPopup::Create(layer);
    // Both forms are ConfirmationPopups, so each gets its own node name to be told apart by.
    _consent->GetNode().SetName("AdConsentPopup");
    _signIn = ConfirmationPopup::Create(layer);
    _signIn->GetNode().SetName("SignInPopup");
    _leaderboard = LeaderboardPopup::Create(layer);
    for (Popup* popup : {_consent, _signIn, _leaderboard}) popup->Initialize();
  }
  // Any name other than AD_CONSENT and SIGN_IN yields the leaderboard.
  Popup* popup = name == PopupName::AD_CONSENT ? _consent : name == PopupName::SIGN_IN ? _signIn : _leaderboard;
  if (PopupManager* manager = PopupManager::Instance()) {
    // The manager shows popups by name, so the form must be listed before Open calls Show; nothing
    // is added if the name already leads to this popup.
    if (manager->GetPopupById(name) != popup) manager->popupInfos.push_back({name, popup});
  }
  return popup;
}

void ServiceFormsView::Open(PopupName name, const PopupData& data, PopupClosed closed) {
  Popup* popup = PopupFor(name);
  if (PopupManager* manager = PopupManager::Instance()) {
    manager->Show(name, &data, std::move(closed));
  } else {
    popup->Show(&data, std::move(closed), nullptr);
  }
}

void ServiceFormsView::ShowConsentForm(bool privacyOptions, Answer answer) {
  // privacyOptions changes only the title; content and buttons are the same in both cases.
  PopupData data{UITheme::Localized(privacyOptions ? "Ads.PRIVACY_OPTIONS_TITLE" : "Ads.CONSENT_TITLE"),
                 UITheme::Localized("Ads.CONSENT_CONTENT"), UITheme::Localized("Ads.CONSENT_DECLINE"),
                 UITheme::Localized("Ads.CONSENT_ACCEPT")};
  Open(PopupName::AD_CONSENT, data, [answer](bool cancelled, const PopupData*) {
    // The popup reports cancelled while the caller wants accepted, hence the negation. An empty
    // answer is allowed.
    if (answer) answer(!cancelled);
  });
}

void ServiceFormsView::ShowSignInPrompt(const std::string& playerName, std::function<void(bool accepted)> answer) {
  std::string content = LocalizationManager::GetLocaleStringWithKey("Leaderboard.SIGN_IN_CONTENT");
  // The text names the player where the table leaves a place for it.
  if (content.find("{0}") != std::string::npos) {
    // Only the first "{0}" is replaced, 3 being its length: "Play as {0}?" with Ann becomes "Play
    // as Ann?". A text without it stays as it is.
    content.replace(content.find("{0}"), 3, playerName);
  }
  PopupData data{UITheme::Localized("Leaderboard.SIGN_IN_TITLE"), content, UITheme::Localized("Common.CANCEL"),
                 UITheme::Localized("Leaderboard.SIGN_IN")};
  Open(PopupName::SIGN_IN, data, [answer](bool cancelled, const PopupData*) {
    if (answer) answer(!cancelled);
  });
}

void ServiceFormsView::ShowLeaderboard(const std::string& playerName, const std::vector<LeaderboardEntry>& entries) {
  // The player's name comes first and the entries follow in the order given; with no entries the
  // name is all that is passed.
  PopupData data{playerName};
  for (const LeaderboardEntry& entry : entries) data.emplace_back(entry);
  Open(PopupName::LEADERBOARD, data, nullptr);
}
