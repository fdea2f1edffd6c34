// StateDump: the JSON picture of the running game that the headless driver's `state FILE` command
// writes. Each layer adds a named section (the runtime its frame and nodes, the play engine its
// record, the screens their state); the dump asks every section when it is written.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

class StateDump {
 public:
  using Section = std::function<nlohmann::json()>;

  // Adds or replaces the section `name`. Returns an id to remove it again.
  static uint64_t AddSection(const std::string& name, Section section);
  static void RemoveSection(uint64_t id);
  // Every section, in the order added, plus "frame" and "gameTime".
  static nlohmann::json Collect();
  static void Clear();
};
