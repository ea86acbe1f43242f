#include "platform/sigpipe_hold.h"

#include "platform/fatal_signals.h"

namespace vx {

void SigpipeHold::Engage() {
  if (engaged_) return;
  TakeSigpipeHold();
  engaged_ = true;
}

void SigpipeHold::Release() {
  if (!engaged_) return;
  engaged_ = false;
  GiveSigpipeHoldBack();
}

}  // namespace vx
