/*
 * Checks the mapping between C++ records and JSON in both directions: what is written, what is
 * read back, and the exact message for each refusal. Reading from text goes through limits on size
 * and depth, a UTF-8 check and the parser before any field is mapped, so errors come either from
 * the text, with a line and column for syntax errors, or from a field, with its path. FromJsonText
 * returns a fresh record, whereas FromJson fills one the caller already has. Most tests share
 * GameRecord, filled by FullRecord and compared by ExpectSame.
 */
#include "runtime/JsonRecord.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// The underlying type sets the accepted range quoted in errors, 0 to 255, not the list of
// enumerators.
enum class Colour : std::uint8_t { Red = 1, Blue = 2 };

struct PieceInfo {
  int ShapeId = 0;
  std::vector<std::string> BlockIds;
};
// PieceInfo gets its mapping before GameRecord, which holds it in a vector and in an optional.
JSON_RECORD(PieceInfo, ShapeId, BlockIds)

struct GameRecord {
  bool Started = false;
  std::int8_t Small = 0;
  std::uint16_t Wide = 0;
  std::int64_t Big = 0;
  std::uint64_t Huge = 0;
  float Ratio = 0.0f;
  double Precise = 0.0;
  // Not empty on purpose: a test can tell a field that kept its default from one that was set to
  // an empty string.
  std::string Name = "unnamed";
  Colour Tint = Colour::Red;
  std::vector<PieceInfo> PieceInPanel;
  std::array<int, 3> Triple{};
  std::map<std::string, int> Counts;
  std::optional<PieceInfo> StackPiece;
  // An empty optional is written as null, and null read back empties it; a missing key leaves it
  // as it was.
  std::optional<int> Bonus;
  nlohmann::json Extra;
};
JSON_RECORD(GameRecord, Started, Small, Wide, Big, Huge, Ratio, Precise, Name, Tint, PieceInPanel, Triple, Counts,
            StackPiece, Bonus, Extra)

struct Inside {
  int A = 5;
  std::string B;
  JSON_RECORD_INSIDE(Inside, A, B)
};

// Fills the fields with values that are easy to lose: the limits of the integer types, fractions
// that binary cannot hold exactly, text outside ASCII, and empty strings and lists. Bonus stays
// empty so that the null form is covered too.
GameRecord FullRecord() {
  GameRecord record;
  record.Started = true;
  record.Small = -128;
  record.Wide = 65535;
  record.Big = INT64_MIN;
  // A double cannot hold this value exactly, so the round trip fails if 64-bit integers pass
  // through floating point on the way.
  record.Huge = UINT64_MAX;
  record.Ratio = 0.1f;
  record.Precise = 1.0 / 3.0;
  record.Name = "Grüße 日本";
  record.Tint = Colour::Blue;
  record.PieceInPanel = {{3, {"a", "", "b"}}, {7, {}}};
  record.Triple = {1, 2, 3};
  record.Counts = {{"x", 1}, {"y", -2}};
  record.StackPiece = PieceInfo{9, {"s"}};
  record.Extra = {{"free", {1, 2}}};
  return record;
}

// Floating-point fields are compared with EXPECT_EQ and no tolerance, because a round trip must
// give back the same value.
void ExpectSame(const GameRecord& a, const GameRecord& b) {
  EXPECT_EQ(a.Started, b.Started);
  EXPECT_EQ(a.Small, b.Small);
  EXPECT_EQ(a.Wide, b.Wide);
  EXPECT_EQ(a.Big, b.Big);
  EXPECT_EQ(a.Huge, b.Huge);
  EXPECT_EQ(a.Ratio, b.Ratio);
  EXPECT_EQ(a.Precise, b.Precise);
  EXPECT_EQ(a.Name, b.Name);
  EXPECT_EQ(a.Tint, b.Tint);
  // ASSERT leaves this helper when the sizes differ, so the loop cannot index past the end of the
  // shorter list.
  ASSERT_EQ(a.PieceInPanel.size(), b.PieceInPanel.size());
  for (size_t i = 0; i < a.PieceInPanel.size(); ++i) {
    EXPECT_EQ(a.PieceInPanel[i].ShapeId, b.PieceInPanel[i].ShapeId);
    EXPECT_EQ(a.PieceInPanel[i].BlockIds, b.PieceInPanel[i].BlockIds);
  }
  EXPECT_EQ(a.Triple, b.Triple);
  EXPECT_EQ(a.Counts, b.Counts);
  // Once both are known to agree, testing a alone is enough before both are dereferenced.
  ASSERT_EQ(a.StackPiece.has_value(), b.StackPiece.has_value());
  if (a.StackPiece) {
    EXPECT_EQ(a.StackPiece->ShapeId, b.StackPiece->ShapeId);
  }
  EXPECT_EQ(a.Bonus, b.Bonus);
  EXPECT_EQ(a.Extra, b.Extra);
}

TEST(JsonRecordTests, RoundTripKeepsEveryFieldTypeExactly) {
  GameRecord original = FullRecord();
  for (bool pretty : {false, true}) {
    std::string text = ToJsonText(original, pretty);
    JsonResult<GameRecord> back = FromJsonText<GameRecord>(text);
    ASSERT_TRUE(back.IsOk()) << back.Error.Message;
    ExpectSame(original, back.Value);
  }
}

// The compact writer goes straight to text; it must say exactly what the JSON tree says.
TEST(JsonRecordTests, CompactTextMatchesTheJsonTree) {
  GameRecord record = FullRecord();
  // Quotes, backslashes and control characters below 0x20 must be escaped in JSON, while 0x7f and
  // ü may stand as they are.
  record.Name = "quote\" back\\ nl\n tab\t ctl\x01\x1f del\x7f ü";
  record.Precise = 1e300;
  record.Ratio = -0.0f;
  // Map keys are text from the data as well, so they need the same escaping as values.
  record.Counts["ke\"y"] = 3;
  // Zero is a value: an optional holding it must not be written as null.
  record.Bonus = 0;
  for (double value : {1.0, 0.5, 1e-300, 123456789.125, -2.0}) {
    record.Precise = value;
    std::string text = ToJsonText(record);
    // Comparing parsed trees ignores how a number is spelled, since 2 and 2.0 compare equal there.
    // That is why the check after the loop searches the text itself for 2.0.
    EXPECT_EQ(nlohmann::json::parse(text), ToJsonValue(record)) << text;
    JsonResult<GameRecord> back = FromJsonText<GameRecord>(text);
    ASSERT_TRUE(back.IsOk()) << back.Error.Message;
    ExpectSame(record, back.Value);
  }
  // Floating-point fields stay floating-point in the text.
  record.Precise = 2.0;
  EXPECT_NE(ToJsonText(record).find("\"Precise\":2.0"), std::string::npos);
}

TEST(JsonRecordTests, WrittenFormUsesFieldNamesIntegersForEnumsAndNullForEmptyOptionals) {
  nlohmann::json json;
  ToJson(json, FullRecord());
  EXPECT_EQ(json["Tint"], 2);
  EXPECT_TRUE(json["Bonus"].is_null());
  EXPECT_EQ(json["PieceInPanel"][0]["ShapeId"], 3);
  EXPECT_EQ(json["Huge"].get<std::uint64_t>(), UINT64_MAX);
  // Floats are written in their shortest form, not as a widened double.
  EXPECT_NE(ToJsonText(FullRecord()).find("\"Ratio\":0.1,"), std::string::npos);
}

TEST(JsonRecordTests, MissingKeysKeepDefaultsAndUnknownKeysAreIgnoredUnlessStrict) {
  JsonResult<GameRecord> sparse = FromJsonText<GameRecord>(R"({"Wide": 7, "Future": {"x": 1}})");
  ASSERT_TRUE(sparse.IsOk()) << sparse.Error.Message;
  EXPECT_EQ(sparse.Value.Wide, 7);
  EXPECT_EQ(sparse.Value.Name, "unnamed");
  EXPECT_FALSE(sparse.Value.StackPiece.has_value());

  JsonReadOptions strict;
  // Without this option the same unknown key is skipped, as the first half of the test shows.
  strict.RejectUnknownKeys = true;
  JsonResult<GameRecord> refused = FromJsonText<GameRecord>(R"({"Wide": 7, "Future": 1})", strict);
  ASSERT_FALSE(refused.IsOk());
  EXPECT_EQ(refused.Error.Message, "Future: unknown key");
  JsonResult<GameRecord> nested = FromJsonText<GameRecord>(R"({"PieceInPanel": [{"ShapeId": 1, "Shape": 2}]})", strict);
  // The option reaches nested records too, and the path leads to the element that holds the stray
  // key.
  EXPECT_EQ(nested.Error.Message, "PieceInPanel[0].Shape: unknown key");
}

TEST(JsonRecordTests, InsideFormAndExistingValuesForMissingKeys) {
  Inside inside;
  // 42 differs from the default of 5, so the check below tells a value that was kept from one that
  // was reset.
  inside.A = 42;
  JsonError error;
  ASSERT_TRUE(FromJson(nlohmann::json{{"B", "set"}}, inside, error)) << error.Message;
  EXPECT_EQ(inside.A, 42);
  EXPECT_EQ(inside.B, "set");
  nlohmann::json json;
  ToJson(json, inside);
  EXPECT_EQ(json, (nlohmann::json{{"A", 42}, {"B", "set"}}));
}

TEST(JsonRecordTests, OptionalNullClearsAndAbsentKeeps) {
  GameRecord record;
  record.Bonus = 4;
  JsonError error;
  // The text names only Name, so Bonus keeps its 4; the second read names Bonus with null, which
  // empties it.
  ASSERT_TRUE(FromJson(nlohmann::json::parse(R"({"Name": "n"})"), record, error));
  EXPECT_EQ(record.Bonus, 4);
  ASSERT_TRUE(FromJson(nlohmann::json::parse(R"({"Bonus": null})"), record, error));
  EXPECT_FALSE(record.Bonus.has_value());
}

// Every refusal names the path and what was found; nothing is truncated or coerced.
TEST(JsonRecordTests, WrongTypesAndValuesThatDoNotFitAreRefusedWithTheirPath) {
  struct Case {
    const char* Text;
    const char* Message;
  };
  // Each text has one offending value, and the whole message is compared. A range error quotes the
  // limits of the field's type: 65536 is one too many for Wide, and -1 must not wrap round in
  // Huge. 1.5 is refused as not being an integer, while 1e30 is a whole number and fails on range.
  // List elements appear in the path by index and map entries by quoted key; an error at the top
  // level has no path.
  const Case cases[] = {
      {R"({"PieceInPanel": [{}, {}, {"ShapeId": 1.5}]})", "PieceInPanel[2].ShapeId: expected an integer, got 1.5"},
      {R"({"Wide": 65536})", "Wide: expected an integer from 0 to 65535, got 65536"},
      {R"({"Wide": -1})", "Wide: expected an integer from 0 to 65535, got -1"},
      {R"({"Small": 128})", "Small: expected an integer from -128 to 127, got 128"},
      {R"({"Small": "1"})", "Small: expected an integer, got \"1\""},
      {R"({"Big": 9223372036854775808})",
       "Big: expected an integer from -9223372036854775808 to 9223372036854775807, got 9223372036854775808"},
      {R"({"Huge": -1})", "Huge: expected an integer from 0 to 18446744073709551615, got -1"},
      {R"({"Big": 1e30})",
       "Big: expected an integer from -9223372036854775808 to 9223372036854775807, got 1e+30"},
      {R"({"Started": 1})", "Started: expected true or false, got 1"},
      {R"({"Ratio": 1e39})", "Ratio: expected a number within float range, got 1e+39"},
      {R"({"Ratio": "fast"})", "Ratio: expected a number, got \"fast\""},
      {R"({"Name": 12})", "Name: expected a string, got 12"},
      {R"({"Name": null})", "Name: expected a string, got null"},
      {R"({"Tint": 256})", "Tint: expected an integer from 0 to 255, got 256"},
      {R"({"PieceInPanel": {}})", "PieceInPanel: expected an array, got an object"},
      {R"({"PieceInPanel": [3]})", "PieceInPanel[0]: expected an object, got 3"},
      {R"({"Triple": [1, 2]})", "Triple: expected an array of 3 elements, got 2 elements"},
      {R"({"Triple": [1, 2, true]})", "Triple[2]: expected an integer, got true"},
      {R"({"Counts": {"a": 1, "b": 0.5}})", "Counts[\"b\"]: expected an integer, got 0.5"},
      {R"({"StackPiece": {"BlockIds": [1]}})", "StackPiece.BlockIds[0]: expected a string, got 1"},
      {R"([1])", "expected an object, got an array"},
  };
  for (const Case& c : cases) {
    JsonResult<GameRecord> result = FromJsonText<GameRecord>(c.Text);
    EXPECT_FALSE(result.IsOk()) << c.Text;
    EXPECT_EQ(result.Error.Message, c.Message) << c.Text;
  }
}

TEST(JsonRecordTests, IntegralFloatsFitIntegerFields) {
  // Both numbers are written as floating point but have whole values, so they are accepted as 2
  // and -3000. Compare 1.5, which is refused.
  JsonResult<GameRecord> result = FromJsonText<GameRecord>(R"({"Wide": 2.0, "Big": -3e3})");
  ASSERT_TRUE(result.IsOk()) << result.Error.Message;
  EXPECT_EQ(result.Value.Wide, 2);
  EXPECT_EQ(result.Value.Big, -3000);
}

TEST(JsonRecordTests, FailedReadGivesAFreshValueNotAHalfFilledOne) {
  JsonResult<GameRecord> result = FromJsonText<GameRecord>(R"({"Name": "kept?", "Wide": 1.5})");
  ASSERT_FALSE(result.IsOk());
  // Value is back at its defaults after a refusal, even though the text has a usable Name. Callers
  // must look at IsOk before they use it.
  EXPECT_EQ(result.Value.Name, "unnamed");
}

TEST(JsonRecordTests, HostileTextIsRefusedBeforeMapping) {
  // 64 levels are allowed and 65 are not. The message counts bytes from zero, so the 65th bracket
  // is at byte 64.
  std::string deep = std::string(65, '[') + std::string(65, ']');
  std::string fine = std::string(64, '[') + std::string(64, ']');
  EXPECT_TRUE(JsonText::Parse(fine).IsOk());
  JsonResult<nlohmann::json> tooDeep = JsonText::Parse(deep);
  EXPECT_EQ(tooDeep.Error.Message, "JSON nested deeper than 64 levels at byte 64");
  // Brackets inside strings do not count.
  EXPECT_TRUE(JsonText::Parse("\"" + deep + "\"").IsOk());
  // A million levels must fail fast and cleanly, not overflow a stack.
  EXPECT_FALSE(FromJsonText<GameRecord>(std::string(1000000, '[')).IsOk());

  JsonReadOptions small;
  // The text is 17 bytes long, and the message gives both its length and the limit.
  small.MaxTextBytes = 10;
  EXPECT_EQ(JsonText::Parse(R"({"Name":"abcdef"})", small).Error.Message,
            "JSON text of 17 bytes is over the limit of 10 bytes");

  // The bad byte follows ten bytes up to and including the opening quote and then the letter a,
  // which puts it at offset 11.
  EXPECT_EQ(FromJsonText<GameRecord>("{\"Name\": \"a\xff\"}").Error.Message, "invalid UTF-8 at byte 11");
  // rfind with position 0 can match only at the start, so this tests a prefix and leaves the rest
  // of the message to the parser.
  EXPECT_EQ(FromJsonText<GameRecord>("").Error.Message.rfind("not valid JSON: ", 0), 0u);
  EXPECT_EQ(FromJsonText<GameRecord>(R"({"Name": "x")").Error.Message.rfind("not valid JSON: ", 0), 0u);
  EXPECT_FALSE(FromJsonText<GameRecord>("{} {}").IsOk());
}

TEST(JsonRecordTests, SyntaxErrorsNameTheirLineAndColumn) {
  struct Case {
    const char* What;
    std::string Text;
    size_t Line;
    size_t Column;
  };
  // Lines and columns count from 1. Text that ends too soon points one past its last character: 12
  // characters give column 13. A CRLF pair is one line break. Columns count characters, so the x
  // after 日本 is at column 8, though it is the 12th byte of its line.
  const Case cases[] = {
      {"empty text", "", 1, 1},
      {"missing value", "{\"a\": 1,\n  \"b\": }", 2, 8},
      {"ends too soon", R"({"Name": "x")", 1, 13},
      {"second document", "{} {}", 1, 4},
      {"bad literal on a CRLF line", "[1,\r\n2,\r\nx]", 3, 1},
      {"characters, not bytes", "{\"Grüße\": 1,\n \"日本\": x}", 2, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    JsonError error = FromJsonText<GameRecord>(c.Text).Error;
    EXPECT_EQ(error.Line, c.Line);
    EXPECT_EQ(error.Column, c.Column);
    std::string position = "not valid JSON: line " + std::to_string(c.Line) + ", column " + std::to_string(c.Column) + ": ";
    EXPECT_EQ(error.Message.rfind(position, 0), 0u) << error.Message;
    // The parser's own wording of the position must be gone, or the message would state it twice.
    EXPECT_EQ(error.Message.find("parse error at"), std::string::npos) << error.Message;
  }
  // Real lines start at 1, which leaves 0 to mean that there is no position.
  EXPECT_EQ(FromJsonText<GameRecord>(R"({"Name": "x"})").Error.Line, 0u);
}

TEST(JsonRecordTests, ErrorsNameTheFileTheEntryAndTheField) {
  struct Case {
    const char* What;
    std::string Text;
    std::string File;
    std::string Entry;
    std::string Message;
  };
  // The message is built as file, entry, path and reason, joined by colons; a part that is empty
  // is left out together with its colon. In the syntax error, column 10 is the last character of
  // the unexpected string, which spans columns 8 to 10.
  const Case cases[] = {
      {"field of a saved record", R"({"PieceInPanel": [{}, {"ShapeId": 1.5}]})", "Classic/Classic.sav", "GameStatistics",
       "Classic/Classic.sav: GameStatistics: PieceInPanel[1].ShapeId: expected an integer, got 1.5"},
      {"no entry", R"({"Wide": -1})", "levels.json", "",
       "levels.json: Wide: expected an integer from 0 to 65535, got -1"},
      {"the record itself", "[]", "levels.json", "Levels[3]", "levels.json: Levels[3]: expected an object, got an array"},
      {"syntax error", "{\n\"Name\" \"x\"}", "levels.json", "",
       "levels.json: not valid JSON: line 2, column 10: syntax error while parsing object separator - unexpected "
       "string literal; expected ':'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    JsonError read = FromJsonText<GameRecord>(c.Text).Error;
    // In returns a new error and the one read stays usable, so path, reason and line can be
    // compared between the two.
    JsonError placed = read.In(c.File, c.Entry);
    EXPECT_EQ(placed.Message, c.Message);
    EXPECT_EQ(placed.File, c.File);
    EXPECT_EQ(placed.Entry, c.Entry);
    EXPECT_EQ(placed.Path, read.Path);
    EXPECT_EQ(placed.Reason, read.Reason);
    EXPECT_EQ(placed.Line, read.Line);
    // Placing an error twice keeps what the first call named.
    EXPECT_EQ(placed.In("", "").Message, c.Message);
  }
}

TEST(JsonRecordTests, Utf8ValidatorRejectsMalformedSequences) {
  struct Case {
    std::string Bytes;
    bool Valid;
  };
  const Case cases[] = {
      {"plain", true},
      {"\xC3\xA9", true},              // é
      {"\xF0\x9F\x98\x80", true},      // emoji
      {"\xC0\xAF", false},             // overlong
      {"\xE0\x80\xAF", false},         // overlong
      {"\xED\xA0\x80", false},         // surrogate
      {"\xF4\x90\x80\x80", false},     // past U+10FFFF
      {"\xE6\x97", false},             // truncated
      {"\x80", false},                 // stray continuation
  };
  // PrintToString escapes bytes that cannot be printed, which keeps a failure message readable for
  // malformed input.
  for (const Case& c : cases) EXPECT_EQ(JsonText::IsValidUtf8(c.Bytes), c.Valid) << testing::PrintToString(c.Bytes);
}

TEST(JsonRecordTests, StringsBuiltInMemoryAreCheckedToo) {
  // A tree built in code has never passed the check on incoming text, so the mapping has to check
  // strings itself. The offset counts within the string: "bad" takes bytes 0 to 2, and the faulty
  // byte is 3.
  nlohmann::json json = {{"Name", std::string("bad\xC0")}};
  JsonResult<GameRecord> result = FromJsonValue<GameRecord>(json);
  EXPECT_EQ(result.Error.Message, "Name: invalid UTF-8 at byte 3 of the string");

  GameRecord record;
  record.Name = "bad\xC0";
  // TryToJsonText reports such a string as a failure, so code that must not store altered text
  // should use it rather than ToJsonText.
  EXPECT_FALSE(TryToJsonText(record).IsOk());
  // The lenient writer still produces valid JSON rather than throwing.
  EXPECT_TRUE(JsonText::Parse(ToJsonText(record)).IsOk());
}

}  // namespace
