#pragma once

#include "network/net_channel.h"

namespace tarvex::network {

// Shows how other code uses a channel: it logs the connects, closes, errors and packets of one.
class NetExample final : public Component {
 public:
  // The object that carries the channel.
  Ref<SceneObject> testChannel;
  Ref<NetChannel> mainChannel;

 private:
  void OnStart() override { StartRoutine(Watch()); }
  Routine Watch();
};

}  // namespace tarvex::network
