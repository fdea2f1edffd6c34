#include "app/GameApp.h"

#include "runtime/App.h"
#include "runtime/Log.h"

#include <CLI/CLI.hpp>

int GameApp::Main(int argc, char** argv) {
  CLI::App cli{"Tessera, a block-placement puzzle game"};
  cli.set_version_flag("--version", std::string("tessera ") + TESSERA_VERSION);
  bool headless = false;
  int frames = -1;
  cli.add_flag("--headless", headless, "Run without a window at a fixed step");
  cli.add_option("--frames", frames, "Run this many frames, then exit");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    int code = cli.exit(error);
    return code == 0 ? 0 : 2;
  }
  App app;
  for (int frame = 0; frames < 0 ? frame < 1 : frame < frames; ++frame) app.Iterate(1.0 / 60.0);
  return 0;
}
