#include "ui/animations/LightSweep.h"

#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/Sequence.h"
#include "ui/animations/AnimationArt.h"
#include "ui/animations/QuietMotion.h"

LightSweep* LightSweep::Create(Node* parent, float startX, float endX, float height) {
  AnimationArt::EnsurePictures();
  Node* node = AnimationArt::Group(parent, "LightSweep", {60, height}, {startX, 0});
  node->SetLocalEulerAngles({0, 0, -18});
  Image* beam = node->AddComponent<Image>("glow");
  beam->SetColor(Color(1, 1, 1, 0));
  beam->SetRaycastTarget(false);
  auto* sweep = node->AddComponent<LightSweep>();
  sweep->endPositionX = endX;
  return sweep;
}

void LightSweep::Play() {
  // A beam crossing the board is a flash: with reduced motion there is none.
  if (QuietMotion::IsOn()) {
    Node::Destroy(&GetNode());
    return;
  }
  Image* beam = GetComponent<Image>();
  if (beam == nullptr) {
    if (Node* child = GetNode().FindChild("Beam")) beam = child->GetComponent<Image>();
  }
  Node* node = &GetNode();
  Sequence sequence = Sequence::Create();
  sequence.SetLink(node);
  if (beam != nullptr) {
    beam->SetAlpha(0);
    sequence.Append(Tween::Fade(beam, 0.85f, 0.1f).SetEase(Ease::Linear));
  }
  sequence.Join(Tween::LocalMoveX(node, endPositionX, duration).SetEase(Ease::InOutSine));
  NodeRef ref(node);
  sequence.AppendCallback([ref] {
    if (Node* done = ref.Get()) Node::Destroy(done);
  });
}
