/*
 * Sends each line to every live LogCapture and then, if enabled and at or above the threshold, to
 * stderr. A capture registers its own address on construction and removes it on destruction, so it
 * needs no call to start or stop. One mutex guards the capture list, the lines inside the captures
 * and the stderr settings. It is not recursive, so nothing that runs under it may log.
 */
#include "runtime/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace {

// Created on first use, so logging works even from the constructors of static objects in other
// source files.
std::mutex& LogMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<LogCapture*>& Captures() {
  static std::vector<LogCapture*> captures;
  return captures;
}

// Read and written only with LogMutex() held, like the capture list.
LogLevel stderrLevel = LogLevel::Info;
bool stderrEnabled = true;

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "[warning] ";
    case LogLevel::Error: return "[error] ";
  }
  return "";
}

// The source path from its folder under src/ on ("engine/PlayEngine.cpp"), else as given.
std::string_view ShortSourcePath(std::string_view file) {
  // The last "src/" counts, so "a/src/b/src/c.cpp" becomes "c.cpp"; the 4 skips "src/" itself.
  size_t src = file.rfind("src/");
  return src == std::string_view::npos ? file : file.substr(src + 4);
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) { WriteAt(level, message, nullptr, 0); }

void Log::WriteAt(LogLevel level, std::string_view message, const char* file, int line) {
  // Formatted before the lock is taken, to hold other threads up for less time.
  std::string where = file == nullptr ? std::string() : fmt::format("{}:{}", ShortSourcePath(file), line);
  std::lock_guard lock(LogMutex());
  for (LogCapture* capture : Captures()) capture->_lines.push_back({level, std::string(message), where});
  if (stderrEnabled && level >= stderrLevel) {
    std::string text = where.empty() ? fmt::format("{}{}\n", Prefix(level), message)
                                     : fmt::format("{}{} ({})\n", Prefix(level), message, where);
    // Message and line break go out in one write under the lock, so lines from two threads do not
    // mix.
    std::fwrite(text.data(), 1, text.size(), stderr);
  }
}

void Log::SetStderrLevel(LogLevel level) {
  std::lock_guard lock(LogMutex());
  stderrLevel = level;
}

void Log::SetStderrEnabled(bool enabled) {
  std::lock_guard lock(LogMutex());
  stderrEnabled = enabled;
}

LogCapture::LogCapture() {
  std::lock_guard lock(LogMutex());
  Captures().push_back(this);
}

LogCapture::~LogCapture() {
  // Once the address is removed under the lock, no Write on another thread can reach this object
  // while it is being torn down.
  std::lock_guard lock(LogMutex());
  auto& captures = Captures();
  captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(LogMutex());
  // Returns a copy made under the lock, so the caller can walk it while other threads go on
  // logging.
  return _lines;
}

bool LogCapture::Contains(std::string_view text) const {
  std::lock_guard lock(LogMutex());
  return std::any_of(_lines.begin(), _lines.end(),
                     [&](const LogLine& line) { return line.Message.find(text) != std::string::npos; });
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  std::lock_guard lock(LogMutex());
  return std::any_of(_lines.begin(), _lines.end(), [&](const LogLine& line) {
    return line.Level == level && line.Message.find(text) != std::string::npos;
  });
}

size_t LogCapture::Count(LogLevel level) const {
  std::lock_guard lock(LogMutex());
  return static_cast<size_t>(
      std::count_if(_lines.begin(), _lines.end(), [&](const LogLine& line) { return line.Level == level; }));
}

void LogCapture::Clear() {
  std::lock_guard lock(LogMutex());
  _lines.clear();
}
