/*
 * Static helpers shared by the ad classes. A paid event is turned from micros into a currency
 * amount, logged, passed to analytics if a manager exists, and optionally listed field by field.
 * The rest covers audio pausing, a delayed call and the window's scale.
 */
#include "services/AdmobUtils.h"

#include "runtime/Audio.h"
#include "runtime/Log.h"
#include "runtime/Screen.h"
#include "services/AnalyticsManager.h"

#include <algorithm>
#include <string>

void AdmobUtils::HandlePaidEvent(const std::string& adFormat, const AdValue& adValue,
                                 const AdResponseInfo& responseInfo) {
  // Ad values arrive in millionths of the currency unit: 2500000 micros become 2.5.
  double amount = static_cast<double>(adValue.ValueMicros) / 1000000.0;
  const std::string& adSource = responseInfo.AdSourceName;
  // The attribution service has no local counterpart; its report is a log line.
  Log::Info("[Attribution] ad revenue: source admob_sdk, amount {}, currency {}, network {}, placement {}", amount,
            adValue.CurrencyCode, adSource, adFormat);
  // Without a running analytics manager the event is still logged, just not recorded.
  if (auto* analytics = AnalyticsManager::Instance()) {
    analytics->SendEventAdImpressionRevenue(adFormat, adSource, amount, adValue.CurrencyCode,
                                            AdValuePrecisionName(adValue.Precision));
  }
  // The detail below needs both the debug switch and an Android build; the reports above do not
  // depend on either.
  if (!debugImpressionRevenue || AnalyticsManager::SourcePlatform() != "Android") return;
  Log::Info("####################### {} Ad Value ##########################", adFormat);
  Log::Info("Value: {}", amount);
  Log::Info("Micro value: {}", adValue.ValueMicros);
  Log::Info("Currency: {}", adValue.CurrencyCode);
  Log::Info("Precision: {}", AdValuePrecisionName(adValue.Precision));
  Log::Info("Format: {}", adFormat);
  Log::Info("Adapter unit mapping: {}", responseInfo.AdUnitMapping);
  Log::Info("Adapter class: {}", responseInfo.AdapterClassName);
  Log::Info("Ad source id: {}", responseInfo.AdSourceId);
  Log::Info("Ad source instance id: {}", responseInfo.AdSourceInstanceId);
  Log::Info("Ad source instance name: {}", responseInfo.AdSourceInstanceName);
  Log::Info("Ad source name: {}", responseInfo.AdSourceName);
  Log::Info("Adapter class name: {}", responseInfo.AdapterClassName);
  Log::Info("Latency: {}", responseInfo.LatencyMillis);
  for (const auto& [key, value] : responseInfo.Extras) Log::Info("Extra {}: {}", key, value);
  Log::Info("{}", std::string(66, '#'));
}

void AdmobUtils::EnableDisableAudioOutput(bool enable) { Audio::SetPaused(!enable); }

// An empty action is allowed; the routine then only waits.
Routine AdmobUtils::DelayToInvokeDo(std::function<void()> action, float delaySeconds) {
  co_await WaitSeconds(delaySeconds);
  if (action) action();
}

float AdmobUtils::DeviceScale() {
  // The smaller ratio wins: 1080 × 1920 gives min(3, 3) = 3, while 1920 × 1080 gives min(5.33,
  // 1.69) = 1.69. Raising each side to at least 1 keeps the scale above zero for a window without
  // size.
  return std::min(std::max(1, Screen::Width()) / 360.0f, std::max(1, Screen::Height()) / 640.0f);
}
