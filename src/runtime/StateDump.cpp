/*
 * Keeps a list of named callbacks and runs each one when Collect builds the JSON object, so a
 * section reports the state at that moment. Whatever a callback captures must stay valid until its
 * section is removed, replaced or cleared.
 */
#include "runtime/StateDump.h"

#include "runtime/Time.h"

#include <algorithm>
#include <vector>

namespace {
struct Entry {
  uint64_t Id;
  std::string Name;
  StateDump::Section Make;
};
std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}
uint64_t nextId = 1;
}  // namespace

uint64_t StateDump::AddSection(const std::string& name, Section section) {
  auto& entries = Entries();
  // Replacing a section gives it a new id and moves it to the end. If "play" was added as 1 and
  // again as 2, RemoveSection(1) leaves the newer one alone.
  entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.Name == name; }),
                entries.end());
  entries.push_back({nextId, name, std::move(section)});
  return nextId++;
}

void StateDump::RemoveSection(uint64_t id) {
  auto& entries = Entries();
  entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.Id == id; }),
                entries.end());
}

nlohmann::json StateDump::Collect() {
  nlohmann::json state = nlohmann::json::object();
  state["frame"] = Time::FrameCount();
  state["gameTime"] = Time::GameTime();
  for (const Entry& entry : Entries()) state[entry.Name] = entry.Make();
  return state;
}

void StateDump::Clear() { Entries().clear(); }
