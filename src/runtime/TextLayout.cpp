#include "runtime/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {
struct Word {
  uint32_t Begin = 0;
  uint32_t End = 0;
  float Width = 0;
  int Gap = 0;     // spaces between it and the word before, on the same line
  int Breaks = 0;  // newlines between it and the word before
};

// Splits at spaces and newlines, measuring each word once.
float MeasureWords(std::string_view text, int size, bool bold, TextMeasure& measure, std::vector<Word>& words) {
  words.clear();
  int gap = 0, breaks = 0;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++gap;
      ++i;
      continue;
    }
    if (text[i] == '\n') {
      ++breaks;
      gap = 0;
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && text[end] != ' ' && text[end] != '\n') ++end;
    Word word;
    word.Begin = static_cast<uint32_t>(i);
    word.End = static_cast<uint32_t>(end);
    word.Width = measure.Width(text.substr(i, end - i), size, bold);
    word.Gap = words.empty() ? 0 : gap;
    word.Breaks = words.empty() ? 0 : breaks;
    words.push_back(word);
    gap = 0;
    breaks = 0;
    i = end;
  }
  return words.empty() ? 0 : measure.Width(" ", size, bold);
}

// Greedy breaking at `width` (0 or less: only at newlines). Fills `lines` when given; returns
// the number of lines either way. Widths here are sums of the measured words.
size_t Break(const std::vector<Word>& words, float space, float width, std::vector<TextLine>* lines) {
  if (lines != nullptr) lines->clear();
  size_t count = 0;
  TextLine line;
  for (size_t k = 0; k < words.size(); ++k) {
    const Word& word = words[k];
    bool newLine = k == 0;
    int blank = 0;
    if (k > 0 && word.Breaks > 0) {
      newLine = true;
      blank = word.Breaks - 1;
    } else if (k > 0 && width > 0 && line.Width + word.Gap * space + word.Width > width + TextLayout::Slack) {
      newLine = true;
    }
    if (!newLine) {
      line.Width += word.Gap * space + word.Width;
      line.End = word.End;
      continue;
    }
    if (k > 0) {
      ++count;
      if (lines != nullptr) lines->push_back(line);
    }
    for (int b = 0; b < blank; ++b) {
      ++count;
      if (lines != nullptr) lines->push_back(TextLine{word.Begin, word.Begin, 0});
    }
    line = TextLine{word.Begin, word.End, word.Width};
  }
  if (!words.empty()) {
    ++count;
    if (lines != nullptr) lines->push_back(line);
  }
  return count;
}

bool Fits(const TextLayoutResult& result, const TextLayoutRequest& request) {
  bool wide = request.BoxWidth > 0 && result.Width > request.BoxWidth + TextLayout::Slack;
  bool tall = request.BoxHeight > 0 && result.Height > request.BoxHeight + TextLayout::Slack;
  return !wide && !tall;
}

TextLayoutResult LayAt(const TextLayoutRequest& request, int size, bool wrap, bool even, TextMeasure& measure,
                       std::vector<Word>& words) {
  TextLayoutResult result;
  result.PixelSize = size;
  result.LineHeight = measure.LineHeight(size, request.Bold);
  result.LineSkip = measure.LineSkip(size, request.Bold);
  float space = MeasureWords(request.Text, size, request.Bold, measure, words);
  float width = wrap ? request.BoxWidth : 0;
  size_t count = Break(words, space, width, &result.Lines);
  if (even && width > 0 && count > 1) {
    // The narrowest width that still gives as many lines, so the lines come out about even.
    float low = 0, high = width;
    for (const Word& word : words) low = std::max(low, word.Width);
    for (int step = 0; step < 12 && high - low > 1; ++step) {
      float middle = (low + high) / 2;
      (Break(words, space, middle, nullptr) <= count ? high : low) = middle;
    }
    Break(words, space, high, &result.Lines);
  }
  for (TextLine& line : result.Lines) {
    line.Width = line.End > line.Begin ? measure.Width(request.Text.substr(line.Begin, line.End - line.Begin), size,
                                                       request.Bold)
                                       : 0;
    result.Width = std::max(result.Width, line.Width);
  }
  if (!result.Lines.empty()) {
    result.Height = result.LineHeight + static_cast<float>(result.Lines.size() - 1) * result.LineSkip;
  }
  result.Overflows = !Fits(result, request);
  return result;
}

// The largest size in [low, high] whose layout fits, or an empty result when none does. Widths
// grow about in step with the size, so `shrink` (how much smaller the too-large layout at `high`
// must get, estimated from it) points close to the answer: that size and the one above it are
// tried first, and halving the range settles whatever the estimate missed.
TextLayoutResult Largest(int low, int high, const std::function<TextLayoutResult(int)>& layAt,
                         const std::function<float(const TextLayoutResult&)>& shrink) {
  TextLayoutResult top = layAt(high);
  if (!top.Overflows || low >= high) return top.Overflows ? TextLayoutResult{} : top;
  TextLayoutResult found;
  int lastBad = high;
  int guess = std::clamp(static_cast<int>(static_cast<float>(high) * shrink(top)), low, high - 1);
  for (int probe : {guess, guess + 1}) {
    if (probe < low || probe >= lastBad) break;
    TextLayoutResult tried = layAt(probe);
    if (tried.Overflows) {
      lastBad = probe;
      break;
    }
    found = std::move(tried);
    low = probe + 1;
  }
  while (low < lastBad) {
    int middle = low + (lastBad - low) / 2;
    TextLayoutResult tried = layAt(middle);
    if (tried.Overflows) {
      lastBad = middle;
    } else {
      found = std::move(tried);
      low = middle + 1;
    }
  }
  return found;
}

// How much a layout must shrink to fit the box: on one line by its width and height, wrapped by
// the area its lines cover (with some room lost at the ends of lines).
float ShrinkOneLine(const TextLayoutResult& laid, const TextLayoutRequest& request) {
  float scale = 1;
  if (request.BoxWidth > 0 && laid.Width > 0) scale = std::min(scale, request.BoxWidth / laid.Width);
  if (request.BoxHeight > 0 && laid.Height > 0) scale = std::min(scale, request.BoxHeight / laid.Height);
  return scale;
}

float ShrinkWrapped(const TextLayoutResult& laid, const TextLayoutRequest& request) {
  float covered = 0;
  for (const TextLine& line : laid.Lines) covered += line.Width;
  covered *= laid.LineSkip * 1.2f;
  if (request.BoxWidth <= 0 || request.BoxHeight <= 0 || covered <= 0) return ShrinkOneLine(laid, request);
  return std::min(1.0f, std::sqrt(request.BoxWidth * request.BoxHeight / covered));
}
}  // namespace

TextLayoutResult TextLayout::Lay(const TextLayoutRequest& request, TextMeasure& measure) {
  std::vector<Word> words;
  int preferred = std::max(1, request.PixelSize);
  int minimum = std::clamp(request.MinPixelSize, 1, preferred);
  if (!request.BestFit) return LayAt(request, preferred, request.Wrap, false, measure, words);
  // Smaller on one line first; wrapping only once the minimum is reached.
  TextLayoutResult oneLine = Largest(
      minimum, preferred, [&](int size) { return LayAt(request, size, false, false, measure, words); },
      [&](const TextLayoutResult& laid) { return ShrinkOneLine(laid, request); });
  if (oneLine.PixelSize > 0 || !request.Wrap) {
    return oneLine.PixelSize > 0 ? oneLine : LayAt(request, minimum, false, false, measure, words);
  }
  TextLayoutResult wrapped = Largest(
      minimum, preferred, [&](int size) { return LayAt(request, size, true, true, measure, words); },
      [&](const TextLayoutResult& laid) { return ShrinkWrapped(laid, request); });
  return wrapped.PixelSize > 0 ? wrapped : LayAt(request, minimum, true, true, measure, words);
}
