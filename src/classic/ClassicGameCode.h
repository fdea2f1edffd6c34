// ClassicGameCode: the short code that names a classic game's piece stream — its seed, the
// strategy that deals and the content version whose shapes it deals from — so another player can
// play the same game. The text is twelve characters in three groups ("7KQ2-MX9A-RT4C") from an
// alphabet without look-alikes (no 0, 1, I or O); the last one is a Luhn mod 32 check character,
// so any one mistyped character is refused. Parse accepts lower case, spaces and missing dashes.
// Content versions are kept as major.minor.patch up to 31.255.255; any other version (or none) is
// kept as "" and only matches another such version. Pure value code, no scene. Main thread or any.
#pragma once

#include "classic/ClassicPieceGenerator.h"

#include <cstdint>
#include <string>
#include <string_view>

class GameInstanceData;

class ClassicGameCode {
 public:
  static constexpr std::string_view Alphabet = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
  static constexpr int Length = 12;

  uint32_t Seed = 0;
  ClassicPieceGenerator::Strategy Strategy = ClassicPieceGenerator::Strategy::V1;
  // "x.y.z" as the code holds it; "" when the version could not be kept.
  std::string ContentVersion;

  // Why a text is not a code for this game.
  enum class Problem { None, Empty, WrongLength, BadCharacter, CheckFailed, NotAGameCode, OtherContentVersion };
  struct ParseResult {
    Problem Error = Problem::None;
    std::string Detail;  // the bad character, or the code's content version
    bool IsOk() const { return Error == Problem::None; }
  };

  // A code with a fresh seed from the shared random source.
  static ClassicGameCode Fresh(ClassicPieceGenerator::Strategy strategy, const std::string& contentVersion);
  // The content version as a code keeps it ("" when it does not fit the code).
  static std::string KeptVersion(const std::string& contentVersion);

  // "XXXX-XXXX-XXXX".
  std::string ToText() const;
  // Reads a typed code; `runningVersion` is this game's content version, which the code must
  // name. `out` changes only when the code is accepted.
  static ParseResult Parse(std::string_view text, const std::string& runningVersion, ClassicGameCode& out);
  // The code kept in a game record; false for a record without one (or a damaged one).
  static bool FromRecord(const GameInstanceData& game, ClassicGameCode& out);

  // The seed of the random source for the refill made after `placements` placements: the same
  // code and the same placements give the same draws.
  uint64_t RefillSeed(int placements) const;

  // The player-facing text for a refused code, from the string tables.
  static std::string Message(const ParseResult& result, const std::string& runningVersion);

  bool operator==(const ClassicGameCode&) const = default;
};
