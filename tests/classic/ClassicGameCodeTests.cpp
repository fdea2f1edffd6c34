// Game codes: the text round trip, every single mistyped character refused, codes from another
// content version refused by name, and what a game record keeps.
#include "classic/ClassicGameCode.h"
#include "content/LocalizationManager.h"
#include "engine/GameInstanceData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace {
using Strategy = ClassicPieceGenerator::Strategy;
using Problem = ClassicGameCode::Problem;

// Sets the fields directly with no check on them, so a test can also build a code whose strategy
// is out of range, such as the 0 cast to a strategy further down.
ClassicGameCode Code(uint32_t seed, Strategy strategy, std::string version) {
  ClassicGameCode code;
  code.Seed = seed;
  code.Strategy = strategy;
  code.ContentVersion = std::move(version);
  return code;
}

TEST(ClassicGameCodeTest, RoundTripKeepsSeedStrategyAndVersion) {
  const std::regex shape("[2-9A-HJ-NP-Z]{4}-[2-9A-HJ-NP-Z]{4}-[2-9A-HJ-NP-Z]{4}");
  // The seeds include 0, the largest 32-bit value and one with only the top and bottom bits set,
  // so a seed cut short or sign-extended on the way through the text would show.
  for (const ClassicGameCode& code :
       {Code(0, Strategy::V1, ""), Code(0xFFFFFFFFu, Strategy::V3, "31.255.255"), Code(123456789, Strategy::V2, "1.0.0"),
        Code(42, Strategy::V1, "0.9.12"), Code(0x80000001u, Strategy::V3, "2.10.0")}) {
    const std::string text = code.ToText();
    EXPECT_TRUE(std::regex_match(text, shape)) << text;
    ClassicGameCode read;
    // The code's own version is passed as the running one, since Parse refuses a code whose
    // version differs. The assertion stops the test before an unfilled `read` is compared.
    ASSERT_TRUE(ClassicGameCode::Parse(text, code.ContentVersion, read).IsOk()) << text;
    EXPECT_EQ(read, code) << text;
    // Typed loosely: lower case, spaces, no dashes.
    std::string loose;
    for (char c : text) {
      // The cast to unsigned char is needed because tolower is undefined for negative char values.
      if (c != '-') loose += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Twelve characters are left without the dashes, so the space lands after the fifth, inside
    // the second group rather than between groups: Parse has to drop separators wherever they
    // stand.
    loose.insert(5, " ");
    ClassicGameCode looseRead;
    ASSERT_TRUE(ClassicGameCode::Parse(loose, code.ContentVersion, looseRead).IsOk()) << loose;
    EXPECT_EQ(looseRead, code);
  }
  // Neighbouring seeds give codes that differ.
  EXPECT_NE(Code(1, Strategy::V1, "").ToText(), Code(2, Strategy::V1, "").ToText());
}

// Every position, every other character of the alphabet: refused as a typing mistake, and the
// target is left as it was.
TEST(ClassicGameCodeTest, EverySingleMistypedCharacterIsRefused) {
  const std::string text = Code(0x5EED1234u, Strategy::V2, "1.4.2").ToText();
  // Differs from the parsed code in seed, strategy and version, so a Parse that writes even one
  // field before it refuses would be noticed.
  const ClassicGameCode untouched = Code(7, Strategy::V1, "");
  int refused = 0;
  for (size_t position = 0; position < text.size(); ++position) {
    if (text[position] == '-') continue;
    for (char other : ClassicGameCode::Alphabet) {
      if (other == text[position]) continue;
      std::string typo = text;
      // The replacement comes from the alphabet and the length stays the same, so neither
      // BadCharacter nor WrongLength can hide what the check does.
      typo[position] = other;
      ClassicGameCode out = untouched;
      const ClassicGameCode::ParseResult result = ClassicGameCode::Parse(typo, "1.4.2", out);
      // The check has to be judged before the decoded fields. A changed character may also alter
      // the version or the strategy, and reading those first would report OtherContentVersion or
      // NotAGameCode instead.
      EXPECT_EQ(result.Error, Problem::CheckFailed) << "position " << position << ": " << typo;
      EXPECT_EQ(out, untouched);
      ++refused;
    }
  }
  // Guards against loops that skip cases unnoticed. With 12 code characters and the 32 characters
  // the round-trip pattern allows, that is 12 x 31 = 372 refusals.
  EXPECT_EQ(refused, ClassicGameCode::Length * (static_cast<int>(ClassicGameCode::Alphabet.size()) - 1));
}

TEST(ClassicGameCodeTest, TextsThatAreNoCodeAreRefusedWithTheirReason) {
  const std::string good = Code(99, Strategy::V1, "").ToText();
  struct Case {
    std::string Text;
    Problem Error;
    std::string Detail;
  };
  // Each bad character replaces one in place, so the length stays right and only the character can
  // be the reason.
  std::string withZero = good;
  withZero[0] = '0';
  std::string withO = good;
  // Index 6 lies in the second group, past the dash at index 4. The expected detail is a capital
  // O, so the character is reported in upper case even when typed in lower case.
  withO[6] = 'o';
  std::string withUnicode = good;
  // 0xC3 alone is only the first byte of a two-byte UTF-8 character. The detail is expected to be
  // "?" so that no broken byte reaches a message.
  withUnicode[2] = static_cast<char>(0xC3);
  // Dashes and spaces do not count towards the length: " - -" is empty rather than too short, and
  // the first 13 characters of a good text hold 11 code characters.
  const Case cases[] = {
      {"", Problem::Empty, ""},
      {" - -", Problem::Empty, ""},
      {good.substr(0, 13), Problem::WrongLength, ""},
      {good + "A", Problem::WrongLength, ""},
      {std::string(4096, 'A'), Problem::WrongLength, ""},
      {withZero, Problem::BadCharacter, "0"},
      {withO, Problem::BadCharacter, "O"},
      {withUnicode, Problem::BadCharacter, "?"},
      // A valid check over a strategy field of 0.
      {Code(99, static_cast<Strategy>(0), "").ToText(), Problem::NotAGameCode, ""},
  };
  for (const Case& c : cases) {
    ClassicGameCode out;
    const ClassicGameCode::ParseResult result = ClassicGameCode::Parse(c.Text, "", out);
    EXPECT_EQ(result.Error, c.Error) << c.Text;
    EXPECT_EQ(result.Detail, c.Detail) << c.Text;
  }
}

class ClassicGameCodeMessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LocalizationManager::Reset();
    // Message takes its texts from the string tables, so they must be loaded first. The count of 8
    // matches the eight locales the missing-version test goes through.
    ASSERT_EQ(LocalizationManager::LoadStringTables(std::filesystem::path(TESSERA_SOURCE_DIR) / "content" / "strings"), 8);
    LocalizationManager::SelectLocale("en");
  }
  // The tables are static state, so they are dropped here to keep one test's locale out of the
  // next.
  void TearDown() override { LocalizationManager::Reset(); }
};

TEST_F(ClassicGameCodeMessageTest, ACodeFromAnotherContentVersionIsRefusedNamingBothVersions) {
  const std::string text = Code(2024, Strategy::V3, "1.2.0").ToText();
  ClassicGameCode out;
  // Against 1.2.0 these differ in the minor, the patch and the major number in turn, so a
  // difference in any single component is enough for a refusal.
  for (const std::string& running : {std::string("1.3.0"), std::string("1.2.1"), std::string("2.2.0")}) {
    const ClassicGameCode::ParseResult result = ClassicGameCode::Parse(text, running, out);
    ASSERT_EQ(result.Error, Problem::OtherContentVersion) << running;
    EXPECT_EQ(result.Detail, "1.2.0");
    const std::string message = ClassicGameCode::Message(result, running);
    EXPECT_NE(message.find("1.2.0"), std::string::npos) << message;
    EXPECT_NE(message.find(running), std::string::npos) << message;
  }
  EXPECT_TRUE(ClassicGameCode::Parse(text, "1.2.0", out).IsOk());
  // A game with no known version refuses a versioned code, and the other way round.
  EXPECT_EQ(ClassicGameCode::Parse(text, "", out).Error, Problem::OtherContentVersion);
  EXPECT_EQ(ClassicGameCode::Parse(Code(1, Strategy::V1, "").ToText(), "1.2.0", out).Error,
            Problem::OtherContentVersion);
}

// A code or a game without a content version says so in words rather than naming a version
// that does not exist, in every language.
TEST_F(ClassicGameCodeMessageTest, AMissingContentVersionIsNamedInWords) {
  struct Case {
    // `Names` is the version the message must contain. Left empty, it marks a case where the code
    // has to be accepted.
    std::string CodeVersion, Running, Names;
  };
  // In the last case the running version 0.0.0 counts as no version, which makes it equal to the
  // code's empty one.
  const Case cases[] = {{"", "1.2.0", "1.2.0"}, {"1.2.0", "", "1.2.0"}, {"", "0.0.0", ""}};
  for (const char* locale : {"en", "de", "es", "fr", "it", "pt", "ru", "vi-VN"}) {
    LocalizationManager::SelectLocale(locale);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(locale) + " code " + c.CodeVersion + " game " + c.Running);
      ClassicGameCode out;
      const ClassicGameCode::ParseResult result = ClassicGameCode::Parse(Code(7, Strategy::V2, c.CodeVersion).ToText(), c.Running, out);
      if (c.Names.empty()) {
        // Neither has a version: the same (unknown) content, so the code plays.
        EXPECT_TRUE(result.IsOk());
        continue;
      }
      ASSERT_EQ(result.Error, Problem::OtherContentVersion);
      const std::string message = ClassicGameCode::Message(result, c.Running);
      // A question mark would mean the missing version was filled in with a symbol, and a brace
      // would mean a placeholder was left unfilled.
      EXPECT_EQ(message.find('?'), std::string::npos) << message;
      EXPECT_EQ(message.find('{'), std::string::npos) << message;
      EXPECT_NE(message.find(c.Names), std::string::npos) << message;
    }
  }
}

TEST_F(ClassicGameCodeMessageTest, EveryRefusalHasAPlayerMessage) {
  for (Problem problem : {Problem::Empty, Problem::WrongLength, Problem::BadCharacter, Problem::CheckFailed,
                          Problem::NotAGameCode, Problem::OtherContentVersion}) {
    // Every problem gets the same detail, including those whose message has no use for one; the
    // text must still come out whole.
    const std::string message = ClassicGameCode::Message({problem, "0"}, "1.0.0");
    EXPECT_FALSE(message.empty());
    // Finding "GameCode." would mean the player sees a string key instead of its text.
    EXPECT_EQ(message.find("GameCode."), std::string::npos) << message;
    EXPECT_EQ(message.find("{0}"), std::string::npos) << message;
  }
  EXPECT_NE(ClassicGameCode::Message({Problem::BadCharacter, "I"}, "").find("I"), std::string::npos);
}

TEST(ClassicGameCodeTest, ARecordKeepsItsCodeThroughContentUpdatesAndOlderRecordsHaveNone) {
  GameInstanceData game;
  ClassicGameCode read;
  EXPECT_FALSE(ClassicGameCode::FromRecord(game, read));
  const ClassicGameCode code = Code(77, Strategy::V2, "1.1.0");
  game.GameCode = code.ToText();
  ASSERT_TRUE(ClassicGameCode::FromRecord(game, read));
  // FromRecord takes no running version, so the code of a game begun under 1.1.0 can still be read
  // after the content has moved on.
  EXPECT_EQ(read, code);
  game.GameCode = "damaged";
  EXPECT_FALSE(ClassicGameCode::FromRecord(game, read));

  // The stored form of a record from before codes and colours reads with neither.
  GameInstanceData older;
  nlohmann::json stored = older.ToJson();
  stored.erase("GameCode");
  stored.erase("BlockColorsOnBoard");
  GameInstanceData back;
  // Starts with a code in place, so the test also shows that FromJson clears a field the stored
  // form lacks instead of leaving the old value.
  back.GameCode = "x";
  // An empty string means success here; otherwise it would hold the reason.
  ASSERT_EQ(GameInstanceData::FromJson(stored, back), "");
  EXPECT_FALSE(back.GameCode);
  EXPECT_FALSE(back.BlockColorsOnBoard);
}

// The refill seed comes from the code's seed and the number of placements alone: the first check
// changes strategy and version and expects the same result, the others change one input each and
// expect a different one.
TEST(ClassicGameCodeTest, RefillSeedsFollowSeedAndPlacements) {
  const ClassicGameCode a = Code(5, Strategy::V1, "");
  const ClassicGameCode b = Code(6, Strategy::V1, "");
  EXPECT_EQ(a.RefillSeed(3), Code(5, Strategy::V2, "1.0.0").RefillSeed(3));
  EXPECT_NE(a.RefillSeed(3), a.RefillSeed(4));
  EXPECT_NE(a.RefillSeed(3), b.RefillSeed(3));
}
}  // namespace
