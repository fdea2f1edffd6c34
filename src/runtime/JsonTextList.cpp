/*
 * Keeps the quoted text in step with the entries: push_back adds each to both, moving a full tail
 * into an immutable shared chunk that WriteJson can splice without copying.
 */
#include "runtime/JsonTextList.h"

#include "runtime/JsonText.h"

#include <memory>

JsonTextList::JsonTextList(std::vector<std::string> entries) {
  _entries.reserve(entries.size());
  for (std::string& entry : entries) push_back(std::move(entry));
}

void JsonTextList::push_back(std::string entry) {
  // Tests the entries, not the tail: after a chunk closes, the tail is empty but the comma is
  // still due, so it opens the next chunk.
  if (!_entries.empty()) _tail += ',';
  if (!JsonText::AppendQuoted(_tail, entry)) {
    ++_badEntries;
    // An empty literal holds the place so the commas stay right; the count makes WriteJson flag
    // the list.
    _tail += "\"\"";
  }
  _entries.push_back(std::move(entry));
  if (_tail.size() >= ChunkBytes) {
    _chunks.push_back(std::make_shared<const std::string>(std::move(_tail)));
    _tail.clear();
    _tail.reserve(ChunkBytes + 128);  // room for the entry that closes the next chunk
  }
}

void JsonTextList::clear() {
  _entries.clear();
  _chunks.clear();
  _tail.clear();
  _badEntries = 0;
}

void JsonTextList::WriteJson(JsonRecordDetail::JsonTextWriter& writer) const {
  if (_badEntries > 0) writer.BadUtf8 = true;
  writer.Out += '[';
  writer.Before.ReservePieces(_chunks.size());
  for (const SharedText::Piece& chunk : _chunks) writer.Splice(chunk);
  writer.Out += _tail;
  writer.Out += ']';
}
