// Log: plain lines with a level (log, warning, error) to stderr, formatted with fmt.
// Tests read what was logged through LogCapture. Never throws; safe from any thread.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel Level;
  std::string Message;
  // "engine/PlayEngine.cpp:120" for a failed check in a debug build; "" otherwise. Kept apart
  // from the message so the message reads the same in every build.
  std::string Where = {};
};

class Log {
 public:
  // Writes one line at the given level (and to every active capture).
  static void Write(LogLevel level, std::string_view message);
  // As Write, naming the place in the source (`file` as __FILE__ gives it; null for none).
  static void WriteAt(LogLevel level, std::string_view message, const char* file, int line);

  template <typename... Args>
  static void Info(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogLevel::Info, fmt::format(format, std::forward<Args>(args)...));
  }
  template <typename... Args>
  static void Warning(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogLevel::Warning, fmt::format(format, std::forward<Args>(args)...));
  }
  template <typename... Args>
  static void Error(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogLevel::Error, fmt::format(format, std::forward<Args>(args)...));
  }

  // Lines below this level are not written to stderr (captures still see them).
  static void SetStderrLevel(LogLevel level);
  // Turns stderr output off entirely (captures still see every line).
  static void SetStderrEnabled(bool enabled);
};

// Collects every line logged while it is alive (nested captures all see them).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  // True when some captured line at `level` contains `text`.
  bool Contains(std::string_view text) const;
  bool Contains(LogLevel level, std::string_view text) const;
  size_t Count(LogLevel level) const;
  void Clear();

 private:
  friend class Log;
  std::vector<LogLine> _lines;
};
