#pragma once

#include <string>
#include <vector>

#include "platform/core/event.h"

namespace tarvex {

// An event without arguments whose listeners scene data can name. Describe it as a Field; in JSON it is
// {"calls": [{"target": "#id", "method": "Name"}]}.
struct SceneEvent {
  struct Call {
    Ref<Object> target;
    std::string method;
  };

  // Makes the calls in order, skipping destroyed targets, then raises `listeners`. The owner may be destroyed
  // meanwhile.
  void Invoke() const;

  std::vector<Call> calls;
  Event<> listeners;
};

}  // namespace tarvex
