/*
 * Describes short interface sounds as recipes of tones and filtered noise, and turns them into
 * shared clips by name. Each recipe fills a ClipSynth; the table in Recipes ties it to its name,
 * and Names, Has and Describe all read that table. Get wraps Describe in a generator for an
 * AudioClip and caches the clip, so later calls with the same name share it.
 */
#include "ui/sounds/GameSounds.h"

#include "runtime/AudioClip.h"
#include "runtime/ClipSynth.h"

#include <algorithm>
#include <functional>
#include <map>

namespace {
using Tone = ClipSynth::Tone;
using Noise = ClipSynth::Noise;
using Envelope = ClipSynth::Envelope;
using Filter = ClipSynth::Filter;
using Wave = ClipSynth::Wave;

float Hz(int midi) { return ClipSynth::NoteHz(midi); }

// The bell-like tone most recipes here start from; they change its start or wave shape afterwards.
// The envelope follows the duration, with its last value capped: 0.16 s gives 0.048, while 0.45 s
// would give 0.135 and is held at 0.08.
Tone Chime(float hz, float duration, float gain) {
  Tone tone;
  tone.FromHz = hz;
  tone.Duration = duration;
  tone.Gain = gain;
  tone.Partials = {{2.0f, 0.3f}, {3.0f, 0.12f}, {4.2f, 0.05f}};
  tone.PartialDamping = 5;
  tone.Env = {0.003f, duration * 0.45f, 0, std::min(0.08f, duration * 0.3f)};
  return tone;
}

// A soft airy rise with a bright blip on top: a panel arriving.
void PopupOpen(ClipSynth& s) {
  Noise air;
  air.Duration = 0.18f;
  air.Gain = 0.25f;
  air.Kind = Filter::BandPass;
  air.FromHz = 600;
  air.ToHz = 3200;
  air.Resonance = 1.2f;
  air.Env = {0.06f, 0, 1, 0.08f};
  s.Add(air);
  Tone blip = Chime(Hz(79), 0.16f, 0.5f);
  // The blip starts while the air is still rising and ends at 0.23 s, 0.05 s after it.
  blip.Start = 0.07f;
  s.Add(blip);
  s.Peak(0.55f);
}

// The same falling away, quieter.
void PopupClose(ClipSynth& s) {
  Noise air;
  air.Duration = 0.15f;
  air.Gain = 0.25f;
  air.Kind = Filter::BandPass;
  air.FromHz = 2800;
  air.ToHz = 500;
  air.Resonance = 1.2f;
  air.Env = {0.01f, 0, 1, 0.08f};
  s.Add(air);
  Tone blip = Chime(Hz(72), 0.12f, 0.4f);
  s.Add(blip);
  s.Peak(0.45f);
}

// A major arpeggio with a sparkle on top.
void GoodJob(ClipSynth& s) {
  // Notes 72, 76, 79 and 84 are C, E, G and the C above. The chime's own pitch is 0 because the
  // pitches come from the list.
  s.Arpeggio(0, 0.07f, {Hz(72), Hz(76), Hz(79), Hz(84)}, Chime(0, 0.45f, 0.6f));
  Tone sparkle = Chime(Hz(96), 0.3f, 0.2f);
  // Four steps of 0.07, which is where a fifth note would fall.
  sparkle.Start = 0.28f;
  s.Add(sparkle);
  s.Echo(0.11f, 0.25f).Peak(0.65f);
}

// Two soft falling notes: no room left, gently.
void NoSpace(ClipSynth& s) {
  Tone a = Chime(Hz(67), 0.3f, 0.6f);
  a.Shape = Wave::Triangle;
  Tone b = Chime(Hz(62), 0.45f, 0.6f);
  b.Shape = Wave::Triangle;
  // The first note lasts 0.3 s, so the two overlap by 0.14 s and the fall sounds joined.
  b.Start = 0.16f;
  s.Add(a).Add(b).Peak(0.55f);
}

// A short wooden tick for confirm buttons.
void Confirm(ClipSynth& s) {
  Tone tick = Chime(Hz(84), 0.08f, 0.7f);
  tick.Shape = Wave::Triangle;
  s.Add(tick);
  Noise click;
  click.Duration = 0.02f;
  click.Gain = 0.2f;
  click.Kind = Filter::HighPass;
  click.FromHz = 3000;
  s.Add(click).Peak(0.5f);
}

// A bright fanfare: a rising triad, then a held chord with a slow vibrato.
void NewRecord(ClipSynth& s) {
  s.Arpeggio(0, 0.09f, {Hz(67), Hz(72), Hz(76)}, Chime(0, 0.3f, 0.55f));
  Tone held;
  held.Duration = 0.7f;
  held.Shape = Wave::Triangle;
  held.Gain = 0.4f;
  held.VibratoHz = 5;
  held.VibratoDepth = 0.006f;
  held.Env = {0.02f, 0.5f, 0.4f, 0.2f};
  // The same three notes as the arpeggio, each an octave (12 semitones) higher. As there, the
  // pitches come from the list, so held has none of its own.
  s.Chord(0.3f, {Hz(79), Hz(84), Hz(88)}, held);
  s.Echo(0.12f, 0.2f).Peak(0.7f);
}

// A quick upward sweep with a chime at the top, for a streak step.
void StreakRise(ClipSynth& s) {
  Tone sweep;
  sweep.Duration = 0.25f;
  sweep.FromHz = Hz(60);
  sweep.ToHz = Hz(84);
  sweep.Shape = Wave::Triangle;
  sweep.Gain = 0.35f;
  sweep.Env = {0.01f, 0, 1, 0.05f};
  s.Add(sweep);
  Tone top = Chime(Hz(88), 0.35f, 0.5f);
  // The sweep climbs two octaves in 0.25 s, and the chime enters 0.05 s before it ends, so no gap
  // is heard.
  top.Start = 0.2f;
  s.Add(top).Peak(0.6f);
}

using Recipe = std::function<void(ClipSynth&)>;
// A new sound needs its recipe function and a row here; the lookups below follow, and so does
// SoundManager::DefaultTable through Names. The table is built on the first call.
const std::vector<std::pair<std::string, Recipe>>& Recipes() {
  static const std::vector<std::pair<std::string, Recipe>> recipes = {
      {"popup_open", PopupOpen}, {"popup_close", PopupClose}, {"good_job", GoodJob},       {"no_space", NoSpace},
      {"confirm", Confirm},      {"new_record", NewRecord},   {"streak_rise", StreakRise},
  };
  return recipes;
}
}  // namespace

const std::vector<std::string>& GameSounds::Names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const auto& [name, recipe] : Recipes()) list.push_back(name);
    return list;
  }();
  return names;
}

bool GameSounds::Has(std::string_view name) {
  return std::find(Names().begin(), Names().end(), name) != Names().end();
}

bool GameSounds::Describe(std::string_view name, ClipSynth& synth) {
  for (const auto& [id, recipe] : Recipes()) {
    if (id == name) {
      recipe(synth);
      return true;
    }
  }
  return false;
}

std::shared_ptr<AudioClip> GameSounds::Get(std::string_view name) {
  // The cache holds its clips until the program ends. std::less<> lets find take the string_view
  // without building a string.
  static std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> cache;
  if (auto found = cache.find(name); found != cache.end()) return found->second;
  // Unknown names stop here, so they never enter the cache and the generator can ignore what
  // Describe answers.
  if (!Has(name)) return nullptr;
  // The generator keeps its own copy of the name, since it may run after the caller's string_view
  // has gone.
  std::string id(name);
  auto clip = AudioClip::FromGenerator(
      id,
      [id] {
        ClipSynth synth(AudioClip::DefaultSampleRate);
        Describe(id, synth);
        return synth.Render();
      },
      AudioClip::DefaultSampleRate);
  cache.emplace(id, clip);
  return clip;
}
