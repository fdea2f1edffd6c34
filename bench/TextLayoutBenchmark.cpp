// Laying a text out with the real font: best fit in a button-sized box and word wrapping in a
// body-sized box, for texts of growing length. The cost should grow linearly with the words.
#include "runtime/Text.h"
#include "runtime/TextLayout.h"
#include "runtime/platform/SdlText.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {
std::string Words(int count) {
  static const char* const words[] = {"Подтвердить", "tháng", "Anmeldung", "fehlgeschlagen", "ngày", "de", "score"};
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += ' ';
    text += words[i % 7];
  }
  return text;
}

void Lay(benchmark::State& state, float width, float height, bool bestFit, bool bounded = false) {
  TextLayoutRequest request;
  std::string text = Words(static_cast<int>(state.range(0)));
  // What a label holds of it: a text from outside (a level name) is cut to Text::MaxBytes.
  if (bounded) text = Text::Bounded(std::move(text));
  request.Text = text;
  request.PixelSize = 34;
  request.MinPixelSize = 22;
  request.Bold = true;
  request.BestFit = bestFit;
  request.BoxWidth = width;
  request.BoxHeight = height;
  TextMeasure& measure = SdlText::FontMeasure();
  if (SdlText::GetFont(34, true, 0) == nullptr) {
    state.SkipWithError("font missing");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(TextLayout::Lay(request, measure));
  state.SetComplexityN(state.range(0));
}

void BM_TextLayoutBestFitInAButton(benchmark::State& state) { Lay(state, 222, 84, true); }
void BM_TextLayoutWrappedBody(benchmark::State& state) { Lay(state, 520, 0, false); }
void BM_TextLayoutWrappedLabelBounded(benchmark::State& state) { Lay(state, 520, 0, false, true); }
}  // namespace

BENCHMARK(BM_TextLayoutBestFitInAButton)->RangeMultiplier(8)->Range(1, 4096)->Complexity();
BENCHMARK(BM_TextLayoutWrappedBody)->RangeMultiplier(8)->Range(1, 4096)->Complexity();
BENCHMARK(BM_TextLayoutWrappedBody)->Arg(32768)->Arg(262144);
BENCHMARK(BM_TextLayoutWrappedLabelBounded)->Arg(512)->Arg(32768)->Arg(262144);

BENCHMARK_MAIN();
