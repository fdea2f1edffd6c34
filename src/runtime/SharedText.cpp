/*
 * Builds a text from shared pieces plus an owned tail that always comes last, which is why adding
 * a piece must first turn a non-empty tail into a piece.
 */
#include "runtime/SharedText.h"

void SharedText::Append(const Piece& piece) {
  if (!piece || piece->empty()) return;
  if (!_tail.empty()) {
    // Counted before the move below empties the tail.
    _piecesSize += _tail.size();
    _pieces.push_back(std::make_shared<const std::string>(std::move(_tail)));
    _tail.clear();
  }
  _piecesSize += piece->size();
  _pieces.push_back(piece);
}

void SharedText::Append(const SharedText& other) {
  if (&other == this) {
    // Appending a text to itself would grow the piece list while looping over it, so a copy, which
    // shares the pieces, is appended instead.
    SharedText copy = other;
    Append(copy);
    return;
  }
  ReservePieces(other._pieces.size());
  for (const Piece& piece : other._pieces) Append(piece);
  _tail.append(other._tail);
}

std::string SharedText::ToString() const {
  std::string text;
  text.reserve(Size());
  ForEachPart([&](std::string_view part) { text.append(part); });
  return text;
}

bool SharedText::operator==(const SharedText& other) const {
  if (Size() != other.Size()) return false;
  if (_pieces.empty() && other._pieces.empty()) return _tail == other._tail;
  return ToString() == other.ToString();
}
