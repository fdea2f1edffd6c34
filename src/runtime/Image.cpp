/*
 * Looks the picture up by name on each call.
 */
#include "runtime/Image.h"

#include "runtime/PictureLibrary.h"

const Picture* Image::GetPicture() const {
  if (_pictureName.empty()) return nullptr;
  return PictureLibrary::Get(_pictureName);
}
