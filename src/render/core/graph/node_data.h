#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/reflection/class_info.h"
#include "render/core/graph/connections.h"
#include "render/core/graph/runtime_pass_data.h"
#include "render/core/graph/serialized_instance.h"

// The authored form of a frame graph. Only tools read it; renderers read the baked HRuntimePassData.
namespace tarvex::render {

class HAssetReferenceStreamManager;

// What a graph editor keeps inside a node. Its subclasses are the editor's, and must be described.
class HNode {
 public:
  virtual ~HNode() = default;

  virtual NodeTypeSemantics NodeInputType() const { return NodeTypeSemantics::PassNode; }
  virtual NodeTypeSemantics NodeOutputType() const { return NodeTypeSemantics::PassNode; }
  virtual NodeTypeSemantics NodeSelfType() const { return NodeTypeSemantics::PassNode; }
  virtual void Initialize(HNodeData& data) = 0;
  virtual std::shared_ptr<HNode> Clone(HNodeData& new_data) const = 0;
  virtual bool IsValidInputConnectionPoint(const HConnectionPointData&) const { return true; }
  virtual std::string ActiveStyle() const = 0;
  virtual std::string InactiveStyle() const = 0;
  virtual void OnEnable(const Any& /*node_gui*/, HAssetReferenceStreamManager&) {}
  virtual void OnInspectorGUI(const Any& node_gui, HAssetReferenceStreamManager& stream_manager, const Any& gui_editor,
                              const Action& on_value_changed) = 0;
  virtual void OnNodeDelete(HNodeData&) {}
};

// A node: the record of a pass or of one payload, with its place and its connection points. Its two dependency lists
// hold pass UIDs.
class HNodeData : public HPassRecord {
 public:
  using NodeInstance = HSerializedInstance<HNode>;
  using Point = std::shared_ptr<HConnectionPointData>;

  static void Describe(TypeRegistry& types);

  // For loading.
  HNodeData() = default;
  // These store `node` as text, and call Initialize on the copy that is decoded from it.
  HNodeData(std::string name, const HNode& node, float x, float y, NodeTypeSemantics node_type,
            std::string class_full_name = {}, std::string assembly_full_name = {}, int pass_uid = 0);
  // A texture-data, setting-data or init node also gets a default `type` as its payload.
  HNodeData(std::string name, const HNode& node, float x, float y, NodeTypeSemantics node_type, const ClassInfo& type);

  // Checks a data node's payload after loading; one that is missing is logged and sets NodeHasDiscard.
  void Init();
  // With `keep_id`, the same node again, sharing its payloads. Without, a new node with default payload and no points.
  std::shared_ptr<HNodeData> Duplicate(bool keep_id, int pass_uid = 0);
  // Whether the editor's object can be decoded.
  bool Validate() { return m_NodeInstance.Object() != nullptr; }
  void ResetInstance() { m_NodeInstance.Invalidate(); }
  void RefleshPassUIDNamesList(const std::map<std::string, int>&) {}
  // Equal but for places and sizes. The first difference is logged.
  bool CompareIgnoreGUIChanges(const HNodeData& rhs) const;

  const std::string& Id() const { return m_ID; }
  NodeTypeSemantics NodeType() const { return m_NodeType; }
  NodeInstance& Operation() { return m_NodeInstance; }

  // Sorts the stored fields of a payload class into texture names and others.
  void UpdateFieldsByType(const ClassInfo& type);
  const std::vector<const FieldInfo*>& DataFields() const { return m_DataFields; }
  const std::vector<const FieldInfo*>& RTFields() const { return m_RTFields; }

  const std::vector<Point>& InputPoints() const { return m_InputPoints; }
  const std::vector<Point>& OutputPoints() const { return m_OutputPoints; }
  Point AddInputPoint(std::string label, NodeTypeSemantics connect_node_type);
  Point AddOutputPoint(std::string label, NodeTypeSemantics connect_node_type);
  // The point with the default label, which is added when missing.
  Point AddDefaultInputPoint(NodeTypeSemantics connect_node_type);
  Point AddDefaultOutputPoint(NodeTypeSemantics connect_node_type);
  // Null for a miss.
  Point FindInputPoint(std::string_view id) const;
  Point FindOutputPoint(std::string_view id) const;
  Point FindConnectionPoint(std::string_view id) const;

  float X = 0, Y = 0;
  // Not stored.
  std::string VantorClassName;
  std::string CameraUsageTypeMaskName;
  bool NeedsRevisit = false;
  bool NodeHasDiscard = false;

 private:
  HNodeData(std::string name, float x, float y, NodeTypeSemantics node_type, std::string class_full_name,
            std::string assembly_full_name);

  void Adopt(const HNode& node);
  // The one payload of a data node, and its field's name; null for any other kind of node.
  std::pair<std::shared_ptr<HPassPayload>*, const char*> PayloadSlot();
  void SetDefaultPayload(const ClassInfo& type);
  std::string_view FirstDifference(const HNodeData& rhs) const;

  std::string m_ID;
  NodeTypeSemantics m_NodeType = NodeTypeSemantics::None;
  NodeInstance m_NodeInstance;
  std::vector<Point> m_InputPoints;
  std::vector<Point> m_OutputPoints;
  std::vector<const FieldInfo*> m_DataFields;
  std::vector<const FieldInfo*> m_RTFields;
};

}  // namespace tarvex::render
