/*
 * Tracks sounding voices and a bounded log of plays, passing the real work to a mixer backend when
 * one is set. A voice started without a backend has BackendVoice 0 and lives by the clock instead:
 * its running time, less the paused time, is compared with the clip length. Both pause setters go
 * through ApplyPause, which keeps the paused-time totals those clock voices rely on. Finished
 * voices are not removed when they end but at the next StartVoice or LiveVoiceCount.
 */
#include "runtime/Audio.h"

#include "runtime/AudioClip.h"
#include "runtime/Time.h"

#include <nlohmann/json.hpp>

#include <algorithm>

void Audio::SetBackend(AudioMixer* backend) {
  if (backend == _backend) return;
  // Voices of the old backend are its own; they end with it. Their clips are let go only after
  // the switch, so a clip freed here is not reported to a backend that may be gone.
  std::vector<Voice> ended;
  // Voices without a backend voice stay in the list and go on by the clock.
  for (auto it = _voices.begin(); it != _voices.end();) {
    if (it->BackendVoice != 0) {
      ended.push_back(std::move(*it));
      it = _voices.erase(it);
    } else {
      ++it;
    }
  }
  _backend = backend;
  // A new backend may hand out the same voice numbers as the old one; the epoch keeps a stale
  // number from reaching the wrong sound.
  ++_backendEpoch;
  if (_backend != nullptr) _backend->SetPaused(IsPaused());
}

double Audio::PausedSeconds() {
  // Finished pauses plus the one still running: 3 seconds earlier and 2 so far in the current
  // pause give 5.
  return _pausedTotal + (IsPaused() ? Time::RealTime() - _pauseBegan : 0.0);
}

// Callers must take IsPaused() before changing their flag. When the overall state stays the same
// nothing happens, so overlapping pauses are not counted twice.
void Audio::ApplyPause(bool wasPaused) {
  const bool paused = IsPaused();
  if (paused == wasPaused) return;
  if (paused) {
    _pauseBegan = Time::RealTime();
  } else {
    _pausedTotal += Time::RealTime() - _pauseBegan;
  }
  if (_backend != nullptr) _backend->SetPaused(paused);
}

void Audio::SetPaused(bool paused) {
  const bool was = IsPaused();
  _paused = paused;
  ApplyPause(was);
}

void Audio::SetApplicationPaused(bool paused) {
  const bool was = IsPaused();
  _applicationPaused = paused;
  ApplyPause(was);
}

bool Audio::IsAlive(const Voice& voice) {
  if (voice.BackendVoice != 0) {
    return voice.BackendEpoch == _backendEpoch && _backend != nullptr && _backend->IsPlaying(voice.BackendVoice);
  }
  // The clock went back (a new App): this voice belongs to a run that is over.
  if (Time::RealTime() < voice.StartedAt) return false;
  // A looping clock voice ends only when it is stopped or the clock goes back.
  if (voice.Loop) return true;
  // Only pauses since the start are subtracted. Started at 10 with 3 paused seconds, now 20 with
  // 5: 10 - 2 = 8 seconds played, so a 9 second clip is alive and an 8 second one is over.
  const double elapsed = Time::RealTime() - voice.StartedAt - (PausedSeconds() - voice.PausedAtStart);
  return elapsed < static_cast<double>(voice.Clip->LengthSeconds());
}

Audio::Voice* Audio::Find(VoiceId voice) {
  for (Voice& v : _voices) {
    if (v.Id == voice) return &v;
  }
  return nullptr;
}

void Audio::Prune() {
  _voices.erase(std::remove_if(_voices.begin(), _voices.end(), [](const Voice& v) { return !IsAlive(v); }),
                _voices.end());
}

Audio::VoiceId Audio::StartVoice(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) {
  if (!clip) return 0;
  Prune();
  Voice voice;
  voice.Clip = clip;
  voice.Loop = loop;
  voice.StartedAt = Time::RealTime();
  voice.PausedAtStart = PausedSeconds();
  if (_backend != nullptr) {
    voice.BackendVoice = _backend->Start(*clip, std::clamp(volume, 0.0f, 1.0f), loop, IsPaused());
    // The backend did not start the clip: nothing is listed, and the caller gets 0, as for a null
    // clip.
    if (voice.BackendVoice == 0) return 0;
    voice.BackendEpoch = _backendEpoch;
  }
  voice.Id = _nextVoice++;
  _voices.push_back(std::move(voice));
  return _voices.back().Id;
}

void Audio::SetVoiceVolume(VoiceId voice, float volume) {
  Voice* found = Find(voice);
  // Does nothing for clock voices, finished ids or voices of an earlier backend.
  if (found == nullptr || found->BackendVoice == 0 || found->BackendEpoch != _backendEpoch || !_backend) return;
  _backend->SetVolume(found->BackendVoice, std::clamp(volume, 0.0f, 1.0f));
}

void Audio::StopVoice(VoiceId voice) {
  for (auto it = _voices.begin(); it != _voices.end(); ++it) {
    if (it->Id != voice) continue;
    if (it->BackendVoice != 0 && it->BackendEpoch == _backendEpoch && _backend != nullptr) {
      _backend->Stop(it->BackendVoice);
    }
    // erase invalidates the iterator, so the loop must end here.
    _voices.erase(it);
    return;
  }
}

bool Audio::IsVoicePlaying(VoiceId voice) {
  const Voice* found = Find(voice);
  return found != nullptr && IsAlive(*found);
}

size_t Audio::LiveVoiceCount() {
  Prune();
  return _voices.size();
}

void Audio::Record(PlayRecord record) {
  // Drops the oldest entry, so LastPlayedClip and CountPlays see only the latest PlayLogCapacity
  // records.
  if (_log.size() >= PlayLogCapacity) _log.erase(_log.begin());
  _log.push_back(std::move(record));
}

std::string Audio::LastPlayedClip() {
  for (auto it = _log.rbegin(); it != _log.rend(); ++it) {
    if (it->Started) return it->Clip;
  }
  return "";
}

size_t Audio::CountPlays(const std::string& clip) {
  return static_cast<size_t>(
      std::count_if(_log.begin(), _log.end(), [&](const PlayRecord& r) { return r.Started && r.Clip == clip; }));
}

void Audio::ReleaseClip(uint64_t clipId) {
  if (_backend != nullptr) _backend->ReleaseClip(clipId);
}

void Audio::Reset() {
  for (const Voice& voice : _voices) {
    if (voice.BackendVoice != 0 && voice.BackendEpoch == _backendEpoch && _backend != nullptr) {
      _backend->Stop(voice.BackendVoice);
    }
  }
  _voices.clear();
  _log.clear();
  const bool was = IsPaused();
  _paused = false;
  _applicationPaused = false;
  // Must run before the totals are cleared: leaving a pause adds its length to _pausedTotal, which
  // would otherwise survive the reset. _nextVoice is not reset, so ids from before do not match
  // later voices.
  ApplyPause(was);
  _pausedTotal = 0;
  _pauseBegan = 0;
}

nlohmann::json Audio::DescribeState() {
  nlohmann::json plays = nlohmann::json::array();
  constexpr size_t shown = 20;
  // Starts at the last 20 records: with 50 logged, at index 30. The size test keeps the unsigned
  // subtraction from wrapping on a short log.
  for (size_t i = _log.size() > shown ? _log.size() - shown : 0; i < _log.size(); ++i) {
    const PlayRecord& r = _log[i];
    plays.push_back({{"clip", r.Clip},
                     {"source", r.Source},
                     {"volume", r.Volume},
                     {"muted", r.Muted},
                     {"oneShot", r.OneShot},
                     {"loop", r.Loop},
                     {"started", r.Started},
                     {"frame", r.Frame}});
  }
  // LiveVoiceCount prunes, so describing the state also drops finished voices.
  return {{"device", HasBackend()},
          {"paused", _paused},
          {"applicationPaused", _applicationPaused},
          {"liveVoices", LiveVoiceCount()},
          {"lastPlayed", LastPlayedClip()},
          {"plays", plays}};
}
