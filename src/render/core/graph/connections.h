#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/core/math.h"

namespace tarvex {
class TypeRegistry;
}

namespace tarvex::render {

class HNodeData;

// The values combine as bits.
enum class NodeTypeSemantics : std::uint32_t {
  None = 0,
  PassNode = 1,
  TextureDataNode = 2,
  SettingDataNode = 4,
  EntryNode = 8,
  InitNode = 16,
  EntryNodeAndPassNode = 9,
  Any = 0xFFFFFFFF,
};

// Where connections meet a node. In the geometry, `node` is the node's rectangle on an editor's canvas.
class HConnectionPointData {
 public:
  static void Describe(TypeRegistry& types);

  HConnectionPointData() = default;
  HConnectionPointData(std::string id, std::string label, const HNodeData& parent, bool is_input);
  // With a new id.
  HConnectionPointData(std::string label, const HNodeData& parent, bool is_input, NodeTypeSemantics connect_node_type);
  // At scale 1.
  std::shared_ptr<HConnectionPointData> Copy() const;

  const std::string& Id() const { return m_ID; }
  const std::string& Label() const { return m_Label; }
  void SetLabel(std::string label) { m_Label = std::move(label); }
  const std::string& NodeId() const { return m_ParentId; }
  bool IsInput() const { return bIsInput; }
  bool IsOutput() const { return !bIsInput; }
  NodeTypeSemantics ConnectNodeType() const { return m_ConnectNodeType; }

  Rect Region() const { return Scaled(m_ButtonRect); }
  Rect GetGlobalRegion(const Rect& node) const;
  Rect GetInputPointRect(const Rect& node) const { return Scaled({node.x - 2, node.y + 3 + m_ButtonRect.y, 19, 19}); }
  Rect GetOutputPointRect(const Rect& node) const {
    return Scaled({node.XMax() - 8, node.y + 1 + m_ButtonRect.y, 16, 16});
  }
  Rect GetGlobalPointRegion(const Rect& node) const {
    return bIsInput ? GetInputPointRect(node) : GetOutputPointRect(node);
  }
  Vector2 GetGlobalPosition(const Rect& node) const;
  // Places the button of the point that comes `index`-th on its side.
  void UpdateRegion(const Rect& node, float y_offset, int index, int max, float scale);

 private:
  Rect Scaled(const Rect& r) const { return {r.x * m_Scale, r.y * m_Scale, r.width * m_Scale, r.height * m_Scale}; }

  std::string m_ID;
  std::string m_Label;
  std::string m_ParentId;
  bool bIsInput = false;
  Rect m_ButtonRect;
  NodeTypeSemantics m_ConnectNodeType = NodeTypeSemantics::None;
  float m_Scale = 1;
};

// From an output point to an input point.
class HConnectionData {
 public:
  static void Describe(TypeRegistry& types);

  HConnectionData();
  HConnectionData(std::string label, const HConnectionPointData& output, const HConnectionPointData& input);

  const std::string& Id() const { return m_ID; }
  const std::string& FromNodeId() const { return m_FromNodeId; }
  const std::string& FromNodeConnectionPointId() const { return m_FromNodeConnectionPointId; }
  const std::string& ToNodeId() const { return m_ToNodeId; }
  const std::string& ToNodeConnectionPointId() const { return m_ToNodeConnectionPoiontId; }
  // The label is stored but never shown.
  std::string Label() const { return {}; }
  void SetLabel(std::string label) { m_Label = std::move(label); }

  std::shared_ptr<HConnectionData> Duplicate(bool keep_guid = false) const;
  // Whether both ends exist; if so, the connection takes its output point's label.
  bool Validate(std::span<const std::shared_ptr<HNodeData>> all_nodes);

 private:
  std::string m_ID;
  std::string m_FromNodeId;
  std::string m_FromNodeConnectionPointId;
  std::string m_ToNodeId;
  std::string m_ToNodeConnectionPoiontId;  // Stored under this spelling.
  std::string m_Label;
};

}  // namespace tarvex::render
