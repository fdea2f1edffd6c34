/*
 * Describes the classic game, the wallet and the locale as JSON for the state dump. Register hands
 * StateDump one callback per section, so the values are gathered when a callback runs and not at
 * registration. The Describe methods only read from the managers and settings, and a source that
 * does not exist appears as null instead of being left out.
 */
#include "classic/ClassicStateDump.h"

#include "classic/ClassicDataManager.h"
#include "classic/ClassicGameManager.h"
#include "classic/ClassicHindsight.h"
#include "classic/NoRoomMark.h"
#include "content/LocalizationManager.h"
#include "engine/BlockColors.h"
#include "runtime/StateDump.h"
#include "services/CurrencyManager.h"
#include "ui/sounds/GameSetting.h"

#include <array>
#include <cstdint>
#include <string>

namespace {
// Zero marks a slot with no registered section.
std::array<uint64_t, 3> _sectionIds{};
}  // namespace

// Dropping the earlier sections first means a second call replaces them instead of adding them
// twice.
void ClassicStateDump::Register() {
  Unregister();
  _sectionIds[0] = StateDump::AddSection("classic", [] { return DescribeStatistics(); });
  _sectionIds[1] = StateDump::AddSection("wallet", [] { return DescribeWallet(); });
  _sectionIds[2] = StateDump::AddSection("locale", [] { return DescribeLocale(); });
}

// Clearing each id makes a repeated call harmless: the slots are then zero and nothing is removed
// again.
void ClassicStateDump::Unregister() {
  for (uint64_t& id : _sectionIds) {
    if (id != 0) StateDump::RemoveSection(id);
    id = 0;
  }
}

// Without stored statistics the whole section is null, including Flow and Settings, which do not
// depend on them. With statistics but no stored game, only the Game entry is null.
nlohmann::json ClassicStateDump::DescribeStatistics() {
  std::optional<ClassicGameStatistics> statistics = ClassicDataManager::GetStatistics();
  if (!statistics) return nullptr;
  nlohmann::json records = nlohmann::json::object();
  for (const auto& [type, record] : statistics->PeriodRecords) {
    records[std::string(ScoreRecordTypeName(type))] = ToJsonValue(record);
  }
  nlohmann::json described{{"PeriodRecords", std::move(records)},
                           {"ScoreAccumulation", statistics->ScoreAccumulation},
                           {"TutorialIndex", statistics->TutorialIndex},
                           {"GamesPlayed", statistics->GamesPlayed},
                           {"LinesCleared", statistics->LinesCleared},
                           {"CombosMade", statistics->CombosMade},
                           {"RecentScores", statistics->RecentScores}};
  nlohmann::json totals = nlohmann::json::object();
  for (const auto& [type, total] : statistics->PeriodTotals) {
    totals[std::string(ScoreRecordTypeName(type))] = ToJsonValue(total);
  }
  described["PeriodTotals"] = std::move(totals);
  std::optional<GameInstanceData> game = ClassicDataManager::GetGameInstance();
  described["Game"] = game ? game->ToJson() : nlohmann::json(nullptr);
  described["Flow"] = DescribeFlow();
  described["Settings"] = {{"FairDeals", GameSetting::FairDeals()},
                           {"PatternMarks", GameSetting::PatternMarks()},
                           {"LeftHanded", GameSetting::LeftHanded()},
                           {"DragOffset", static_cast<int>(GameSetting::LiftOffset())},
                           {"ReducedMotion", GameSetting::ReducedMotion()},
                           {"LargerText", GameSetting::LargerText()}};
  // How many finished games are kept for replays (ClassicDataManager::GetFinishedGames).
  described["FinishedGames"] = ClassicDataManager::GetFinishedGames().size();
  return described;
}

nlohmann::json ClassicStateDump::DescribeFlow() {
  ClassicGameManager* manager = ClassicGameManager::Instance();
  if (manager == nullptr) return nullptr;
  int marks = 0;
  // Counts the containers whose mark is shown at this moment; being in the manager's marked list
  // is not enough.
  for (const Node* container : manager->MarkedContainers()) marks += NoRoomMark::IsShown(container) ? 1 : 0;
  // What "Show me" would say now: "better move", "no better move", or null with nothing to say.
  nlohmann::json hint = nullptr;
  // The analysis runs anew over the placement log for each dump. An empty result leaves the hint
  // null, which differs from a result whose Found is false: that one says the search had something
  // to judge and found no better move.
  if (std::optional<ClassicHindsight::Hint> found = ClassicHindsight::Analyse(manager->PlacementLog())) {
    hint = found->Found ? "better move" : "no better move";
  }
  return {{"Running", manager->IsRunning()},
          {"NewGame", manager->IsNewGame()},
          {"Strategy", static_cast<int>(manager->CurrentStrategy())},
          {"RevivedTimes", manager->GameOverFlow().RevivedTimes()},
          {"HandlingNoSpace", manager->GameOverFlow().IsHandlingNoSpace()},
          {"NoRoomMarks", marks},
          {"Hint", std::move(hint)},
          {"GameCode", manager->CurrentGameCode()},
          {"ColourfulBlocks", BlockColors::IsColourful()}};
}

// Null means there is no currency manager, while an empty object means the manager exists but its
// wallet holds no accounts.
nlohmann::json ClassicStateDump::DescribeWallet() {
  CurrencyManager* manager = CurrencyManager::Instance();
  if (manager == nullptr) return nullptr;
  nlohmann::json wallet = nlohmann::json::object();
  for (const auto& [type, account] : manager->Wallet()) wallet[std::string(CurrencyTypeName(type))] = ToJsonValue(account);
  return wallet;
}

// This section is the bare locale value, not an object with named fields.
nlohmann::json ClassicStateDump::DescribeLocale() { return LocalizationManager::SelectedLocale(); }
