// SharedText: text made of immutable pieces that copies share, with a small owned tail for the
// bytes appended since the last piece. A large text that mostly stays the same from one save to
// the next (a record holding a long move log) is then passed from the frame thread to the save
// writer by a few reference counts instead of a copy of every byte. A piece never changes once
// made, so copies may be read on other threads; one thread changes a given object.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class SharedText {
 public:
  using Piece = std::shared_ptr<const std::string>;

  SharedText() = default;
  // Plain text is a text of one part (implicit, so a string goes wherever a SharedText does).
  SharedText(std::string text) : _tail(std::move(text)) {}

  // Copies the bytes into the tail.
  void Append(std::string_view text) { _tail.append(text); }
  void Append(const std::string& text) { _tail.append(text); }
  void Append(const char* text) { _tail.append(text); }
  // Shares the piece; the tail so far becomes a piece of its own first. Null or empty: nothing.
  void Append(const Piece& piece);
  // Shares the other's pieces and copies its tail.
  void Append(const SharedText& other);
  // Room for `count` more pieces, so a text spliced piece by piece grows its list once.
  void ReservePieces(size_t count) { _pieces.reserve(_pieces.size() + count + 1); }

  size_t Size() const { return _piecesSize + _tail.size(); }
  bool IsEmpty() const { return Size() == 0; }
  // The shared pieces so far (the tail is not one).
  size_t PieceCount() const { return _pieces.size(); }
  // All the bytes in one string (a copy).
  std::string ToString() const;
  // Calls visit(std::string_view) with each run of bytes, in order.
  template <typename Visit> void ForEachPart(Visit&& visit) const {
    for (const Piece& piece : _pieces) visit(std::string_view(*piece));
    if (!_tail.empty()) visit(std::string_view(_tail));
  }

  // Same bytes, however they are split.
  bool operator==(const SharedText& other) const;

 private:
  std::vector<Piece> _pieces;
  size_t _piecesSize = 0;
  std::string _tail;
};
