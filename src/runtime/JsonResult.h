// JsonResult: the small value types shared by the JSON text layer and the record mapping.
// JsonError carries one readable message that names where in the document the fault is
// ("PieceInPanel[2].ShapeId: expected an integer, got 1.5"). JsonReadOptions bounds what a
// reader accepts from outside (depth, size) and whether unknown keys are an error.
#pragma once

#include <cstddef>
#include <string>

struct JsonError {
  // "Path: Reason", or just the reason when the fault is at the root or in the text itself.
  std::string Message;
  // Where the fault is ("PieceInPanel[2].ShapeId"; "" for the root).
  std::string Path;
  // What is wrong there ("expected an integer, got 1.5").
  std::string Reason;
};

struct JsonReadOptions {
  // Report keys a record does not declare (content loaders want this; saves ignore them).
  bool RejectUnknownKeys = false;
  // Containers nested deeper than this are refused before parsing.
  size_t MaxDepth = 64;
  // Text longer than this (in bytes) is refused before parsing.
  size_t MaxTextBytes = 16u * 1024u * 1024u;
};

// A value or an error; Value is default-constructed when the read failed.
template <typename T> struct JsonResult {
  T Value{};
  JsonError Error;
  bool IsOk() const { return Error.Message.empty(); }
};
