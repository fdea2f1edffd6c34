/*
 * Thin setters over scene objects that test their pointer before the first use; alpha and scale
 * values are passed on as given, without clamping here.
 */
#include "common/UIUtil.h"

#include "runtime/Check.h"
#include "runtime/Graphic.h"
#include "runtime/Log.h"
#include "runtime/Node.h"

void UIUtil::SetAlpha(float alpha, Graphic* graphic) {
  CHECK_WARN_OR_RETURN_VOID(graphic != nullptr, "[UIUtil] SetAlpha called without a graphic");
  graphic->SetColor(graphic->GetColor().WithAlpha(alpha));
}

void UIUtil::SetLocalScale(float x, float y, float z, Node* transform) {
  CHECK_WARN_OR_RETURN_VOID(transform != nullptr, "[UIUtil] SetLocalScale called without a transform");
  transform->SetLocalScale({x, y, z});
}
