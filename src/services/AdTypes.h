// AdTypes: the plain records the ad network and the game's ad classes hand each other — the ad
// format, a load or show error, the value of a paid impression, who served an ad, a granted
// reward and the banner's size. No behaviour.
#pragma once

#include <cstdint>
#include <map>
#include <string>

enum class AdFormat { Banner, Interstitial, Rewarded };

// "Banner", "Interstitial" or "Reward": the format names revenue reports use.
const char* AdFormatName(AdFormat format);

struct AdError {
  int Code = 0;
  std::string Message;
  // "Code: 3, Message: No fill."
  std::string ToString() const;
};

enum class AdValuePrecision { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };
const char* AdValuePrecisionName(AdValuePrecision precision);

struct AdValue {
  int64_t ValueMicros = 0;
  std::string CurrencyCode = "USD";
  AdValuePrecision Precision = AdValuePrecision::Unknown;
};

// Who served an ad (the serving adapter) and how long it took.
struct AdResponseInfo {
  std::string AdapterClassName;
  std::string AdSourceName;
  std::string AdSourceId;
  std::string AdSourceInstanceId;
  std::string AdSourceInstanceName;
  std::string AdUnitMapping;
  int64_t LatencyMillis = 0;
  std::map<std::string, std::string> Extras;
};

struct AdReward {
  std::string Type;
  double Amount = 0;
};

// Banner size in density-independent units; Adaptive when it spans the screen's width.
struct BannerSize {
  int Width = 320;
  int Height = 50;
  bool Adaptive = false;
  static BannerSize Standard() { return {}; }
  static BannerSize AnchoredAdaptive(int widthDp) { return {widthDp, widthDp <= 400 ? 50 : 90, true}; }
};
