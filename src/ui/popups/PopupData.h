// PopupData: the untyped value arrays popups are opened with and answer through (each popup fixes
// its own layout), the PopupClosed callback, and helpers that read one entry safely: a missing
// entry or one of another type gives the fallback, never an exception.
#pragma once

#include <any>
#include <functional>
#include <string>
#include <vector>

using PopupData = std::vector<std::any>;

// cancelled, and the out-data (nullptr when the popup answers none).
using PopupClosed = std::function<void(bool cancelled, const PopupData* outData)>;

namespace PopupDataRead {
// Entry `index` as T, or `fallback` when missing or of another type.
template <typename T> T Get(const PopupData* data, size_t index, T fallback) {
  if (data == nullptr || index >= data->size()) return fallback;
  if (const T* value = std::any_cast<T>(&(*data)[index])) return *value;
  return fallback;
}
// Entry `index` in its text form: strings as they are, const char*, numbers and bools printed;
// "" when missing.
std::string Text(const PopupData* data, size_t index);
// Entry `index` as a number of seconds (float, double or int), or `fallback`.
float Seconds(const PopupData* data, size_t index, float fallback);
}  // namespace PopupDataRead
