// The accessibility settings through the real program, on a phone and a tablet screen: a game in
// progress gets its pattern marks and then the left-handed row from a script, the screenshots show
// both, and the state dump and the settings record keep them. With TESSERA_SCREENSHOT_DIR set, the
// marked board is also written as seen with each colour-vision deficiency.
#include "GameProcess.h"
#include "ScreenshotPictures.h"
#include "classic/ClassicGameCode.h"
#include "runtime/ColourVision.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
// Pixels close to the colour inside a box given as shares of the picture (top-left origin).
int PixelsNear(const Picture& shot, Rgba8 colour, float x0, float y0, float x1, float y1) {
  int count = 0;
  for (int y = static_cast<int>(y0 * shot.Height()); y < static_cast<int>(y1 * shot.Height()); ++y) {
    for (int x = static_cast<int>(x0 * shot.Width()); x < static_cast<int>(x1 * shot.Width()); ++x) {
      const Rgba8 p = shot.At(x, y);
      count += std::abs(p.r - colour.r) + std::abs(p.g - colour.g) + std::abs(p.b - colour.b) < 12 ? 1 : 0;
    }
  }
  return count;
}

TEST(AccessibilityEndToEnd, PatternMarksAndTheLeftHandedRowShowOnPhoneAndTabletScreens) {
  const nlohmann::json shipped =
      nlohmann::json::parse(ReadFileText(std::filesystem::path(TESSERA_SOURCE_DIR) / "content" / "version.json"));
  ClassicGameCode code;
  code.Seed = 0xACCE55;
  code.Strategy = ClassicPieceGenerator::Strategy::V3;
  code.ContentVersion = ClassicGameCode::KeptVersion(shipped["ContentVersion"].get<std::string>());
  for (const char* size : {"720x1280", "1536x2048"}) {
    SCOPED_TRACE(size);
    TempDir folder;
    const std::filesystem::path data = folder.Path() / "data";
    auto file = [&](const std::string& name) { return (folder.Path() / name).string(); };
    const std::string script = file("script.txt");
    WriteFileText(script, "await screen consent 60\n"
                          "press ContinueButton\n"
                          "await screen game\n"
                          "frames 5\n"
                          "autoplay 8 until-popup\n"
                          "frames 30\n"
                          "screenshot " + file("plain.png") + "\n"
                          "setting patterns on\n"
                          "frames 5\n"
                          "screenshot " + file("marked.png") + "\n"
                          "setting left-handed on\n"
                          "frames 5\n"
                          "screenshot " + file("left.png") + "\n"
                          "state " + file("state.json") + "\n"
                          "quit\n");
    GameRun run = GameProcess::Run(folder,
                                   std::string("--headless --size ") + size + " --game-code " + code.ToText() +
                                       " --data-dir '" + data.string() + "' --script '" + script + "'",
                                   "env SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    Picture plain, marked, left;
    ASSERT_EQ(SdlPictures::Load(file("plain.png"), plain), "");
    ASSERT_EQ(SdlPictures::Load(file("marked.png"), marked), "");
    ASSERT_EQ(SdlPictures::Load(file("left.png"), left), "");

    // The marks change the placed blocks on the board and nothing above it.
    EXPECT_GT(ChangedShare(plain, marked, 0, plain.Height() / 8, plain.Width(), plain.Height() * 2 / 3), 0.004f);
    EXPECT_LT(ChangedShare(plain, marked, 0, 0, plain.Width(), plain.Height() / 12), 0.001f);

    // The stack slot's inner frame sits at the right end of the row, then at the left end.
    const Rgba8 stackMark = Rgba8::From(Color::Hex(0x2A2147));
    const int slotArea = marked.Width() * marked.Height() / 400;
    EXPECT_GT(PixelsNear(marked, stackMark, 0.75f, 0.6f, 1, 0.95f), slotArea);
    EXPECT_LT(PixelsNear(marked, stackMark, 0, 0.6f, 0.25f, 0.95f), slotArea / 10);
    EXPECT_GT(PixelsNear(left, stackMark, 0, 0.6f, 0.25f, 0.95f), slotArea);
    EXPECT_LT(PixelsNear(left, stackMark, 0.75f, 0.6f, 1, 0.95f), slotArea / 10);

    const nlohmann::json state = nlohmann::json::parse(ReadFileText(file("state.json")));
    EXPECT_EQ(state["classic"]["Settings"]["PatternMarks"], true);
    EXPECT_EQ(state["classic"]["Settings"]["LeftHanded"], true);
    EXPECT_EQ(state["classic"]["Settings"]["DragOffset"], 1);
    const std::string preferences = ReadFileText(data / "preferences.json");
    EXPECT_NE(preferences.find("patternMarks\\\":true"), std::string::npos) << preferences;
    EXPECT_NE(preferences.find("leftHanded\\\":true"), std::string::npos) << preferences;

    if (const char* keep = std::getenv("TESSERA_SCREENSHOT_DIR")) {
      const std::filesystem::path dir(keep);
      for (const char* name : {"plain", "marked", "left"}) {
        std::error_code ignored;
        std::filesystem::copy_file(file(std::string(name) + ".png"), dir / ("accessibility-" + std::string(size) + "-" + name + ".png"),
                                   std::filesystem::copy_options::overwrite_existing, ignored);
      }
      for (ColourVision::Deficiency deficiency : ColourVision::All) {
        const std::string seen = "accessibility-" + std::string(size) + "-" + ColourVision::Name(deficiency) + ".png";
        EXPECT_EQ(SdlPictures::SavePng(ColourVision::Simulate(marked, deficiency), (dir / seen).string()), "");
      }
    }
  }
}
}  // namespace
