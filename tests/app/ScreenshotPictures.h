// Screenshots in the app tests: one frame rendered to a PNG in a test's folder (copied to
// TESSERA_SCREENSHOT_DIR when that is set, to look at) and read back, and how much of a box
// changed between two of them.
#pragma once

#include "runtime/Picture.h"
#include "runtime/platform/SdlPictures.h"
#include "runtime/platform/SdlScreenshot.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline Picture ShootScreen(const TempDir& dir, const std::string& name) {
  std::string path = (dir.Path() / name).string();
  EXPECT_EQ(SdlScreenshot::Capture(path), "");
  if (const char* keep = std::getenv("TESSERA_SCREENSHOT_DIR")) {
    std::error_code ignored;
    std::filesystem::copy_file(path, std::filesystem::path(keep) / name,
                               std::filesystem::copy_options::overwrite_existing, ignored);
  }
  Picture shot;
  EXPECT_EQ(SdlPictures::Load(path, shot), "");
  return shot;
}

// Share of pixels inside a box (top-left origin) that changed clearly from one picture to the other.
inline float ChangedShare(const Picture& before, const Picture& after, int x0, int y0, int x1, int y1) {
  int changed = 0, total = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      Rgba8 a = before.At(x, y), b = after.At(x, y);
      changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60;
      ++total;
    }
  }
  return total > 0 ? static_cast<float>(changed) / static_cast<float>(total) : 0;
}
