#include "common/UIUtil.h"

#include "runtime/Graphic.h"
#include "runtime/Log.h"
#include "runtime/Node.h"

void UIUtil::SetAlpha(float alpha, Graphic* graphic) {
  if (graphic == nullptr) {
    Log::Warning("[UIUtil] SetAlpha called without a graphic");
    return;
  }
  graphic->SetColor(graphic->GetColor().WithAlpha(alpha));
}

void UIUtil::SetLocalScale(float x, float y, float z, Node* transform) {
  if (transform == nullptr) {
    Log::Warning("[UIUtil] SetLocalScale called without a transform");
    return;
  }
  transform->SetLocalScale({x, y, z});
}
