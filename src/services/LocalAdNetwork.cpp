/*
 * Simulates an ad network inside the game: timers answer the loads, and Roll decides from the
 * configured rates whether a load is filled or a show fails. Load hands out a LocalFullScreenAd,
 * whose Show enters BeginShowing; the ad then stays in _showing until EndShowing takes it out and
 * Finish raises its events. Banner views report changes through UpdateBanner. Ads and banners hold
 * a plain pointer to the network plus a weak copy of its _alive token, which tells them whether
 * the network is still there.
 */
#include "services/LocalAdNetwork.h"

#include "common/Timer.h"
#include "runtime/Check.h"
#include "runtime/JsonRecord.h"
#include "runtime/Log.h"
#include "runtime/Random.h"
#include "runtime/Screen.h"
#include "services/AdmobUtils.h"
#include "services/ServiceSettings.h"

#include <algorithm>
#include <cmath>

namespace {

// A number setting in [min, max], or the fallback (logged when present but bad).
double NumberSetting(const nlohmann::json& raw, const char* key, double fallback, double min, double max) {
  auto found = raw.find(key);
  if (found == raw.end()) return fallback;
  JsonResult<double> read = FromJsonValue<double>(*found);
  // A value out of range is refused, not clamped: an "ads_fill_rate" of 1.5 is logged and the
  // fallback of 1 is used.
  CHECK_OR_RETURN(read.IsOk() && std::isfinite(read.Value) && read.Value >= min && read.Value <= max, fallback,
                  "[LocalAdNetwork] setting \"{}\" must be a number from {} to {}; keeping {}", key, min, max,
                  fallback);
  return read.Value;
}

std::string TextSetting(const nlohmann::json& raw, const char* key, const std::string& fallback) {
  auto found = raw.find(key);
  if (found == raw.end()) return fallback;
  JsonResult<std::string> read = FromJsonValue<std::string>(*found);
  CHECK_OR_RETURN(read.IsOk() && read.Value.size() <= 200, fallback,
                  "[LocalAdNetwork] setting \"{}\" must be a text of at most 200 characters; keeping the default", key);
  return read.Value;
}
}  // namespace

LocalAdSettings LocalAdSettings::From(const ServiceSettings& settings) {
  const nlohmann::json& raw = settings.Raw();
  LocalAdSettings s;
  // A new LocalAdSettings already holds the defaults, so passing a field as its own fallback
  // leaves it unchanged when the key is absent or bad.
  s.FillRate = NumberSetting(raw, "ads_fill_rate", s.FillRate, 0, 1);
  s.LoadLatencySeconds = NumberSetting(raw, "ads_load_latency_seconds", s.LoadLatencySeconds, 0, 30);
  // Read as a double and cut toward zero, so 3.7 becomes 3; the bounds keep the cast within the
  // range of int.
  s.LoadErrorCode = static_cast<int>(NumberSetting(raw, "ads_load_error_code", s.LoadErrorCode, -1e6, 1e6));
  s.LoadErrorMessage = TextSetting(raw, "ads_load_error_message", s.LoadErrorMessage);
  s.ShowFailRate = NumberSetting(raw, "ads_show_fail_rate", s.ShowFailRate, 0, 1);
  s.ShowErrorCode = static_cast<int>(NumberSetting(raw, "ads_show_error_code", s.ShowErrorCode, -1e6, 1e6));
  s.ShowErrorMessage = TextSetting(raw, "ads_show_error_message", s.ShowErrorMessage);
  if (auto fails = raw.find("ads_start_fails"); fails != raw.end()) {
    JsonResult<bool> read = FromJsonValue<bool>(*fails);
    if (read.IsOk()) {
      s.StartFails = read.Value;
    } else {
      Log::Error("[LocalAdNetwork] setting \"ads_start_fails\" must be true or false; keeping false");
    }
  }
  s.ImpressionValueMicros =
      static_cast<int64_t>(NumberSetting(raw, "ads_impression_value_micros", 1500, 0, 1e9));
  return s;
}

// One house interstitial or rewarded ad.
class LocalFullScreenAd : public FullScreenAd, public std::enable_shared_from_this<LocalFullScreenAd> {
 public:
  LocalFullScreenAd(LocalAdNetwork* network, AdFormat format, AdResponseInfo info)
      : _network(network), _alive(network->_alive), _format(format), _info(std::move(info)) {}

  AdFormat Format() const override { return _format; }
  // The first Show moves the state on from Loaded and nothing sets it back, so an ad can be shown
  // only once.
  bool CanShowAd() const override { return _state == State::Loaded && !_alive.expired(); }
  AdResponseInfo GetResponseInfo() const override { return _info; }

  void Show(std::function<void(const AdReward&)> userEarnedReward) override {
    if (_alive.expired()) return;
    if (!CanShowAd() || _network->Roll(_network->_settings.ShowFailRate)) {
      AdError error{_network->_settings.ShowErrorCode, _network->_settings.ShowErrorMessage};
      // The state has not changed yet, so this second test separates a failed roll, which keeps
      // the configured error, from an ad already used, which gets code 4.
      if (!CanShowAd()) error = {4, "The ad has already been shown or destroyed."};
      _state = State::Done;
      // The timer's shared reference keeps the ad alive until the failure is reported, even if its
      // owner lets go. A Destroy in between silences the report.
      auto self = shared_from_this();
      Timer::Schedule(_network, 0, [self, error] {
        if (self->_state != State::Destroyed && self->OnAdFailedToShow) self->OnAdFailedToShow(error);
      });
      return;
    }
    // Set before BeginShowing, because Finish ignores an ad that is not in the Showing state.
    _state = State::Showing;
    _reward = std::move(userEarnedReward);
    _network->BeginShowing(shared_from_this());
    if (OnAdPaid) OnAdPaid(_network->ImpressionValue());
  }

  void Destroy() override {
    _state = State::Destroyed;
    // Clearing the callbacks stops later reports and releases whatever they captured.
    OnAdClosed = nullptr;
    OnAdFailedToShow = nullptr;
    OnAdPaid = nullptr;
    _reward = nullptr;
  }

  // The showing ad leaves the screen.
  void Finish(bool watchedToEnd) {
    if (_state != State::Showing) return;
    // Leaving Showing before the callbacks run makes a repeated Finish do nothing, so the reward
    // is granted at most once.
    _state = State::Done;
    // The reward comes before the close event, so a close handler can already take it into
    // account.
    if (watchedToEnd && _format == AdFormat::Rewarded && _reward) _reward(AdReward{"revive", 1});
    if (OnAdClosed) OnAdClosed();
  }

 private:
  enum class State { Loaded, Showing, Done, Destroyed };
  LocalAdNetwork* _network;
  std::weak_ptr<bool> _alive;
  AdFormat _format;
  AdResponseInfo _info;
  State _state = State::Loaded;
  std::function<void(const AdReward&)> _reward;
};

// The house banner strip.
class LocalBannerView : public BannerView {
 public:
  LocalBannerView(LocalAdNetwork* network, std::string unitId, BannerSize size)
      : _network(network), _alive(network->_alive), _unitId(std::move(unitId)), _size(size) {}
  ~LocalBannerView() override {
    Destroy();
    _self.reset();
  }

  void LoadAd() override {
    if (_destroyed || _alive.expired()) return;
    ++_network->_loadCount;
    // Numbers the loads so that only the latest one counts: after two quick calls the first timer
    // carries 1 while _request is 2, and its answer is dropped.
    int request = ++_request;
    std::weak_ptr<bool> self = _self;
    Timer::Schedule(_network, static_cast<float>(_network->_settings.LoadLatencySeconds), [this, request, self] {
      // The captured self token must be tested first, since the other tests read members of a view
      // that may be gone.
      if (self.expired() || _alive.expired() || _destroyed || request != _request) return;
      // A failed reload leaves _loaded as it was, so a strip loaded earlier stays on screen.
      if (!_network->Roll(_network->_settings.FillRate)) {
        if (OnBannerAdLoadFailed)
          OnBannerAdLoadFailed(AdError{_network->_settings.LoadErrorCode, _network->_settings.LoadErrorMessage});
        return;
      }
      _loaded = true;
      _network->UpdateBanner(this);
      if (OnBannerAdLoaded) OnBannerAdLoaded();
      if (OnAdPaid) OnAdPaid(_network->ImpressionValue());
    });
  }
  void Show() override {
    _visible = true;
    if (!_alive.expired()) _network->UpdateBanner(this);
  }
  void Hide() override {
    _visible = false;
    if (!_alive.expired()) _network->UpdateBanner(this);
  }
  void Destroy() override {
    if (_destroyed) return;
    _destroyed = true;
    _visible = false;
    // The update must come before _banner is cleared: UpdateBanner ignores a view that is not the
    // current one, and the strip would stay visible. Clearing the pointer afterwards keeps the
    // network from holding a view that is gone.
    if (!_alive.expired()) _network->UpdateBanner(this);
    if (!_alive.expired() && _network->_banner == this) _network->_banner = nullptr;
  }
  void SetPosition(int x, int y) override {
    _x = x;
    _y = y;
  }
  float GetHeightInPixels() const override { return _size.Height * AdmobUtils::DeviceScale(); }
  AdResponseInfo GetResponseInfo() const override { return _network->ResponseInfo(AdFormat::Banner, _unitId); }

  bool IsOnScreen() const { return _loaded && _visible && !_destroyed; }

 private:
  LocalAdNetwork* _network;
  std::weak_ptr<bool> _alive;
  std::string _unitId;
  BannerSize _size;
  bool _loaded = false;
  bool _visible = true;
  bool _destroyed = false;
  int _request = 0;
  // Tells pending timers that this view still exists. The network's token cannot do that, because
  // a view may be destroyed while the network lives on.
  std::shared_ptr<bool> _self = std::make_shared<bool>(true);
  int _x = 0;
  int _y = 0;
};

LocalAdNetwork::LocalAdNetwork() : LocalAdNetwork(LocalAdSettings::From(ServiceSettings::Current())) {}
LocalAdNetwork::LocalAdNetwork(LocalAdSettings settings)
    : _settings(std::move(settings)), _alive(std::make_shared<bool>(true)) {}
LocalAdNetwork::~LocalAdNetwork() {
  // Repeats the step from OnDestroy, so Current() does not keep pointing here if the object is
  // destroyed without that call.
  if (AdNetwork::Current() == this) AdNetwork::SetCurrent(nullptr);
}

void LocalAdNetwork::OnDestroy() {
  // From here on, ads and banners that outlive the network see an expired token and stop calling
  // into it.
  _alive.reset();
  _showing.reset();
  _banner = nullptr;
  if (AdNetwork::Current() == this) AdNetwork::SetCurrent(nullptr);
}

void LocalAdNetwork::Initialize(InitCallback done) {
  bool fails = _settings.StartFails;
  Timer::Schedule(this, 0, [done = std::move(done), fails] {
    if (fails) {
      done(nullptr);
      return;
    }
    // The list is local, so the pointer given to done is valid only during the call; a null
    // pointer reports a failed start.
    std::vector<AdapterStatus> status{{"LocalHouseAds", "Ready"}};
    done(&status);
  });
}

void LocalAdNetwork::LoadInterstitial(const std::string& adUnitId, LoadCallback done) {
  Load(AdFormat::Interstitial, adUnitId, std::move(done));
}
void LocalAdNetwork::LoadRewarded(const std::string& adUnitId, LoadCallback done) {
  Load(AdFormat::Rewarded, adUnitId, std::move(done));
}

void LocalAdNetwork::Load(AdFormat format, const std::string& adUnitId, LoadCallback done) {
  // Counts requests, filled or not; banner loads add to the same counter.
  ++_loadCount;
  Timer::Schedule(this, static_cast<float>(_settings.LoadLatencySeconds), [this, format, adUnitId,
                                                                           done = std::move(done)] {
    if (!Roll(_settings.FillRate)) {
      done(nullptr, AdError{_settings.LoadErrorCode, _settings.LoadErrorMessage});
      return;
    }
    done(std::make_shared<LocalFullScreenAd>(this, format, ResponseInfo(format, adUnitId)), std::nullopt);
  });
}

std::unique_ptr<BannerView> LocalAdNetwork::CreateBanner(const std::string& adUnitId, BannerSize size) {
  auto banner = std::make_unique<LocalBannerView>(this, adUnitId, size);
  // A non-owning pointer to the newest banner, which the view clears in its Destroy. An older
  // view's updates are ignored from now on.
  _banner = banner.get();
  return banner;
}

std::string LocalAdNetwork::TestAdUnitId(AdFormat format) const {
  switch (format) {
    case AdFormat::Banner: return "local-test-banner";
    case AdFormat::Interstitial: return "local-test-interstitial";
    case AdFormat::Rewarded: return "local-test-rewarded";
  }
  return "";
}

bool LocalAdNetwork::Roll(double rate) {
  // Rates at or beyond the ends are settled without drawing a number, so the default rates (fill
  // 1, show failure 0) give fixed results. With a rate of 0.25, a drawn 0.2 passes and 0.25 does
  // not.
  if (rate >= 1) return true;
  if (rate <= 0) return false;
  return Random::Value() < rate;
}

AdValue LocalAdNetwork::ImpressionValue() const {
  // The amount is in millionths of the currency unit: the default 1500 is 0.0015 USD.
  return AdValue{_settings.ImpressionValueMicros, "USD", AdValuePrecision::Estimated};
}

AdResponseInfo LocalAdNetwork::ResponseInfo(AdFormat format, const std::string& adUnitId) const {
  AdResponseInfo info;
  info.AdapterClassName = "com.google.ads.mediation.admob.AdMobAdapter";
  info.AdSourceName = "House ads";
  info.AdSourceId = "local-house";
  info.AdSourceInstanceId = adUnitId;
  info.AdSourceInstanceName = std::string(AdFormatName(format)) + " house ad";
  info.AdUnitMapping = adUnitId;
  // Reports the configured delay, not a measured one: 0.4 seconds gives 400.
  info.LatencyMillis = static_cast<int64_t>(_settings.LoadLatencySeconds * 1000);
  return info;
}

bool LocalAdNetwork::IsShowingFullScreen() const { return _showing != nullptr; }
// Banner here means that nothing is showing, since only interstitial and rewarded ads reach
// _showing; IsShowingFullScreen gives the plain answer.
AdFormat LocalAdNetwork::ShowingFormat() const { return _showing ? _showing->Format() : AdFormat::Banner; }

// The earlier ad is ended before _showing is assigned, as EndShowing acts on whatever that field
// holds. The replaced ad gets its close event but no reward.
void LocalAdNetwork::BeginShowing(const std::shared_ptr<LocalFullScreenAd>& ad) {
  // A new showing replaces one that never closed (the network shows one at a time).
  if (_showing) EndShowing(false);
  _showing = ad;
  if (_presenter) _presenter->PresentFullScreen(ad->Format());
}

bool LocalAdNetwork::EndShowing(bool watchedToEnd) {
  if (!_showing) return false;
  // Taken out of _showing before the presenter and the ad's callbacks run, so a callback that
  // shows another ad does not end this one again. The local reference keeps the ad alive until
  // Finish returns.
  auto ad = std::move(_showing);
  _showing.reset();
  if (_presenter) _presenter->DismissFullScreen();
  ad->Finish(watchedToEnd);
  return true;
}

bool LocalAdNetwork::CloseShowingAd() { return EndShowing(false); }
bool LocalAdNetwork::WatchShowingAdToEnd() { return EndShowing(true); }

void LocalAdNetwork::UpdateBanner(LocalBannerView* banner) {
  if (banner != _banner) return;
  bool visible = banner != nullptr && banner->IsOnScreen();
  // Recorded with or without a presenter, so IsBannerVisible also answers when nothing draws the
  // strip.
  _bannerVisible = visible;
  if (_presenter) _presenter->SetBannerVisible(visible, banner ? banner->GetHeightInPixels() : 0);
}
