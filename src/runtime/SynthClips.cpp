/*
 * Holds a fixed table of sound recipes and hands out one shared clip per name. A recipe is a
 * function that adds tones and noise bursts to a ClipSynth, using small helpers that return parts
 * it can adjust. Get wraps a recipe in a generator and caches the clip, so asking for a clip and
 * computing its samples are separate steps. RenderNext and the background thread force the second
 * step ahead of play. The cache has no lock, so the worker is given a ready list of clips and
 * never looks one up.
 */
#include "runtime/SynthClips.h"

#include "runtime/AudioClip.h"
#include "runtime/Check.h"
#include "runtime/ClipSynth.h"
#include "runtime/Log.h"

#include <algorithm>
#include <array>
#include <functional>
#include <atomic>
#include <map>
#include <thread>

namespace {
using Tone = ClipSynth::Tone;
using Noise = ClipSynth::Noise;
using Envelope = ClipSynth::Envelope;
using Filter = ClipSynth::Filter;
using Wave = ClipSynth::Wave;

float Hz(int midi) { return ClipSynth::NoteHz(midi); }

// A plucked note: bright at the start, mellow as the overtones die away.
Tone Pluck(float hz, float duration, float gain = 1.0f) {
  Tone tone;
  tone.FromHz = hz;
  tone.Duration = duration;
  tone.Gain = gain;
  tone.Partials = {{2, 0.35f}, {3, 0.15f}, {4, 0.07f}};
  tone.PartialDamping = 6;
  // The last envelope value scales down with short notes: a 0.09 s pluck gets 0.027, and from 0.2
  // s upward it stays at 0.06.
  tone.Env = {0.003f, duration * 0.35f, 0, std::min(0.06f, duration * 0.3f)};
  return tone;
}

// A small bell: inharmonic partials that ring and fade faster than the fundamental.
Tone Bell(float hz, float duration, float gain = 1.0f) {
  Tone tone;
  tone.FromHz = hz;
  tone.Duration = duration;
  tone.Gain = gain;
  tone.Partials = {{2.0f, 0.4f}, {2.76f, 0.25f}, {5.4f, 0.1f}, {8.93f, 0.04f}};
  tone.PartialDamping = 4;
  tone.Env = {0.002f, duration * 0.4f, 0, std::min(0.08f, duration * 0.3f)};
  return tone;
}

// Sets no partials, wave shape or vibrato. Recipes that want them change the returned tone before
// adding it.
Tone Soft(float hz, float duration, Envelope env, float gain = 1.0f) {
  Tone tone;
  tone.FromHz = hz;
  tone.Duration = duration;
  tone.Gain = gain;
  tone.Env = env;
  return tone;
}

// Works on a copy, so a recipe can place one tone at several times without changing its own.
Tone At(Tone tone, float start) {
  tone.Start = start;
  return tone;
}

Tone Glide(Tone tone, float toHz, float glideTime = 0) {
  tone.ToHz = toHz;
  tone.GlideTime = glideTime;
  return tone;
}

// The seed defaults to 1. Recipes that layer several bursts pass other seeds so the layers do not
// repeat the same noise.
Noise Burst(Filter kind, float fromHz, float toHz, float duration, Envelope env, float gain = 1.0f,
            float resonance = 0.7f, uint32_t seed = 1) {
  Noise noise;
  noise.Kind = kind;
  noise.FromHz = fromHz;
  noise.ToHz = toHz;
  noise.Duration = duration;
  noise.Env = env;
  noise.Gain = gain;
  noise.Resonance = resonance;
  noise.Seed = seed;
  return noise;
}

Noise At(Noise noise, float start) {
  noise.Start = start;
  return noise;
}

void Button(ClipSynth& s) {
  s.Add(Glide(Soft(1500, 0.06f, {0.001f, 0.018f, 0, 0.01f}), 1000, 0.03f));
  s.Add(Burst(Filter::HighPass, 3000, 0, 0.012f, {0.0005f, 0.004f, 0, 0.004f}, 0.3f));
  s.Peak(0.45f);
}

void ButtonPopup(ClipSynth& s) {
  Tone tone = Glide(Soft(380, 0.17f, {0.004f, 0.08f, 0.2f, 0.06f}), 880, 0.1f);
  tone.Partials = {{2, 0.2f}};
  s.Add(tone);
  s.Peak(0.5f);
}

void BlockPlace(ClipSynth& s) {
  // Low enough to feel solid, with overtones and a "tok" that small phone speakers still carry.
  Tone body = Glide(Soft(300, 0.12f, {0.002f, 0.05f, 0, 0.03f}), 190, 0.06f);
  body.Partials = {{2, 0.4f}, {3, 0.15f}};
  body.PartialDamping = 25;
  s.Add(body);
  s.Add(Soft(880, 0.04f, {0.001f, 0.01f, 0, 0.01f}, 0.35f));
  s.Add(Burst(Filter::LowPass, 1800, 600, 0.04f, {0.001f, 0.012f, 0, 0.01f}, 0.5f));
  s.Peak(0.6f);
}

void BlockPick(ClipSynth& s) {
  s.Add(Glide(Soft(520, 0.07f, {0.002f, 0.03f, 0, 0.02f}), 780));
  s.Peak(0.4f);
}

void BlockMiss(ClipSynth& s) {
  Tone low = Glide(Soft(Hz(58), 0.22f, {0.005f, 0.12f, 0.2f, 0.06f}), Hz(55));
  low.Shape = Wave::Triangle;
  s.Add(low);
  // The copy keeps the shape and envelope of the low tone and runs one semitone above it at both
  // ends (59 to 56 against 58 to 55), so the two clash for the whole slide.
  Tone rub = low;
  rub.FromHz = Hz(59);
  rub.ToHz = Hz(56);
  rub.Gain = 0.6f;
  s.Add(rub);
  s.Peak(0.5f);
}

void BlockClear(ClipSynth& s) {
  s.Add(Burst(Filter::BandPass, 2500, 6000, 0.08f, {0.001f, 0.025f, 0, 0.02f}, 0.6f, 1.5f));
  s.Add(Glide(Pluck(900, 0.09f), 1400, 0.04f));
  s.Peak(0.5f);
}

void GameOver(ClipSynth& s) {
  const std::array<int, 3> fall = {67, 63, 60};  // G4, E-flat 4, C4: a minor fall
  for (size_t i = 0; i < fall.size(); ++i) {
    Tone note = Soft(Hz(fall[i]), 0.3f, {0.01f, 0.3f, 0.3f, 0.1f});
    note.Shape = Wave::Triangle;
    note.Partials = {{2, 0.2f}};
    // Notes start at 0, 0.22 and 0.44 s but last 0.3 s, so each runs into the next.
    s.Add(At(note, 0.22f * static_cast<float>(i)));
  }
  // The closing note starts at 0.66 s, the next 0.22 s beat after the three above. Change both
  // together, along with the low C added under it.
  Tone last = Soft(Hz(55), 1.0f, {0.01f, 0.6f, 0.2f, 0.4f});
  last.Shape = Wave::Triangle;
  last.VibratoHz = 5;
  last.VibratoDepth = 0.006f;
  s.Add(At(last, 0.66f));
  s.Add(At(Soft(Hz(48), 1.0f, {0.05f, 0.6f, 0.2f, 0.4f}, 0.4f), 0.66f));
  s.Echo(0.18f, 0.25f);
  s.Peak(0.6f);
}

void Revive(ClipSynth& s) {
  s.Arpeggio(0, 0.07f, {Hz(72), Hz(76), Hz(79), Hz(84)}, Bell(Hz(72), 0.5f, 0.8f));
  Tone shine = Soft(Hz(84), 0.7f, {0.05f, 0.4f, 0.3f, 0.3f}, 0.5f);
  shine.VibratoHz = 6;
  shine.VibratoDepth = 0.004f;
  s.Chord(0.3f, {Hz(84), Hz(88), Hz(91)}, shine);
  s.Add(Burst(Filter::BandPass, 800, 5000, 0.45f, {0.2f, 0, 1, 0.2f}, 0.25f, 1.2f));
  s.Echo(0.09f, 0.3f);
  s.Peak(0.65f);
}

// Streak steps climb a major pentatonic scale from C5, so any run of them sounds consonant.
void ComboStep(ClipSynth& s, int step) {
  static constexpr std::array<int, SynthClips::StreakStepCount> scale = {0, 2, 4, 7, 9, 12, 14, 16};
  // Out-of-range steps are held at the ends: 0 plays as step 1, and 9 or more plays as step 8.
  const int index = std::clamp(step, 1, SynthClips::StreakStepCount) - 1;
  // Step 4 gives index 3, scale entry 7 and so note 79, the G above C5.
  const float root = Hz(72 + scale[static_cast<size_t>(index)]);
  // Starts 3% flat and slides up to pitch.
  Tone pluck = Glide(Pluck(root * 0.97f, 0.4f), root, 0.03f);
  s.Add(pluck);
  Tone fifth = pluck;
  // Both ends of the glide are scaled, so the fifth, and the octave below it in the code, slide in
  // parallel with the main note.
  fifth.FromHz *= 1.5f;
  fifth.ToHz *= 1.5f;
  fifth.Gain = 0.5f;
  s.Add(fifth);
  Tone octave = pluck;
  octave.FromHz *= 2;
  octave.ToHz *= 2;
  octave.Gain = 0.35f;
  s.Add(octave);
  if (index >= 3) s.Add(At(Bell(root * 4, 0.3f, 0.2f), 0.02f));  // later steps sparkle
  s.Echo(0.08f, 0.2f);
  // Later steps are slightly louder: 0.55 for the first up to 0.69 for the eighth.
  s.Peak(0.55f + 0.02f * static_cast<float>(index));
}

void Coin(ClipSynth& s) {
  Tone first = Soft(Hz(83), 0.08f, {0.002f, 0.05f, 0.3f, 0.02f});
  first.Partials = {{2, 0.3f}, {3, 0.2f}, {4, 0.1f}};
  first.PartialDamping = 8;
  s.Add(first);
  // Copied after the partials and damping are set, so both notes share one timbre; only pitch,
  // length and envelope differ.
  Tone second = first;
  second.FromHz = Hz(88);
  second.Duration = 0.35f;
  second.Env = {0.002f, 0.15f, 0, 0.08f};
  s.Add(At(second, 0.07f));
  s.Echo(0.07f, 0.15f);
  s.Peak(0.5f);
}

void Star(ClipSynth& s) {
  s.Arpeggio(0, 0.045f, {Hz(88), Hz(92), Hz(95), Hz(100)}, Bell(Hz(88), 0.35f, 0.7f));
  s.Echo(0.11f, 0.3f);
  s.Peak(0.5f);
}

void CountdownTick(ClipSynth& s) {
  Tone tick = Soft(1100, 0.05f, {0.001f, 0.015f, 0, 0.015f});
  tick.Partials = {{2.7f, 0.3f}};
  tick.PartialDamping = 40;
  s.Add(tick);
  s.Peak(0.45f);
}

void Whoosh(ClipSynth& s) {
  s.Add(Burst(Filter::BandPass, 350, 2600, 0.4f, {0.17f, 0, 1, 0.2f}, 1.0f, 1.2f));
  s.Add(Burst(Filter::BandPass, 200, 900, 0.4f, {0.15f, 0, 1, 0.22f}, 0.5f, 1.0f, 7));
  s.Peak(0.45f);
}

void Bounce(ClipSynth& s) {
  Tone tone = Glide(Soft(300, 0.14f, {0.003f, 0.06f, 0, 0.04f}), 520, 0.08f);
  tone.Partials = {{2, 0.15f}};
  s.Add(tone);
  s.Peak(0.45f);
}

void TargetComplete(ClipSynth& s) {
  s.Arpeggio(0, 0.08f, {Hz(72), Hz(76), Hz(79)}, Pluck(Hz(72), 0.35f));
  // The chord at 0.24 s is three arpeggio steps of 0.08 s, so it lands on the beat after the third
  // note.
  s.Chord(0.24f, {Hz(72), Hz(76), Hz(79), Hz(84)}, Pluck(Hz(72), 0.8f, 0.6f));
  s.Echo(0.1f, 0.25f);
  s.Peak(0.6f);
}

void Firework(ClipSynth& s) {
  s.Add(Burst(Filter::LowPass, 3000, 400, 0.6f, {0.002f, 0.12f, 0, 0.2f}));
  // Crackles after the bang, at fixed times so the clip is the same every run.
  static constexpr std::array<float, 7> crackles = {0.12f, 0.17f, 0.21f, 0.29f, 0.33f, 0.41f, 0.48f};
  // Each crackle takes the next seed, 11 to 17, so the seven pops differ from each other and from
  // the bang, which uses the default 1.
  uint32_t seed = 11;
  for (float at : crackles) {
    // Band-passed, not high-passed: pops rather than hiss.
    s.Add(At(Burst(Filter::BandPass, 2500, 0, 0.015f, {0.0005f, 0.004f, 0, 0.005f}, 0.6f, 1.5f, seed++), at));
  }
  s.Peak(0.55f);
}

void LightHalo(ClipSynth& s) {
  Tone pad = Soft(Hz(72), 1.0f, {0.25f, 0, 1, 0.4f}, 0.4f);
  pad.VibratoHz = 4;
  pad.VibratoDepth = 0.003f;
  s.Chord(0, {Hz(72), Hz(79), Hz(88)}, pad);
  s.Add(Burst(Filter::BandPass, 4000, 6000, 1.0f, {0.3f, 0, 1, 0.4f}, 0.15f, 2.0f));
  s.Peak(0.4f);
}

void TrophyUpgrade(ClipSynth& s) {
  Tone note = Soft(Hz(67), 0.3f, {0.008f, 0.2f, 0.3f, 0.08f});
  note.Shape = Wave::Triangle;
  s.Arpeggio(0, 0.1f, {Hz(67), Hz(72), Hz(76), Hz(79)}, note);
  Tone hold = Soft(Hz(72), 1.0f, {0.02f, 0.5f, 0.4f, 0.35f}, 0.6f);
  hold.Shape = Wave::Triangle;
  hold.VibratoHz = 5;
  hold.VibratoDepth = 0.004f;
  // Four arpeggio steps of 0.1 s put the held chord at 0.4 s. If the step or the number of notes
  // changes, this time must follow.
  s.Chord(0.4f, {Hz(72), Hz(76), Hz(79), Hz(84)}, hold);
  s.Echo(0.12f, 0.25f);
  s.Peak(0.65f);
}

void BoxOpen(ClipSynth& s) {
  s.Add(Glide(Soft(200, 0.15f, {0.01f, 0.08f, 0, 0.04f}, 0.6f), 500));
  s.Add(Burst(Filter::BandPass, 1200, 3000, 0.2f, {0.02f, 0.08f, 0, 0.06f}, 0.5f, 1.2f));
  s.Chord(0.12f, {Hz(84), Hz(91)}, Bell(Hz(84), 0.6f, 0.6f));
  s.Peak(0.55f);
}

void LightBallFly(ClipSynth& s) {
  s.Add(Burst(Filter::BandPass, 500, 4000, 0.8f, {0.3f, 0, 1, 0.3f}, 1.0f, 1.2f));
  Tone shimmer = Glide(Soft(600, 0.8f, {0.3f, 0, 1, 0.3f}, 0.25f), 1800);
  shimmer.VibratoHz = 9;
  shimmer.VibratoDepth = 0.02f;
  s.Add(shimmer);
  s.Peak(0.45f);
}

void LightBallExplode(ClipSynth& s) {
  s.Add(Burst(Filter::LowPass, 5000, 500, 0.5f, {0.002f, 0.1f, 0, 0.15f}));
  s.Chord(0.02f, {Hz(84), Hz(88), Hz(91), Hz(96)}, Bell(Hz(84), 0.8f, 0.5f));
  s.Echo(0.1f, 0.3f);
  s.Peak(0.6f);
}

void MarkComplete(ClipSynth& s) {
  s.Add(Bell(Hz(88), 0.5f, 0.7f));
  s.Add(At(Bell(Hz(91), 0.5f, 0.6f), 0.06f));
  s.Peak(0.5f);
}

// An eight-second loop: C, A minor, F, G, plucked arpeggios over a soft bass. Every note ends
// inside the loop, so the seam is silent and the loop does not click.
void MusicLoop(ClipSynth& s) {
  static constexpr std::array<std::array<int, 4>, 4> chords = {{
      {48, 55, 64, 67},  // C
      {45, 52, 60, 64},  // A minor
      {41, 48, 57, 60},  // F
      {43, 50, 59, 62},  // G
  }};
  static constexpr std::array<int, 8> pattern = {0, 1, 2, 3, 2, 1, 2, 3};
  constexpr float bar = 2.0f;
  // Eight steps of 0.25 s fill a bar, one for each entry of the pattern.
  constexpr float step = bar / 8;
  for (size_t c = 0; c < chords.size(); ++c) {
    const float barStart = bar * static_cast<float>(c);
    // The bass is the chord's lowest note an octave down, held for the whole bar.
    s.Add(At(Soft(Hz(chords[c][0] - 12), bar, {0.08f, 0, 1, 0.4f}, 0.35f), barStart));
    for (size_t i = 0; i < pattern.size(); ++i) {
      const float at = barStart + step * static_cast<float>(i);
      // Cuts a note that would pass the end at 8 s. The last one starts at 7.75 s and gets 0.25 s,
      // the one before it 0.5 s; the others keep 0.6 s.
      const float length = std::min(0.6f, bar * 4 - at);
      // The pattern entry picks one of the four chord notes, which is then raised an octave.
      s.Add(At(Pluck(Hz(chords[c][static_cast<size_t>(pattern[i])] + 12), length, 0.45f), at));
    }
  }
  s.EdgeFade(0.01f);
  // The lowest peak in the catalogue, which keeps the music under the effects.
  s.Peak(0.35f);
}

// Name is both the public name and the cache key. Build is a std::function rather than a plain
// pointer because the combo entries capture their step.
struct Recipe {
  std::string Name;
  std::function<void(ClipSynth&)> Build;
};

// Built once on first use and not changed afterwards, so pointers to its entries stay valid while
// the game runs. Its order is the order of Names(), and so the order in which clips are rendered
// ahead of play.
const std::vector<Recipe>& Recipes() {
  static const std::vector<Recipe> recipes = [] {
    std::vector<Recipe> list = {
        {"Button", Button},
        {"ButtonPopup", ButtonPopup},
        {"block_place", BlockPlace},
        {"block_pick", BlockPick},
        {"block_miss", BlockMiss},
        {"block_clear", BlockClear},
        {"gameOver", GameOver},
        {"Revive", Revive},
    };
    for (int step = 1; step <= SynthClips::StreakStepCount; ++step) {
      // The step is captured by value because the recipe runs long after the loop variable is
      // gone.
      list.push_back({"combo_" + std::to_string(step), [step](ClipSynth& s) { ComboStep(s, step); }});
    }
    const std::vector<Recipe> rest = {
        {"coin", Coin},
        {"star", Star},
        {"countdown_tick", CountdownTick},
        {"whoosh", Whoosh},
        {"bounce", Bounce},
        {"target_complete", TargetComplete},
        {"firework", Firework},
        {"light_halo", LightHalo},
        {"trophy_upgrade", TrophyUpgrade},
        {"box_open", BoxOpen},
        {"light_ball_fly", LightBallFly},
        {"light_ball_explode", LightBallExplode},
        {"mark_complete", MarkComplete},
        {"music_loop", MusicLoop},
    };
    list.insert(list.end(), rest.begin(), rest.end());
    return list;
  }();
  return recipes;
}

// Compares names exactly, including case: "Button" is found, "button" is not. The result points
// into the static list, so the caller must not free it.
const Recipe* FindRecipe(std::string_view name) {
  for (const Recipe& recipe : Recipes()) {
    if (recipe.Name == name) return &recipe;
  }
  return nullptr;
}

// std::less<> lets find take a string_view without building a std::string first.
std::map<std::string, std::shared_ptr<AudioClip>, std::less<>>& Cache() {
  static std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> cache;
  return cache;
}

// The background renderer: a thread and its stop flag, joined when the process ends.
struct Renderer {
  std::thread Thread;
  std::atomic<bool> Stop{false};
  ~Renderer() {
    // The flag is set before the join so the worker stops after its current clip. Destroying a
    // thread that is still joinable would end the process.
    Stop = true;
    if (Thread.joinable()) Thread.join();
  }
};

// The one instance outlives the worker, which holds a reference to it, because its destructor
// joins the thread first.
Renderer& BackgroundRenderer() {
  static Renderer renderer;
  return renderer;
}
}  // namespace

const std::vector<std::string>& SynthClips::Names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const Recipe& recipe : Recipes()) list.push_back(recipe.Name);
    return list;
  }();
  return names;
}

bool SynthClips::Has(std::string_view name) { return FindRecipe(name) != nullptr; }

// Runs the recipe straight into the caller's synth without using the cache. An unknown name leaves
// the synth untouched and, unlike Get, logs nothing.
bool SynthClips::Describe(std::string_view name, ClipSynth& synth) {
  const Recipe* recipe = FindRecipe(name);
  if (recipe == nullptr) return false;
  recipe->Build(synth);
  return true;
}

// Looks in the cache first, then in the recipes. An unknown name is not cached.
std::shared_ptr<AudioClip> SynthClips::Get(std::string_view name) {
  auto& cache = Cache();
  if (auto found = cache.find(name); found != cache.end()) return found->second;
  const Recipe* recipe = FindRecipe(name);
  CHECK_WARN_OR_RETURN(recipe != nullptr, nullptr, "SynthClips: no built-in sound named {}", name);
  // The generator keeps its own copy of the build function, so a render that happens later or on
  // the worker does not reach back into the recipe list.
  auto build = recipe->Build;
  auto clip = AudioClip::FromGenerator(
      recipe->Name,
      [build] {
        ClipSynth synth(SampleRate);
        build(synth);
        return synth.Render();
      },
      SampleRate);
  // Stored without asking for its samples, so later callers share this clip whether or not it has
  // been rendered.
  cache.emplace(recipe->Name, clip);
  return clip;
}

// Element 0 is combo_1 and element 7 is combo_8. The clips come from the cache, and fetching them
// here does not ask for their samples.
std::vector<std::shared_ptr<AudioClip>> SynthClips::StreakSteps() {
  std::vector<std::shared_ptr<AudioClip>> steps;
  for (int step = 1; step <= StreakStepCount; ++step) steps.push_back(Get("combo_" + std::to_string(step)));
  return steps;
}

// Searches from the first name on each call and skips ready clips, so it needs no position of its
// own and starts over by itself after Clear. At most one clip is rendered per call.
bool SynthClips::RenderNext() {
  for (const std::string& name : Names()) {
    std::shared_ptr<AudioClip> clip = Get(name);
    if (clip != nullptr && !clip->IsReady()) {
      clip->Samples();
      return true;
    }
  }
  return false;
}

void SynthClips::RenderInBackground() {
  Renderer& renderer = BackgroundRenderer();
  // A thread stays joinable after its function returns, until it is joined. A worker that has
  // finished therefore also ends the call here, until StopBackgroundRender or Clear joins it.
  if (renderer.Thread.joinable()) return;
  // The list is gathered on the calling thread because Get changes the cache, which has no lock.
  std::vector<std::shared_ptr<AudioClip>> clips;
  std::shared_ptr<AudioClip> music;
  for (const std::string& name : Names()) {
    std::shared_ptr<AudioClip> clip = Get(name);
    if (clip == nullptr || clip->IsReady()) continue;
    if (name == "music_loop") {
      music = clip;  // the longest by far, and it starts muted
    } else {
      clips.push_back(clip);
    }
  }
  if (music) clips.push_back(music);
  if (clips.empty()) return;
  // An earlier StopBackgroundRender leaves the flag set. It must be cleared before the thread
  // starts, or the worker would return before its first clip.
  renderer.Stop = false;
  // The worker owns the list, and its shared pointers keep the clips alive whatever happens to the
  // cache.
  renderer.Thread = std::thread([clips = std::move(clips), &renderer] {
    for (const std::shared_ptr<AudioClip>& clip : clips) {
      // Checked only between clips, so a stop request waits for at most the clip being rendered.
      if (renderer.Stop) return;
      clip->Samples();
    }
  });
}

// Setting the flag before joining keeps the wait to one clip instead of the rest of the list.
// After the join RenderInBackground can start a new worker. With no worker running, only the flag
// changes, and the next start resets it.
void SynthClips::StopBackgroundRender() {
  Renderer& renderer = BackgroundRenderer();
  renderer.Stop = true;
  if (renderer.Thread.joinable()) renderer.Thread.join();
}

// Clips that callers still hold live on through their shared pointers, but the next Get for the
// same name makes a new, separate clip.
void SynthClips::Clear() {
  StopBackgroundRender();
  Cache().clear();
}
