/*
 * Turns the ad enums and errors into text for logs and reports.
 */
#include "services/AdTypes.h"

#include <fmt/format.h>

const char* AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Banner: return "Banner";
    case AdFormat::Interstitial: return "Interstitial";
    case AdFormat::Rewarded: return "Reward";
  }
  // Reached only by a number cast to the enum that matches no entry. With no default case,
  // compilers can still warn when a new format lacks a name.
  return "Unknown";
}

const char* AdValuePrecisionName(AdValuePrecision precision) {
  switch (precision) {
    case AdValuePrecision::Unknown: return "Unknown";
    case AdValuePrecision::Estimated: return "Estimated";
    case AdValuePrecision::PublisherProvided: return "PublisherProvided";
    case AdValuePrecision::Precise: return "Precise";
  }
  return "Unknown";
}

std::string AdError::ToString() const { return fmt::format("Code: {}, Message: {}", Code, Message); }
