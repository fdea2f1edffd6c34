// Check: the one way to report a failed check the game carries on after (bad data, a call at a
// moment it cannot be served): log the message and leave with a safe value.
//
//   CHECK_OR_RETURN(piece != nullptr, false, "PieceInstance {} is null", index);
//   CHECK_OR_RETURN_VOID(IsLoaded(), "Popup {} is not loaded", name);
//   CHECK_OR_CONTINUE(entry.is_object(), "table {} is not an object; skipped", name);   // in a loop
//   CHECK_WARN_OR_RETURN(...), CHECK_WARN_OR_RETURN_VOID(...), CHECK_WARN_OR_CONTINUE(...)
//                                                                       // the same, as a warning
//
// The message is formatted with fmt (checked when compiled) and logged word for word; debug builds
// add where the check is (LogLine::Where, and " (engine/PlayEngine.cpp:120)" on stderr).
// Programmer mistakes are asserts, not checks: these are for what data or timing can cause.
#pragma once

#include "runtime/Log.h"

#include <fmt/format.h>

#include <utility>

namespace CheckDetail {
template <typename... Args>
void Failed(LogLevel level, const char* file, int line, fmt::format_string<Args...> format, Args&&... args) {
  Log::WriteAt(level, fmt::format(format, std::forward<Args>(args)...), file, line);
}
}  // namespace CheckDetail

#ifdef NDEBUG
#define TESSERA_CHECK_WHERE nullptr, 0
#else
#define TESSERA_CHECK_WHERE __FILE__, __LINE__
#endif

// Not wrapped in do/while, so that `continue` reaches the caller's loop; the static_assert asks
// for the semicolon after the call.
#define TESSERA_CHECK(level, condition, action, ...)                            \
  if (condition) {                                                              \
  } else {                                                                      \
    ::CheckDetail::Failed(LogLevel::level, TESSERA_CHECK_WHERE, __VA_ARGS__);   \
    action;                                                                     \
  }                                                                             \
  static_assert(true)

// Logs an error and returns `value` when `condition` is false.
#define CHECK_OR_RETURN(condition, value, ...) TESSERA_CHECK(Error, condition, return value, __VA_ARGS__)
// Logs an error and returns when `condition` is false.
#define CHECK_OR_RETURN_VOID(condition, ...) TESSERA_CHECK(Error, condition, return, __VA_ARGS__)
// Logs an error and goes on with the next round of the enclosing loop when `condition` is false.
#define CHECK_OR_CONTINUE(condition, ...) TESSERA_CHECK(Error, condition, continue, __VA_ARGS__)
// The same three, logging a warning.
#define CHECK_WARN_OR_RETURN(condition, value, ...) TESSERA_CHECK(Warning, condition, return value, __VA_ARGS__)
#define CHECK_WARN_OR_RETURN_VOID(condition, ...) TESSERA_CHECK(Warning, condition, return, __VA_ARGS__)
#define CHECK_WARN_OR_CONTINUE(condition, ...) TESSERA_CHECK(Warning, condition, continue, __VA_ARGS__)
