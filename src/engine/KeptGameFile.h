// KeptGameFile: what a kept (finished) game of either mode is read with. The bounds its board and
// move log must hold when its record is read, and the reading of one such record from a file
// (`tessera --replay FILE`): a regular file of bounded size, read strictly through the JSON
// record mechanism. Nothing is written.
#pragma once

#include "runtime/AtomicFile.h"
#include "runtime/JsonRecord.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class KeptGameFile {
 public:
  // A kept game's board must hold 100 tiles and its log the bounds of a game record's log; false
  // with the field named in `context` otherwise.
  static bool CheckBoardAndLog(JsonReadContext& context, const std::vector<std::string>& blocksOnBoard,
                               const std::vector<std::string>& moveLog);

  // The record of type T in `file`, or nothing with `error` saying why ("not a finished <kind>
  // game: …" for a file that holds something else).
  template <class T>
  static std::optional<T> Read(const std::string& file, size_t maxBytes, std::string_view kind, std::string& error) {
    StorageValue<std::string> text = AtomicFile::Read(file, maxBytes);
    if (!text.IsOk()) {
      error = StorageErrorMessage(text.Status);
      return std::nullopt;
    }
    JsonResult<T> game = FromJsonText<T>(text.Value, JsonReadOptions::StrictRecords());
    if (!game.IsOk()) {
      error = "not a finished " + std::string(kind) + " game: " + game.Error.Message;
      return std::nullopt;
    }
    return std::move(game.Value);
  }
};
