// JsonResult: the small value types shared by the JSON text layer and the record mapping.
// JsonError is the one error form of every JSON read: a readable message naming the file, the
// entry and the field ("pieces.json: Pieces[2]: PieceShapeId: expected an integer, got 1.5"),
// with the parts kept apart as well, and the line and column of a syntax error.
// JsonReadOptions bounds what a reader accepts from outside (depth, size) and how strict it is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct JsonError {
  // "File: Entry: Path: Reason", leaving out the parts that are empty.
  std::string Message;
  // Where in the value the fault is ("PieceInPanel[2].ShapeId"; "" for the root).
  std::string Path;
  // What is wrong there ("expected an integer, got 1.5").
  std::string Reason;
  // The file or source the text came from ("pieces.json"); "" when the reader was not told.
  std::string File = {};
  // The record within the file ("Blocks[2] (Id \"a\")", a save key); "" for the whole document.
  std::string Entry = {};
  // Where a syntax error is (both from 1); 0 when the text parsed.
  size_t Line = 0;
  size_t Column = 0;

  // An error built from its parts, with Message filled in.
  static JsonError At(std::string_view file, std::string_view entry, std::string_view path, std::string_view reason);
  // This error placed in a file and an entry (empty arguments keep what is already known).
  JsonError In(std::string_view file, std::string_view entry = {}) const;
};

struct JsonReadOptions {
  // Report keys a record does not declare (content loaders want this; saves ignore them).
  bool RejectUnknownKeys = false;
  // null for a text or a list means its default (a missing key; "" inside a list), as older
  // level and game files have it; other fields still refuse null.
  bool NullTextAndListsAsDefault = false;
  // Containers nested deeper than this are refused before parsing.
  size_t MaxDepth = 64;
  // Text longer than this (in bytes) is refused before parsing.
  size_t MaxTextBytes = 16u * 1024u * 1024u;

  // The game's own level and game files: unknown keys refused, older files' nulls read.
  static JsonReadOptions StrictRecords() {
    JsonReadOptions options;
    options.RejectUnknownKeys = true;
    options.NullTextAndListsAsDefault = true;
    return options;
  }
};

// A value or an error; Value is default-constructed when the read failed.
template <typename T> struct JsonResult {
  T Value{};
  JsonError Error;
  bool IsOk() const { return Error.Message.empty(); }
};
