#include "runtime/platform/SdlAudio.h"

#include "runtime/Audio.h"
#include "runtime/AudioClip.h"
#include "runtime/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

namespace {
constexpr int FirstChannels = 32;
constexpr int MaxChannels = 128;

int MixVolume(float volume) { return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }
}  // namespace

bool SdlAudio::Open() {
  if (_instance != nullptr) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Info("Audio: no sound device ({}); the game plays silently", SDL_GetError());
    return false;
  }
  // Decoders for sound files; WAV works without them, so a missing one is no failure.
  Mix_Init(MIX_INIT_OGG);
  // Every clip is mono: a mono mix keeps each loaded clip at half the size of a stereo one (the
  // music loop alone ~4 MB less) and SDL spreads it over the speakers.
  if (Mix_OpenAudio(Frequency, AUDIO_S16SYS, 1, 1024) != 0) {
    Log::Info("Audio: the sound device did not open ({}); the game plays silently", Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  _instance = new SdlAudio();
  Audio::SetBackend(_instance);
  Log::Info("Audio: {} driver, {} Hz", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "unknown",
            Frequency);
  return true;
}

void SdlAudio::Close() {
  if (_instance == nullptr) return;
  Audio::SetBackend(nullptr);
  delete _instance;
  _instance = nullptr;
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SdlAudio::SdlAudio() { _generations.assign(static_cast<size_t>(Mix_AllocateChannels(FirstChannels)), 0); }

SdlAudio::~SdlAudio() {
  Mix_HaltChannel(-1);
  for (auto& [id, chunk] : _chunks) {
    if (chunk != nullptr) Mix_FreeChunk(chunk);
  }
  _chunks.clear();
}

Mix_Chunk* SdlAudio::ChunkFor(const AudioClip& clip) {
  if (auto found = _chunks.find(clip.Id()); found != _chunks.end()) return found->second;
  Mix_Chunk* chunk = nullptr;
  if (clip.IsFile()) {
    chunk = Mix_LoadWAV(clip.FilePath().c_str());
  } else if (!clip.Samples().empty()) {
    const std::vector<uint8_t> wav = clip.EncodeWav();
    SDL_RWops* memory = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    // The mixer converts the mono 16-bit data to the device's format and copies it.
    if (memory != nullptr) chunk = Mix_LoadWAV_RW(memory, 1);
  }
  if (chunk == nullptr) {
    // Logged once: the clip stays silent from now on.
    Log::Error("Audio: cannot load the clip {} ({})", clip.Name(), clip.Samples().empty() && !clip.IsFile() ? "no samples" : Mix_GetError());
  }
  _chunks.emplace(clip.Id(), chunk);
  return chunk;
}

int SdlAudio::PlayOnFreeChannel(Mix_Chunk* chunk, bool loop) {
  int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0 && ChannelCount() < MaxChannels) {
    // Every channel is busy: add more rather than drop the sound.
    const int count = Mix_AllocateChannels(std::min(MaxChannels, ChannelCount() * 2));
    _generations.resize(static_cast<size_t>(count), 0);
    channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  }
  return channel;
}

AudioMixer::VoiceId SdlAudio::Start(const AudioClip& clip, float volume, bool loop, bool paused) {
  Mix_Chunk* chunk = ChunkFor(clip);
  if (chunk == nullptr) return 0;
  // The volume goes on before the sound starts, so a muted voice never blips.
  const int channel = PlayOnFreeChannel(chunk, loop);
  if (channel < 0 || channel >= ChannelCount()) {
    if (channel >= 0) Mix_HaltChannel(channel);
    return 0;
  }
  Mix_Volume(channel, MixVolume(volume));
  if (paused) Mix_Pause(channel);
  const uint64_t generation = ++_generations[static_cast<size_t>(channel)];
  return MakeVoice(channel, generation);
}

bool SdlAudio::Resolve(VoiceId voice, int& channel) const {
  channel = static_cast<int>(voice & 0xFFFF);
  const uint64_t generation = voice >> 16;
  return channel < ChannelCount() && generation != 0 && _generations[static_cast<size_t>(channel)] == generation;
}

void SdlAudio::SetVolume(VoiceId voice, float volume) {
  int channel;
  if (Resolve(voice, channel)) Mix_Volume(channel, MixVolume(volume));
}

void SdlAudio::Stop(VoiceId voice) {
  int channel;
  if (Resolve(voice, channel)) Mix_HaltChannel(channel);
}

bool SdlAudio::IsPlaying(VoiceId voice) const {
  int channel;
  return Resolve(voice, channel) && Mix_Playing(channel) != 0;
}

void SdlAudio::SetPaused(bool paused) {
  if (paused) {
    Mix_Pause(-1);
  } else {
    Mix_Resume(-1);
  }
}

void SdlAudio::StopAll() { Mix_HaltChannel(-1); }

void SdlAudio::ReleaseClip(uint64_t clipId) {
  auto found = _chunks.find(clipId);
  if (found == _chunks.end()) return;
  if (found->second != nullptr) {
    // Halt whatever still plays the chunk before its memory goes.
    for (int channel = 0; channel < ChannelCount(); ++channel) {
      if (Mix_Playing(channel) && Mix_GetChunk(channel) == found->second) Mix_HaltChannel(channel);
    }
    Mix_FreeChunk(found->second);
  }
  _chunks.erase(found);
}
