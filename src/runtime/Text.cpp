#include "runtime/Text.h"

std::string Text::Bounded(std::string text) {
  if (text.size() <= MaxBytes) return text;
  static constexpr std::string_view Ellipsis = "\xE2\x80\xA6";
  size_t cut = MaxBytes - Ellipsis.size();
  // Step back over continuation bytes (10xxxxxx) to the start of a character.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
  text += Ellipsis;
  return text;
}
