/*
 * Checks the two questions behind choosing a renderer: does a renderer name mean software drawing,
 * and does a device folder hint at a GPU. Both tests run a table of cases. The second builds a
 * temporary folder for each case, so the machine's real devices play no part.
 */
#include "runtime/platform/RendererChoice.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

TEST(RendererChoiceTest, SoftwareRasterisersAreToldFromGpus) {
  struct Case {
    const char* Name;
    bool Software;
  };
  // The AMD name mentions LLVM as llvmpipe's does, and the Intel one mentions Mesa as swrast's
  // does, so neither word alone can decide.
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Mesa X11 swrast", true},
      {"Google SwiftShader", true},
      {"GDI Generic", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
      {"NVIDIA GeForce GTX 1650/PCIe/SSE2", false},
      {"virgl (Mesa Intel)", false},
      {"", false},  // unreadable: keep the accelerated renderer
  };
  for (const Case& c : cases) EXPECT_EQ(RendererChoice::IsSoftwareRasteriser(c.Name), c.Software) << c.Name;
}

#ifdef __linux__
TEST(RendererChoiceTest, AGpuDeviceIsLookedForUnderDev) {
  struct Case {
    std::vector<std::string> Files;
    bool Gpu;
  };
  const Case cases[] = {
      {{}, false},
      {{"dri/by-path/readme", "null", "fb0"}, false},  // a folder of links and a frame buffer are no GPU
      {{"dri/card0"}, true},
      {{"dri/renderD128"}, true},
      {{"nvidia0"}, true},
      {{"dxg"}, true},
  };
  for (const Case& c : cases) {
    TempDir devices;
    for (const std::string& file : c.Files) {
      // A name such as "dri/card0" needs its dri folder first; for "null" the parent is the
      // temporary folder itself.
      std::filesystem::create_directories((devices.Path() / file).parent_path());
      WriteFileText(devices.Path() / file, "");
    }
    EXPECT_EQ(RendererChoice::MayHaveGpu(devices.String()), c.Gpu) << ::testing::PrintToString(c.Files);
  }
  EXPECT_FALSE(RendererChoice::MayHaveGpu("/nonexistent-devices"));
}
#endif
