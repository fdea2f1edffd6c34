#include "classic/ClassicGameCode.h"

#include "engine/GameInstanceData.h"
#include "runtime/Random.h"
#include "ui/theme/UITheme.h"

#include <array>
#include <charconv>
#include <optional>

namespace {
constexpr int PayloadLength = ClassicGameCode::Length - 1;
constexpr uint64_t Base = 32;

// Payload bits, high to low: strategy (2), major (5), minor (8), patch (8) — masked by the seed
// — then the seed (32): 55 bits, exactly the 11 characters before the check.
constexpr int SeedBits = 32;
constexpr int PartBits = 8;
constexpr int MajorBits = 5;

constexpr int HeaderBits = 2 + MajorBits + 2 * PartBits;

// The header (strategy and version) is masked by bits drawn from the seed, so codes of one
// version do not all start alike; the seed is read first and the mask undone.
uint64_t HeaderMask(uint32_t seed) {
  uint64_t z = static_cast<uint64_t>(seed) * 0x9E3779B97F4A7C15ull;
  z ^= z >> 29;
  return (z >> 17) & ((uint64_t{1} << HeaderBits) - 1);
}

int ValueOf(char c) {
  const size_t at = ClassicGameCode::Alphabet.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Luhn mod N over the payload: every second value from the right is doubled and its base-32
// digits summed, which catches every single wrong character and most swapped neighbours.
int CheckValue(const std::array<int, PayloadLength>& values) {
  int sum = 0;
  bool doubled = true;
  for (int i = PayloadLength - 1; i >= 0; --i) {
    int v = values[static_cast<size_t>(i)];
    if (doubled) {
      v *= 2;
      v = v / static_cast<int>(Base) + v % static_cast<int>(Base);
    }
    sum += v;
    doubled = !doubled;
  }
  return (static_cast<int>(Base) - sum % static_cast<int>(Base)) % static_cast<int>(Base);
}

struct Version {
  uint32_t Major = 0, Minor = 0, Patch = 0;
};

std::optional<Version> SplitVersion(const std::string& text) {
  Version version;
  uint32_t* parts[3] = {&version.Major, &version.Minor, &version.Patch};
  const char* at = text.data();
  const char* end = text.data() + text.size();
  for (int i = 0; i < 3; ++i) {
    if (at == end || *at < '0' || *at > '9') return std::nullopt;
    auto [next, error] = std::from_chars(at, end, *parts[i]);
    if (error != std::errc()) return std::nullopt;
    at = next;
    if (i < 2) {
      if (at == end || *at != '.') return std::nullopt;
      ++at;
    }
  }
  if (at != end || version.Major >= (1u << MajorBits) || version.Minor >= (1u << PartBits) ||
      version.Patch >= (1u << PartBits)) {
    return std::nullopt;
  }
  return version;
}

std::string Localized(const std::string& key, const std::string& first = {}, const std::string& second = {}) {
  std::string text = UITheme::Localized(key);
  for (auto [mark, value] : {std::pair<std::string_view, const std::string*>{"{0}", &first}, {"{1}", &second}}) {
    if (size_t at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), *value);
  }
  return text;
}
}  // namespace

std::string ClassicGameCode::KeptVersion(const std::string& contentVersion) {
  std::optional<Version> version = SplitVersion(contentVersion);
  if (!version || (version->Major == 0 && version->Minor == 0 && version->Patch == 0)) return "";
  return std::to_string(version->Major) + "." + std::to_string(version->Minor) + "." + std::to_string(version->Patch);
}

ClassicGameCode ClassicGameCode::Fresh(ClassicPieceGenerator::Strategy strategy, const std::string& contentVersion) {
  ClassicGameCode code;
  code.Seed = static_cast<uint32_t>(Random::NextBits() >> 32);
  code.Strategy = strategy;
  code.ContentVersion = KeptVersion(contentVersion);
  return code;
}

std::string ClassicGameCode::ToText() const {
  const Version version = SplitVersion(ContentVersion).value_or(Version{});
  uint64_t bits = static_cast<uint64_t>(Strategy) & 3u;
  bits = (bits << MajorBits) | version.Major;
  bits = (bits << PartBits) | version.Minor;
  bits = (bits << PartBits) | version.Patch;
  bits ^= HeaderMask(Seed);
  bits = (bits << SeedBits) | Seed;
  std::array<int, PayloadLength> values{};
  for (int i = PayloadLength - 1; i >= 0; --i) {
    values[static_cast<size_t>(i)] = static_cast<int>(bits % Base);
    bits /= Base;
  }
  std::string text;
  for (int i = 0; i < PayloadLength; ++i) {
    if (i > 0 && i % 4 == 0) text += '-';
    text += Alphabet[static_cast<size_t>(values[static_cast<size_t>(i)])];
  }
  text += Alphabet[static_cast<size_t>(CheckValue(values))];
  return text;
}

ClassicGameCode::ParseResult ClassicGameCode::Parse(std::string_view text, const std::string& runningVersion,
                                                    ClassicGameCode& out) {
  ClassicGameCode code;
  ParseResult read = Read(text, code);
  if (!read.IsOk()) return read;
  ParseResult version = code.CheckVersion(runningVersion);
  if (!version.IsOk()) return version;
  out = code;
  return {};
}

ClassicGameCode::ParseResult ClassicGameCode::CheckVersion(const std::string& runningVersion) const {
  if (ContentVersion != KeptVersion(runningVersion)) return {Problem::OtherContentVersion, ContentVersion};
  return {};
}

ClassicGameCode::ParseResult ClassicGameCode::Read(std::string_view text, ClassicGameCode& out) {
  std::string plain;
  for (char c : text) {
    if (c == '-' || c == ' ') continue;
    // Anything longer than a code is refused before it is copied further.
    if (plain.size() > static_cast<size_t>(Length)) return {Problem::WrongLength, ""};
    plain += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  if (plain.empty()) return {Problem::Empty, ""};
  for (char c : plain) {
    // A byte outside printable ASCII is not shown back to the player.
    if (ValueOf(c) < 0) return {Problem::BadCharacter, (c > ' ' && c < 127) ? std::string(1, c) : std::string("?")};
  }
  if (plain.size() != static_cast<size_t>(Length)) return {Problem::WrongLength, ""};
  std::array<int, PayloadLength> values{};
  uint64_t bits = 0;
  for (int i = 0; i < PayloadLength; ++i) {
    values[static_cast<size_t>(i)] = ValueOf(plain[static_cast<size_t>(i)]);
    bits = bits * Base + static_cast<uint64_t>(values[static_cast<size_t>(i)]);
  }
  if (CheckValue(values) != ValueOf(plain.back())) return {Problem::CheckFailed, ""};

  ClassicGameCode code;
  code.Seed = static_cast<uint32_t>(bits & 0xFFFFFFFFu);
  bits >>= SeedBits;
  bits ^= HeaderMask(code.Seed);
  const uint64_t patch = bits & 0xFFu;
  bits >>= PartBits;
  const uint64_t minor = bits & 0xFFu;
  bits >>= PartBits;
  const uint64_t major = bits & 0x1Fu;
  bits >>= MajorBits;
  if (bits < 1 || bits > 3) return {Problem::NotAGameCode, ""};
  code.Strategy = static_cast<ClassicPieceGenerator::Strategy>(bits);
  code.ContentVersion = KeptVersion(std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch));
  out = code;
  return {};
}

bool ClassicGameCode::FromRecord(const GameInstanceData& game, ClassicGameCode& out) {
  if (!game.GameCode || game.GameCode->empty()) return false;
  ClassicGameCode code;
  // The record's own version is taken as it stands: a game goes on after a content update.
  if (!Read(*game.GameCode, code).IsOk()) return false;
  out = code;
  return true;
}

uint64_t ClassicGameCode::RefillSeed(int placements) const {
  // SplitMix64 of seed and placement count, so neighbouring refills start far apart.
  uint64_t z = (static_cast<uint64_t>(Seed) << 32) ^ static_cast<uint32_t>(placements);
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::string ClassicGameCode::Message(const ParseResult& result, const std::string& runningVersion) {
  switch (result.Error) {
    case Problem::None: return "";
    case Problem::Empty: return Localized("GameCode.ERROR_EMPTY");
    case Problem::WrongLength: return Localized("GameCode.ERROR_LENGTH");
    case Problem::BadCharacter: return Localized("GameCode.ERROR_CHARACTER", result.Detail);
    case Problem::CheckFailed: return Localized("GameCode.ERROR_MISTYPED");
    case Problem::NotAGameCode: return Localized("GameCode.ERROR_NOT_A_CODE");
    case Problem::OtherContentVersion: {
      const std::string running = KeptVersion(runningVersion);
      // A code made without a version, or a game whose content has none, says so in words.
      if (result.Detail.empty()) return Localized("GameCode.ERROR_CODE_WITHOUT_VERSION", result.Detail, running);
      if (running.empty()) return Localized("GameCode.ERROR_GAME_WITHOUT_VERSION", result.Detail, running);
      return Localized("GameCode.ERROR_OTHER_VERSION", result.Detail, running);
    }
  }
  return "";
}
