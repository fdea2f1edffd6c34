// SdlPictures: PNG files in and out through SDL_image. Install() makes PictureLibrary::LoadFile
// read files with it. Bad files (missing, not an image, larger than 8192 pixels a side) answer
// an error text and leave the target picture unchanged.
#pragma once

#include "runtime/Picture.h"

#include <string>

class SdlPictures {
 public:
  static constexpr int MaxSide = 8192;

  // Decodes an image file into `out`. Answers "" on success, else the reason.
  static std::string Load(const std::string& path, Picture& out);
  // Writes a picture as PNG. Answers "" on success, else the reason.
  static std::string SavePng(const Picture& picture, const std::string& path);
  // Installs Load as the picture library's file loader.
  static void Install();
};
