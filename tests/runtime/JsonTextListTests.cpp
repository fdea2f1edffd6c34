// A list that keeps its own JSON text: after any run of appends, clears, copies, assignments and
// reads its text must be byte for byte what a plain vector of the same entries writes, and a
// record holding one must reach the disk through the save writer as the same record. Shared
// text: its parts join to the bytes appended, however they were split.
#include "runtime/JsonTextList.h"
#include "runtime/SaveFile.h"
#include "runtime/SaveWriter.h"
#include "runtime/SharedText.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <random>

namespace {

struct Journal {
  int Turn = 0;
  std::optional<JsonTextList> Entries;
};
JSON_RECORD(Journal, Entries, Turn)

struct PlainJournal {
  int Turn = 0;
  std::optional<std::vector<std::string>> Entries;
};
JSON_RECORD(PlainJournal, Entries, Turn)

// What a plain vector of the same entries writes: the form records had before.
std::string PlainText(const std::vector<std::string>& entries) { return ToJsonText(entries); }

std::string EntryText(std::mt19937& random) {
  static const std::vector<std::string> odd = {"", "\"quoted\"", "back\\slash", "tab\there", "\x01", "плитка", "ô"};
  if (random() % 8 == 0) return odd[random() % odd.size()];
  return "P" + std::to_string(random() % 3) + ":" + std::to_string(random() % 100) + ":" + std::to_string(random() % 4096);
}

TEST(SharedTextTest, PartsJoinToWhatWasAppendedAndCopiesShareThePieces) {
  auto piece = std::make_shared<const std::string>("[1,2]");
  SharedText text("{\"a\":");
  text.Append(piece);
  text.Append(SharedText::Piece());  // nothing
  text.Append(",\"b\":");
  text.Append(piece);
  text.Append(std::string_view("}"));
  EXPECT_EQ(text.ToString(), "{\"a\":[1,2],\"b\":[1,2]}");
  EXPECT_EQ(text.Size(), text.ToString().size());
  EXPECT_EQ(text.PieceCount(), 4u);  // two shared, two made of the text before them
  EXPECT_EQ(piece.use_count(), 3);

  SharedText copy = text;
  copy.Append(copy);
  EXPECT_EQ(copy.ToString(), text.ToString() + text.ToString());
  EXPECT_EQ(text.ToString(), "{\"a\":[1,2],\"b\":[1,2]}") << "the copy's change stays its own";
  EXPECT_EQ(SharedText(text.ToString()), text) << "equal by bytes, however split";
  EXPECT_FALSE(SharedText("{}") == text);
  std::string joined;
  text.ForEachPart([&](std::string_view part) { joined += part; });
  EXPECT_EQ(joined, text.ToString());
}

TEST(JsonTextListTest, TextStaysThatOfAPlainVectorThroughAppendsClearsCopiesAndReads) {
  std::mt19937 random(7);
  JsonTextList list;
  std::vector<std::string> plain;
  std::optional<JsonTextList> copy;
  std::vector<std::string> copyPlain;
  size_t mostChunks = 0;
  for (int step = 0; step < 20000; ++step) {
    const unsigned action = random() % 2000;
    if (action < 1970) {
      const std::string entry = EntryText(random);
      list.push_back(entry);
      plain.push_back(entry);
      if (copy) {
        copy->emplace_back("copy");
        copyPlain.emplace_back("copy");
      }
    } else if (action < 1980) {
      copy = list;  // shares the chunks; both go on on their own
      copyPlain = plain;
    } else if (action < 1981) {
      list.clear();
      plain.clear();
    } else if (action < 1995) {
      // Read back from its stored form, as a load does.
      JsonResult<JsonTextList> read = FromJsonText<JsonTextList>(ToJsonText(list));
      ASSERT_TRUE(read.IsOk()) << read.Error.Message;
      list = std::move(read.Value);
    } else if (action < 1998) {
      plain.resize(plain.size() / 2);
      list = plain;  // a shorter list assigned whole
    } else {
      list = JsonTextList{"S", "X"};
      plain = {"S", "X"};
    }
    ASSERT_EQ(list, plain) << "step " << step;
    mostChunks = std::max(mostChunks, list.ChunkCount());
    if (step % 5 != 0 && action < 1970) continue;  // every other change is checked below
    ASSERT_EQ(ToJsonText(list), PlainText(plain)) << "step " << step;
    if (copy) {
      ASSERT_EQ(ToJsonText(*copy), PlainText(copyPlain)) << "step " << step;
    }
  }
  EXPECT_GT(mostChunks, 2u) << "long enough to be chunked";
  EXPECT_EQ(ToJsonValue(list), ToJsonValue(plain));
}

TEST(JsonTextListTest, ARecordWritesAsItDidWithAPlainVectorAndRefusesBadText) {
  Journal journal;
  PlainJournal plain;
  for (const auto& [entries, turn] : {std::pair{std::optional<std::vector<std::string>>(), 3},
                                      std::pair{std::optional<std::vector<std::string>>(std::vector<std::string>{}), 0},
                                      std::pair{std::optional<std::vector<std::string>>(std::vector<std::string>(3000, "D423,c42,1ce7")), 9}}) {
    journal.Turn = plain.Turn = turn;
    if (entries) {
      journal.Entries = *entries;
    } else {
      journal.Entries.reset();
    }
    plain.Entries = entries;
    EXPECT_EQ(ToJsonText(journal), ToJsonText(plain));
    JsonResult<SharedText> shared = TryToSharedJsonText(journal);
    ASSERT_TRUE(shared.IsOk());
    EXPECT_EQ(shared.Value.ToString(), ToJsonText(plain));
    EXPECT_EQ(ToJsonValue(journal), ToJsonValue(plain));
    // Records written before (a plain array, or null) read into the list and back.
    JsonResult<Journal> read = FromJsonText<Journal>(ToJsonText(plain));
    ASSERT_TRUE(read.IsOk()) << read.Error.Message;
    EXPECT_EQ(read.Value.Entries.has_value(), entries.has_value());
    if (entries) {
      EXPECT_EQ(*read.Value.Entries, *entries);
    }
  }
  EXPECT_GT(journal.Entries->ChunkCount(), 1u);

  // An entry that is not UTF-8 makes the record unstorable, as it would as a plain vector.
  journal.Entries->push_back("\xff");
  EXPECT_FALSE(TryToSharedJsonText(journal).IsOk());
  EXPECT_FALSE(TryToJsonText(journal).IsOk());
  EXPECT_FALSE(FromJsonText<Journal>("{\"Entries\":[1]}").IsOk());
}

class JsonTextListSaveTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    SaveWriter::Start();
  }
  void TearDown() override {
    SaveWriter::Stop();
    RuntimeTest::TearDown();
  }
};

TEST_F(JsonTextListSaveTest, AListSavedThroughTheWriterReachesTheDiskWholeAndPendingReadsSeeIt) {
  Journal journal;
  journal.Entries.emplace();
  SaveWriter::Hold();  // keeps the writes pending, so the reads below see the pending bytes
  for (int turn = 1; turn <= 2500; ++turn) {
    journal.Turn = turn;
    journal.Entries->push_back("P1:" + std::to_string(turn % 100) + ":c42");
    ASSERT_TRUE(SaveFile::Save("Journal", journal, "Book").IsOk());
    ASSERT_TRUE(SaveFile::Save("Other", turn, "Book").IsOk());  // another key of the same file
    if (turn % 500 == 0) {
      StorageValue<Journal> pending = SaveFile::Load<Journal>("Journal", "Book");
      ASSERT_TRUE(pending.IsOk()) << pending.Status.Message;
      EXPECT_EQ(ToJsonText(pending.Value), ToJsonText(journal)) << "turn " << turn;
    }
  }
  SaveWriter::Release();
  ASSERT_TRUE(SaveWriter::Flush(std::chrono::seconds(10), "test"));
  JsonResult<nlohmann::json> onDisk = JsonText::Parse(ReadFileText(SaveFile::BaseFolder() / "Book.sav"));
  ASSERT_TRUE(onDisk.IsOk()) << onDisk.Error.Message;
  EXPECT_EQ(onDisk.Value["Journal"], ToJsonValue(journal));
  EXPECT_EQ(onDisk.Value["Other"], 2500);
  EXPECT_EQ(ReadFileText(SaveFile::BaseFolder() / "Book.sav"),
            "{\"Journal\":" + ToJsonText(journal) + ",\"Other\":2500}");
}

}  // namespace
