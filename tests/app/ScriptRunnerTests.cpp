/*
 * Checks script handling in two stages: Parse turns the text into lines or returns an error text,
 * empty on success, and Run then carries the lines out against the fixture's app. The context
 * gives Run the app, the length of a frame and the mapping for pointer positions. Results are read
 * from shared state, Time::FrameCount and Input, so the counts hold only if the fixture starts
 * each test at frame zero.
 */
#include "app/ScriptRunner.h"

#include "runtime/App.h"
#include "runtime/Input.h"
#include "runtime/Time.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct BadLine {
  const char* Script;
  const char* Expected;
};

class ScriptRunnerTest : public RuntimeTest {};

TEST_F(ScriptRunnerTest, RefusesBadLinesNamingTheLine) {
  const BadLine cases[] = {
      {"frames 2\nfly 3\n", "line 2: unknown command 'fly'"},
      {"frames x", "line 1: expected 'frames N'"},
      {"frames -1", "line 1: expected 'frames N'"},
      {"frames 1.5", "line 1: expected 'frames N'"},
      {"wait", "line 1: expected 'wait SECONDS'"},
      {"wait -0.5", "line 1: expected 'wait SECONDS'"},
      {"\n\n# comment\npointer press 1 2", "line 4: expected 'pointer down|move|up X Y'"},
      {"pointer down 1", "line 1: expected 'pointer down|move|up X Y'"},
      {"pointer down 1 2y", "line 1: expected 'pointer down|move|up X Y'"},
      {"quit now", "line 1: 'quit' takes no arguments"},
  };
  ScriptRunner runner;
  for (const BadLine& bad : cases) {
    std::vector<ScriptLine> lines;
    std::string error = runner.Parse(bad.Script, lines);
    EXPECT_NE(error.find(bad.Expected), std::string::npos) << bad.Script << " -> " << error;
  }
}

TEST_F(ScriptRunnerTest, RunsFramesWaitsAndStopsAtQuit) {
  ScriptRunner runner;
  std::vector<ScriptLine> lines;
  ASSERT_EQ(runner.Parse("# start\nframes 3  # three\nwait 0.1\nquit\nframes 100\n", lines), "");
  // The comment line is dropped, while the line after `quit` is still parsed: leaving it out is up
  // to Run.
  ASSERT_EQ(lines.size(), 4u);
  ScriptContext context(*_app, 1.0 / 60.0, [](Vector2 p) { return p; });
  EXPECT_EQ(runner.Run(lines, context), 0);
  // 3 frames, then 0.1 s at 60 Hz = 6 frames; nothing after quit.
  EXPECT_EQ(Time::FrameCount(), 9u);
}

TEST_F(ScriptRunnerTest, AWaitTooLongToCountInFramesRunsUntilQuit) {
  // Far more frames than an int holds: the wait must run (here until the game quits after five
  // frames), not wrap to a negative count that skips it.
  ScriptRunner runner;
  std::vector<ScriptLine> lines;
  ASSERT_EQ(runner.Parse("wait 1e300\n", lines), "");
  // Run must notice the quit request between frames, in the middle of a wait, for the count to
  // stop at 5.
  _app->AddHook(FrameStage::EndOfFrame, [this] {
    if (Time::FrameCount() >= 5) _app->RequestQuit();
  });
  ScriptContext context(*_app, 1.0 / 60.0, [](Vector2 p) { return p; });
  EXPECT_EQ(runner.Run(lines, context), 0);
  EXPECT_EQ(Time::FrameCount(), 5u);
}

TEST_F(ScriptRunnerTest, PointerCommandsReachInputThroughTheCanvasMapping) {
  ScriptRunner runner;
  std::vector<ScriptLine> lines;
  ASSERT_EQ(runner.Parse("pointer down 100 200\n", lines), "");
  // Doubling makes the mapping visible: (100, 200) has to arrive as (200, 400), which an identity
  // mapping could not show.
  ScriptContext context(*_app, 1.0 / 60.0, [](Vector2 p) { return p * 2.0f; });
  EXPECT_EQ(runner.Run(lines, context), 0);
  EXPECT_TRUE(Input::GetPointerDown());
  EXPECT_EQ(Input::PointerPosition(), Vector2(200, 400));
}

TEST_F(ScriptRunnerTest, AFailingCommandStopsTheRun) {
  ScriptRunner runner;
  int runs = 0;
  // Registered before Parse, which refuses unknown commands. The first function checks the
  // arguments and accepts them with an empty text; the second runs the command, and its non-empty
  // text means failure.
  runner.RegisterCommand("boom", {"boom", [](const std::vector<std::string>&) { return std::string(); },
                                  [&](const std::vector<std::string>&, ScriptContext&) {
                                    ++runs;
                                    return std::string("it broke");
                                  }});
  std::vector<ScriptLine> lines;
  ASSERT_EQ(runner.Parse("boom\nboom\n", lines), "");
  ScriptContext context(*_app, 1.0 / 60.0, [](Vector2 p) { return p; });
  EXPECT_EQ(runner.Run(lines, context), 1);
  // The second `boom` is never reached.
  EXPECT_EQ(runs, 1);
}

}  // namespace
