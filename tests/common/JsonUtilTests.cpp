/*
 * Checks the conversion of records, lists and dictionaries to JSON text and back, along with the
 * exact messages for bad input. Lists are wrapped in an object under "private_ad", and
 * dictionaries become an object with parallel "keys" and "values" lists. Reads return a JsonResult
 * that carries either the value or an error naming the path to the bad item. Unequal dictionary
 * lists are the exception: they log an error, yet the read succeeds.
 */
#include "common/JsonUtil.h"

#include "runtime/Log.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A small record whose two field types let the tests provoke a type error on Id at different
// depths.
struct Entry {
  int Id = 0;
  std::string Label;
};
// Names the fields that take part in the conversion. The expected texts below have Id before
// Label, so changing the order here can break them.
JSON_RECORD(Entry, Id, Label)

TEST(JsonUtilTests, EmptyStringsAreTheEmptyObjectAndArray) {
  EXPECT_STREQ(JsonUtil::EmptyJsonObjectString, "{}");
  EXPECT_STREQ(JsonUtil::EmptyJsonArrayString, "[]");
  // Reading "{}" succeeds although both fields are absent, so a missing field is not an error.
  EXPECT_TRUE(JsonUtil::ObjectFromJson<Entry>(JsonUtil::EmptyJsonObjectString).IsOk());
  // A bare "[]" is accepted as an empty list even though ArrayToJson writes the wrapped form.
  JsonResult<std::vector<int>> empty = JsonUtil::ArrayFromJson<int>(JsonUtil::EmptyJsonArrayString);
  ASSERT_TRUE(empty.IsOk());
  EXPECT_TRUE(empty.Value.empty());
}

TEST(JsonUtilTests, ObjectsRoundTripAndReportBadInput) {
  std::string text = JsonUtil::ObjectToJson(Entry{4, "four"});
  EXPECT_EQ(text, R"({"Id":4,"Label":"four"})");
  // The second argument asks for the indented form, and a line break in the text is enough to tell
  // it from the compact one.
  EXPECT_NE(JsonUtil::ObjectToJson(Entry{4, "four"}, true).find('\n'), std::string::npos);
  JsonResult<Entry> back = JsonUtil::ObjectFromJson<Entry>(text);
  ASSERT_TRUE(back.IsOk());
  EXPECT_EQ(back.Value.Label, "four");
  EXPECT_EQ(JsonUtil::ObjectFromJson<Entry>(R"({"Id": 1.5})").Error.Message, "Id: expected an integer, got 1.5");
  // Empty text is an error and is not taken as an empty object.
  EXPECT_FALSE(JsonUtil::ObjectFromJson<Entry>("").IsOk());
}

TEST(JsonUtilTests, ArraysTravelInsideThePrivateAdWrapper) {
  std::vector<Entry> entries = {{1, "a"}, {2, "b"}};
  std::string text = JsonUtil::ArrayToJson(entries);
  EXPECT_EQ(text, R"({"private_ad":[{"Id":1,"Label":"a"},{"Id":2,"Label":"b"}]})");
  JsonResult<std::vector<Entry>> back = JsonUtil::ArrayFromJson<Entry>(text);
  ASSERT_TRUE(back.IsOk());
  ASSERT_EQ(back.Value.size(), 2u);
  EXPECT_EQ(back.Value[1].Label, "b");
  EXPECT_EQ(JsonUtil::ArrayToJson(std::vector<int>{}), R"({"private_ad":[]})");

  struct Case {
    const char* Text;
    const char* Error;  // "" when the read succeeds with no items
  };
  // An absent "private_ad" reads as an empty list, but one that is present with another type is an
  // error. The message path joins the list name, the index and the field, as in private_ad[0].Id.
  const Case cases[] = {
      {R"({})", ""},
      {R"({"private_ad": []})", ""},
      {R"({"private_ad": [{"Id": "x"}]})", "private_ad[0].Id: expected an integer, got \"x\""},
      {R"({"private_ad": {}})", "private_ad: expected an array, got an object"},
      {R"("text")", "expected an object with \"private_ad\", got \"text\""},
  };
  for (const Case& c : cases) {
    JsonResult<std::vector<Entry>> result = JsonUtil::ArrayFromJson<Entry>(c.Text);
    EXPECT_EQ(result.Error.Message, c.Error) << c.Text;
    // Holds for the failing rows too: a failed read hands back no partly filled list.
    EXPECT_TRUE(result.Value.empty()) << c.Text;
  }
}

TEST(JsonUtilTests, DictionariesTravelAsParallelKeyAndValueLists) {
  std::map<std::string, int> dict = {{"a", 1}, {"b", 2}};
  std::string text = JsonUtil::DictToJson(dict, false);
  EXPECT_EQ(text, R"({"keys":["a","b"],"values":[1,2]})");
  EXPECT_NE(JsonUtil::DictToJson(dict, true).find('\n'), std::string::npos);
  JsonResult<std::map<std::string, int>> back = JsonUtil::DictFromJson<std::string, int>(text);
  ASSERT_TRUE(back.IsOk());
  EXPECT_EQ(back.Value, dict);

  // Keys go into a list of their own, so they need not be strings as JSON object names must be.
  // Here the key is an int and the value a whole record.
  std::map<int, Entry> records = {{7, {7, "seven"}}};
  JsonResult<std::map<int, Entry>> records2 = JsonUtil::DictFromJson<int, Entry>(JsonUtil::DictToJson(records));
  ASSERT_TRUE(records2.IsOk());
  EXPECT_EQ(records2.Value.at(7).Label, "seven");
}

// Lists of different lengths log the fixed error and still give the pairs by index; whatever lies
// past the shorter list is never read, so even a value of the wrong type there does no harm.
TEST(JsonUtilTests, LengthMismatchLogsTheFixedErrorAndTakesOnlyTheShorterList) {
  struct Case {
    const char* Text;
    std::map<std::string, int> Expected;
    bool Mismatch;
  };
  // An absent list counts as length 0, so values alone are a mismatch while "{}" is not. With the
  // key "a" given twice the lengths agree, nothing is logged and the later value, 2, wins.
  const Case cases[] = {
      {R"({"keys": ["a", "b", "c"], "values": [1, 2]})", {{"a", 1}, {"b", 2}}, true},
      {R"({"keys": ["a"], "values": [1, "not read", {"x": 1}]})", {{"a", 1}}, true},
      {R"({"keys": [], "values": [1]})", {}, true},
      {R"({"values": [1]})", {}, true},
      {R"({"keys": ["a", "a"], "values": [1, 2]})", {{"a", 2}}, false},
      {R"({})", {}, false},
  };
  for (const Case& c : cases) {
    // A new capture for each row, so an error logged by one row cannot satisfy the check of the
    // next.
    LogCapture capture;
    JsonResult<std::map<std::string, int>> result = JsonUtil::DictFromJson<std::string, int>(c.Text);
    // A mismatch must not turn the result into a failure, so callers see it in the log and not in
    // IsOk.
    ASSERT_TRUE(result.IsOk()) << c.Text << ": " << result.Error.Message;
    EXPECT_EQ(result.Value, c.Expected) << c.Text;
    EXPECT_EQ(capture.Contains(LogLevel::Error,
                               "JSON Dictionary's key and value arrays have different lengths. Cannot convert to "
                               "native dictionary."),
              c.Mismatch)
        << c.Text;
  }
}

TEST(JsonUtilTests, DictionaryEntriesOfTheWrongTypeAreErrorsWithTheirIndex) {
  struct Case {
    const char* Text;
    const char* Error;
  };
  // An explicit null is refused here, whereas an absent list counts as empty. In each of the first
  // two rows the lists have equal length, so the bad entry is within the part that is read.
  const Case cases[] = {
      {R"({"keys": ["a", 2], "values": [1, 2]})", "keys[1]: expected a string, got 2"},
      {R"({"keys": ["a"], "values": [1.5]})", "values[0]: expected an integer, got 1.5"},
      {R"({"keys": "a", "values": []})", "keys: expected an array, got \"a\""},
      {R"({"keys": [], "values": null})", "values: expected an array, got null"},
      {R"([])", "expected an object with \"keys\" and \"values\", got an array"},
  };
  for (const Case& c : cases) {
    JsonResult<std::map<std::string, int>> result = JsonUtil::DictFromJson<std::string, int>(c.Text);
    EXPECT_EQ(result.Error.Message, c.Error) << c.Text;
    EXPECT_TRUE(result.Value.empty());
  }
  // The path goes on into the record, so the message names the field as well as the index.
  JsonResult<std::map<std::string, Entry>> nested =
      JsonUtil::DictFromJson<std::string, Entry>(R"({"keys": ["a"], "values": [{"Id": true}]})");
  EXPECT_EQ(nested.Error.Message, "values[0].Id: expected an integer, got true");
}

TEST(JsonUtilTests, HostileTextIsRefused) {
  // Seventy nested arrays in otherwise well-formed text. With "values" absent the shorter length
  // is 0 and the key's type would not be looked at, so the refusal has to come from the nesting.
  std::string deep = "{\"keys\": " + std::string(70, '[') + std::string(70, ']') + "}";
  EXPECT_FALSE((JsonUtil::DictFromJson<std::string, int>(deep).IsOk()));
  // The byte C3 opens a two-byte UTF-8 sequence, but 28 is not a continuation byte, so the text is
  // not valid UTF-8.
  EXPECT_FALSE(JsonUtil::ArrayFromJson<int>("{\"private_ad\": [\"\xC3\x28\"]}").IsOk());
  // The list below would read well under the default options. Its text is 25 bytes long, so a
  // limit of 8 refuses it.
  JsonReadOptions small;
  small.MaxTextBytes = 8;
  EXPECT_FALSE(JsonUtil::ArrayFromJson<int>(R"({"private_ad": [1, 2, 3]})", small).IsOk());
}

}  // namespace
