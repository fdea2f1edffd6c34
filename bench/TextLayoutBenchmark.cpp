// The cost of laying out and rendering one wrapped label as its text grows: the font library's
// own wrapping of the whole string (what a label did with any text), against the game's line
// breaking (SdlText::BreakLines, linear in the length) and a label's real path, which also
// bounds the text (Text::Bounded).
#include "runtime/Text.h"
#include "runtime/platform/SdlText.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <string>

namespace {

TTF_Font* Font() {
  static TTF_Font* font = [] {
    TTF_Init();
    return SdlText::GetFont(36, false, 0);
  }();
  return font;
}

// A level name with no break opportunity: the wrapping's worst case.
std::string LongName(size_t bytes) { return std::string(bytes, 'W'); }

void Render(benchmark::State& state, const std::string& text, bool breakHere) {
  TTF_Font* font = Font();
  if (font == nullptr) {
    state.SkipWithError("no font");
    return;
  }
  SDL_Color white{255, 255, 255, 255};
  for (auto _ : state) {
    SDL_Surface* surface =
        breakHere ? SdlText::RenderLines(font, SdlText::BreakLines(font, text, 680), 1)
                  : TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, 680);
    benchmark::DoNotOptimize(surface);
    SDL_FreeSurface(surface);
  }
  state.SetLabel(std::to_string(text.size()) + " bytes rendered");
}

void LibraryWrap(benchmark::State& state) { Render(state, LongName(static_cast<size_t>(state.range(0))), false); }
void LinearWrap(benchmark::State& state) { Render(state, LongName(static_cast<size_t>(state.range(0))), true); }
void Label(benchmark::State& state) { Render(state, Text::Bounded(LongName(static_cast<size_t>(state.range(0)))), true); }

}  // namespace

BENCHMARK(LibraryWrap)->Arg(1024)->Arg(4096)->Arg(16384)->Arg(65536)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(LinearWrap)->Arg(1024)->Arg(4096)->Arg(16384)->Arg(65536)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Label)->Arg(1024)->Arg(4096)->Arg(65536)->Arg(262144)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
