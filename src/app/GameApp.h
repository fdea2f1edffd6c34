// GameApp: the program — parses the command line, sets up the runtime, registers the scenes and
// runs the frame loop in a window or headless.
#pragma once

class GameApp {
 public:
  // Returns the process exit code: 0 on success, 1 on a start-up failure, 2 on a bad script or
  // command line.
  static int Main(int argc, char** argv);
};
