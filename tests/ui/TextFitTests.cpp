// Every string of every locale fits the widgets that show it at 720 x 1280, laid out by the
// renderer's own layout with the real font: no overflow, no line broken inside a word. The
// widgets are the real ones (the popup gallery builds them with the game's code), so their boxes,
// sizes and minimum sizes come from that code, not from numbers copied here.
#include "content/LocalizationManager.h"
#include "runtime/DrawList.h"
#include "runtime/Node.h"
#include "runtime/RectTransform.h"
#include "runtime/Screen.h"
#include "runtime/Text.h"
#include "runtime/platform/SdlText.h"
#include "samples/PopupGallery.h"
#include "support/TestSupport.h"
#include "ui/popups/Popup.h"
#include "ui/animations/TweenAnimation.h"
#include "ui/animations/TweenAnimationManager.h"

#include <functional>
#include <map>
#include <set>
#include <regex>
#include <sstream>

namespace {
const std::filesystem::path StringsFolder = std::filesystem::path(TESSERA_SOURCE_DIR) / "content" / "strings";

std::vector<std::string> WordsOf(std::string_view text) {
  std::vector<std::string> words;
  std::istringstream stream{std::string(text)};
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

// What is wrong with `text` laid out in a box of `box` pixels ("" when nothing is).
std::string Problems(const Text& text, Vector2 box, float pixelsPerUnit) {
  TextLayoutResult layout = SdlText::Layout(text, box, pixelsPerUnit);
  const std::string& s = text.String();
  if (layout.PixelSize == 0) return "no font";
  std::ostringstream problems;
  if (layout.Overflows) {
    problems << "overflows a " << box.x << " x " << box.y << " box (" << layout.Width << " x " << layout.Height
             << " at " << layout.PixelSize << " px)";
  }
  // Lines end and start at spaces or newlines, and read back as the same words.
  std::vector<std::string> words;
  for (size_t i = 0; i < layout.Lines.size(); ++i) {
    const TextLine& line = layout.Lines[i];
    bool cleanEnd = line.End == s.size() || s[line.End] == ' ' || s[line.End] == '\n';
    bool cleanStart = line.Begin == 0 || s[line.Begin - 1] == ' ' || s[line.Begin - 1] == '\n';
    if (!cleanEnd || !cleanStart) problems << " breaks inside a word at line " << i + 1;
    for (std::string& word : WordsOf(std::string_view(s).substr(line.Begin, line.End - line.Begin))) {
      words.push_back(std::move(word));
    }
  }
  if (words != WordsOf(s)) problems << " loses or splits words";
  return problems.str();
}

Node* FindNode(Node& node, std::string_view name) {
  if (node.Name() == name) return &node;
  for (const auto& child : node.Children()) {
    if (Node* found = FindNode(*child, name)) return found;
  }
  return nullptr;
}

// A path of names, each found anywhere below the one before.
Text* FindText(Node& root, const std::vector<std::string_view>& path) {
  Node* node = &root;
  for (std::string_view name : path) {
    Node* below = nullptr;
    for (const auto& child : node->Children()) {
      if ((below = FindNode(*child, name)) != nullptr) break;
    }
    if ((node = below) == nullptr) return nullptr;
  }
  return node != nullptr ? node->GetComponent<Text>() : nullptr;
}

class TextFitTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    Screen::Reset();
    LocalizationManager::Reset();
    ASSERT_EQ(LocalizationManager::LoadStringTables(StringsFolder), 8);
  }
  void TearDown() override {
    LocalizationManager::Reset();
    RuntimeTest::TearDown();
  }
  // The gallery's widgets in the selected locale, popups shut and the tour off.
  PopupGallery* BuildGallery() {
    PopupGallery::Register();
    if (!SceneManager::LoadSceneNow(PopupGallery::SceneName)) return nullptr;
    Node* node = FindNode(Root(), "PopupGallery");
    PopupGallery* gallery = node != nullptr ? node->GetComponent<PopupGallery>() : nullptr;
    if (gallery != nullptr) gallery->autoPlay = false;
    Step(2);
    return gallery;
  }
};
}  // namespace

// Which widget shows which strings: the popups' header, body and buttons, the toast, the badge
// header of the celebration popup and the animations' ribbon. A string no row claims is shown as
// a popup's body, the widget made for free text.
TEST_F(TextFitTest, EveryStringFitsEveryWidgetThatShowsIt) {
  struct Row {
    const char* Widget;
    std::function<Text*(Node& root)> Find;
    std::regex Keys;
  };
  const std::vector<Row> rows = {
      {"popup header", [](Node& root) { return FindText(root, {"TextBoxPopup", "Header", "Title"}); },
       std::regex(R"(.*TITLE|GameOver\.HEADER_.*|GameContinue\..*_SHORT|Common\.(GAME_OVER|PAUSE)|)"
                  R"(Daily\.(CALENDAR|TROPHIES|LEVEL_COMPLETE|LEVEL_FAILED|NEW_TROPHY|TROPHY_.*)|)"
                  R"(Treasure\.(TREASURE_BOX|REWARD)|Menu\.RECORDS|ScoreRecord\..*_BEST_SCORE)")},
      {"popup body", [](Node& root) { return FindText(root, {"TextBoxPopup", "Content", "Content"}); },
       std::regex(R"(.*CONTENT|Tutorial\..*|Ads\..*|ContentUpdate\..*|StringTable\.NETWORK_.*)")},
      {"narrow button", [](Node& root) { return FindText(root, {"ConfirmationPopup", "ConfirmButton", "Label"}); },
       std::regex(R"(Common\.(CONTINUE|OK|CANCEL|RETRY|YES|NO|CLOSE|NO_THANKS|BACK|HOME|REPLAY|FREE|SETTINGS)|)"
                  R"(Confirmation\.CONFIRM|ContentUpdate\.UPDATE|StringTable\.COMMON_(PLAY|MORE)|)"
                  R"(GameContinue\.REVIVE|Rate\.(RATE|LATER)|Consent\.ACCEPT|Treasure\.(OPEN|COLLECT)|)"
                  R"(Daily\.TRY_AGAIN|Settings\.(MUSIC|SOUND|REPLAY|HOME))")},
      {"wide button", [](Node& root) { return FindText(root, {"GalleryHome", "DailyButton", "Label"}); },
       std::regex(R"(Daily\.DAILY_CHALLENGE|Menu\..*|StringTable\.CLASSIC_MODE|Common\.(WATCH_AD|LEADERBOARD)|)"
                  R"(Settings\..*|Consent\.(PRIVACY_POLICY|TERMS_OF_SERVICE))")},
      {"toast", [](Node& root) { return FindText(root, {"CommonTextPopup", "Text"}); },
       std::regex(R"(Common\.(NO_SPACE|NEW_RECORD)|GameContinue\.(NOT_ENOUGH_GOLD|AD_NOT_READY)|)"
                  R"(ContentUpdate\.(LOADING_COMPLETED|DOWNLOAD_FAILED))")},
      {"badge header", [](Node& root) { return FindText(root, {"GoodJobPopup", "Header", "Title"}); },
       std::regex(R"(Celebration\..*|Daily\.WELL_DONE)")},
  };
  std::map<std::string, int> checked;  // widget -> strings laid out in it
  for (const std::string& locale : LocalizationManager::AvailableLocales()) {
    ASSERT_TRUE(LocalizationManager::SelectLocale(locale));
    ASSERT_NE(BuildGallery(), nullptr);
    // The animations' ribbon is made when its animation plays.
    TweenAnimationManager* animations = TweenAnimationManager::Instance();
    ASSERT_NE(animations, nullptr);
    TweenAnimation* bestEver = animations->Play("BestEver");
    ASSERT_NE(bestEver, nullptr);
    Text* ribbon = FindText(bestEver->GetNode(), {"Ribbon", "Text"});
    ASSERT_NE(ribbon, nullptr);
    std::vector<std::pair<const char*, Text*>> widgets;
    for (const Row& row : rows) widgets.emplace_back(row.Widget, row.Find(Root()));
    widgets.emplace_back("ribbon", ribbon);
    const std::regex ribbonKeys(R"(ScoreRecord\.TIP_.*|Tutorial\.TUTORIAL_COMPLETE|Common\.NEW_RECORD)");

    for (const std::string& key : LocalizationManager::Tables().Keys(locale)) {
      auto [table, entry] = LocalizationManager::SplitKey(key);
      std::string value = LocalizationManager::Tables().Find(locale, table, entry).value_or("");
      if (WordsOf(value).empty()) continue;  // the blank preposition
      auto shows = [&](size_t i) {
        return std::regex_match(key, i < rows.size() ? rows[i].Keys : ribbonKeys);
      };
      bool claimed = false;
      for (size_t i = 0; i < widgets.size(); ++i) claimed = claimed || shows(i);
      for (size_t i = 0; i < widgets.size(); ++i) {
        const bool body = i == 1;
        if (!shows(i) && !(body && !claimed)) continue;
        auto [widget, text] = widgets[i];
        ASSERT_NE(text, nullptr) << widget << " not found";
        auto* rect = text->GetNode().GetComponent<RectTransform>();
        ASSERT_NE(rect, nullptr);
        const std::string before = text->String();
        text->SetText(value);
        Rect box = rect->LocalRect();
        std::string problems = Problems(*text, {box.width, box.height}, 1.0f);
        EXPECT_EQ(problems, "") << locale << " " << key << " \"" << value << "\" in the " << widget;
        text->SetText(before);
        ++checked[widget];
      }
    }
  }
  // Every widget took part.
  for (const char* widget : {"popup header", "popup body", "narrow button", "wide button", "toast", "badge header",
                             "ribbon"}) {
    EXPECT_GT(checked[widget], 0) << widget;
  }
}

// What the gallery draws, frame by frame, as each popup opens and each animation plays: every
// text run the renderer is handed fits its box.
TEST_F(TextFitTest, EveryTextTheGalleryDrawsFits) {
  for (const std::string& locale : LocalizationManager::AvailableLocales()) {
    ASSERT_TRUE(LocalizationManager::SelectLocale(locale));
    PopupGallery* gallery = BuildGallery();
    ASSERT_NE(gallery, nullptr);
    std::set<std::string> seen;
    auto checkFrame = [&](const std::string& moment) {
      DrawList list;
      list.CollectFrame();
      for (const TextRun& run : list.Texts()) {
        float sx = run.LocalToScreen.ScaleX(), sy = run.LocalToScreen.ScaleY();
        std::string problems =
            Problems(*run.Source, {run.LocalRect.width * sx, run.LocalRect.height * sy}, sy);
        EXPECT_EQ(problems, "") << locale << " " << moment << ": \"" << run.Source->String() << "\" in "
                                << run.Source->GetNode().Name();
        seen.insert(run.Source->String());
      }
    };
    checkFrame("home");
    for (size_t i = 0; i < gallery->popups.size(); ++i) {
      gallery->Open(i);
      Step(45);  // the zoom has ended
      checkFrame("popup " + std::to_string(i));
      if (gallery->popups[i] != nullptr) gallery->popups[i]->Hide(false);
      Step(45);
    }
    std::vector<std::string> ids = gallery->AnimationIds();
    for (size_t i = 0; i < ids.size(); ++i) {
      if (!gallery->PlayAnimation(i)) continue;
      Step(30);
      checkFrame("animation " + ids[i]);
      if (TweenAnimationManager* animations = TweenAnimationManager::Instance()) animations->Destroy(ids[i]);
      Step();
    }
    EXPECT_GT(seen.size(), 10u) << locale;
  }
}
