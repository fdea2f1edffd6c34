// ColourVision: how colours look to players with the three common colour-vision deficiencies, and
// how far apart two colours look. The simulation is Machado, Oliveira and Fernandes (2009) at full
// severity, applied in linear RGB; the difference is CIEDE2000 in CIELAB (D65). Used to keep the
// block palette readable for everyone and to preview pictures as such players see them.
#pragma once

#include "runtime/Math.h"
#include "runtime/Picture.h"

class ColourVision {
 public:
  enum class Deficiency { Protanopia, Deuteranopia, Tritanopia };
  static constexpr Deficiency All[] = {Deficiency::Protanopia, Deficiency::Deuteranopia, Deficiency::Tritanopia};
  static const char* Name(Deficiency deficiency);

  struct Lab {
    double L = 0, a = 0, b = 0;
  };

  // The sRGB colour as seen with the deficiency (alpha kept).
  static Color Simulate(Color colour, Deficiency deficiency);
  // The whole picture as seen with the deficiency.
  static Picture Simulate(const Picture& picture, Deficiency deficiency);
  static Lab ToLab(Color colour);
  static double DeltaE2000(const Lab& first, const Lab& second);
  static double DeltaE2000(Color first, Color second) { return DeltaE2000(ToLab(first), ToLab(second)); }
};
