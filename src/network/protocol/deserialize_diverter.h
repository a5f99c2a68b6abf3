#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "network/protocol/packet.h"
#include "platform/scene/component.h"

namespace tarvex::network {

// On a channel's scene object, decides which received packets get their content decoded natively. The others reach the
// scripts with `rawData` and no `message`.
class DeserializeDiverterBase : public Component {
 public:
  // A plain function rather than a Callback, whose call would change a shared count for each packet on the
  // connection's thread; the channel holds its filter for the connection's life.
  using Filter = std::function<bool(const IPacket&)>;

  bool IsDeserializeContentByHelper(const IPacket& packet) const { return CreateFilter()(packet); }
  // The rule as it stands now. A channel takes it at set-up and calls it on the connection's thread, so it must not
  // refer to the component.
  virtual Filter CreateFilter() const = 0;
};

class DeserializeDiverterMessageId final : public DeserializeDiverterBase {
 public:
  // Both ends count.
  struct Range {
    float min = 0;
    float max = 0;
  };

  Filter CreateFilter() const override {
    return [ranges = deserializeMsgIds](const IPacket& packet) {
      const auto id = static_cast<float>(packet.Id);
      return std::ranges::any_of(ranges, [id](const Range& range) { return range.min <= id && id <= range.max; });
    };
  }

  std::vector<Range> deserializeMsgIds;
};

}  // namespace tarvex::network
