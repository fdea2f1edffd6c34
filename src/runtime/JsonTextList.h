// JsonTextList: a list of short texts that grows at its end (a game's move log) and keeps its own
// compact JSON text up to date as entries are appended: finished chunks of about ChunkBytes are
// shared pieces, the newest entries an open tail. Writing the list into a record then splices
// the chunks in (JsonTextWriter::Splice) instead of quoting every entry again, so a save costs
// the same at 5000 entries as at 50. Stored as a plain JSON array of strings, byte for byte what
// a std::vector<std::string> writes, so records keep their form both ways.
// It reads like a const std::vector<std::string> (and converts to one); the entries change only
// through its own calls, so the kept text cannot drift from them. Appending is the cheap path;
// assigning or clearing rebuilds. One thread at a time, like a vector.
#pragma once

#include "runtime/JsonRecord.h"
#include "runtime/SharedText.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class JsonTextList {
 public:
  using value_type = std::string;
  using const_iterator = std::vector<std::string>::const_iterator;
  using iterator = const_iterator;
  // An open tail this long becomes a shared chunk.
  static constexpr size_t ChunkBytes = 4096;

  JsonTextList() = default;
  JsonTextList(std::vector<std::string> entries);
  JsonTextList(std::initializer_list<std::string> entries) : JsonTextList(std::vector<std::string>(entries)) {}

  void push_back(std::string entry);
  template <typename... Args> void emplace_back(Args&&... args) { push_back(std::string(std::forward<Args>(args)...)); }
  void clear();

  size_t size() const { return _entries.size(); }
  bool empty() const { return _entries.empty(); }
  const std::string& operator[](size_t i) const { return _entries[i]; }
  const std::string& front() const { return _entries.front(); }
  const std::string& back() const { return _entries.back(); }
  const_iterator begin() const { return _entries.begin(); }
  const_iterator end() const { return _entries.end(); }
  const std::vector<std::string>& Entries() const { return _entries; }
  operator const std::vector<std::string>&() const { return _entries; }

  // Writes "[...]": the chunks shared, the tail copied. Sets writer.BadUtf8 when an entry is
  // not valid UTF-8 (such a list is not stored, as with any record).
  void WriteJson(JsonRecordDetail::JsonTextWriter& writer) const;
  // Finished chunks so far (for tests and benchmarks).
  size_t ChunkCount() const { return _chunks.size(); }

  bool operator==(const JsonTextList& other) const { return _entries == other._entries; }
  bool operator==(const std::vector<std::string>& other) const { return _entries == other; }

 private:
  std::vector<std::string> _entries;
  // The entries' quoted texts joined by commas, without the brackets: chunks, then the tail.
  std::vector<SharedText::Piece> _chunks;
  std::string _tail;
  size_t _badEntries = 0;
};

// Its JSON form for the record mechanism: an array of strings.
inline void JsonWriteRecord(nlohmann::json& json, const JsonTextList& list) {
  ::JsonRecordDetail::Write(json, list.Entries());
}
inline void JsonWriteRecordText(::JsonRecordDetail::JsonTextWriter& writer, const JsonTextList& list) {
  list.WriteJson(writer);
}
inline bool JsonReadRecord(const nlohmann::json& json, JsonTextList& list, JsonReadContext& context) {
  std::vector<std::string> entries;
  if (!::JsonRecordDetail::Read(json, entries, context)) return false;
  list = JsonTextList(std::move(entries));
  return true;
}
