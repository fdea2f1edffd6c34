// ConsentService: the game's interface to an ad-consent platform: refresh the player's consent
// information, load and show the consent form when it is required, show the privacy options form,
// forget the stored answer. Answers come back through callbacks (an error message, or none).
// LocalConsentService is the implementation the game ships with.
#pragma once

#include <functional>
#include <optional>
#include <string>

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };

// "Unknown", "NotRequired", "Required", "Obtained".
const char* ConsentStatusName(ConsentStatus status);

class ConsentService {
 public:
  using Done = std::function<void(std::optional<std::string> error)>;

  virtual ~ConsentService() = default;

  virtual ConsentStatus Status() const = 0;
  // Refreshes the status; an error when the platform cannot be reached.
  virtual void Update(Done done) = 0;
  // Shows the consent form when the status is Required; `done` runs when it is dismissed (at once
  // when no form is needed).
  virtual void LoadAndShowConsentFormIfRequired(Done done) = 0;
  virtual void ShowPrivacyOptionsForm(Done done) = 0;
  virtual void Reset() = 0;

  static ConsentService* Current() { return _current; }
  static void SetCurrent(ConsentService* service) { _current = service; }

 private:
  static inline ConsentService* _current = nullptr;
};
