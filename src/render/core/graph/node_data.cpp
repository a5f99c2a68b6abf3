/*
 * Creates, checks, copies and compares the nodes of an authored graph. The public constructors
 * first run the private one, which sets identity and class names, and end in Adopt, which turns
 * the editor's object into text and initializes the copy decoded from it. PayloadSlot maps the
 * node type to the one payload member that a data node uses; the default payload, Init and
 * Duplicate all go through it, and a pass node has no such slot. Connection points are owned by
 * the node in two lists and are found by id or label through FindPoint.
 */
#include "render/core/graph/node_data.h"

#include "platform/io/crypto.h"
#include "render/core/attributes.h"
#include "render/core/graph/class_lookup.h"
#include "render/core/graph/graph_utils.h"
#include "render/core/utils/log_utility.h"

namespace tarvex::render {
namespace {

using Point = HNodeData::Point;

// The key is a pointer to a getter, so one search serves both ids and labels. The first match wins
// and null points are passed over.
Point FindPoint(const std::vector<Point>& points, const std::string& (HConnectionPointData::*key)() const,
                std::string_view wanted) {
  const auto found =
      std::ranges::find_if(points, [&](const Point& point) { return point && (*point.*key)() == wanted; });
  return found == points.end() ? nullptr : *found;
}

bool HasAll(const std::vector<Point>& points, const std::vector<Point>& wanted) {
  // Tests one direction only: {a, b} is found in {a, b, c}. FirstDifference therefore compares the
  // counts first.
  return std::ranges::all_of(
      wanted, [&](const Point& point) { return !point || FindPoint(points, &HConnectionPointData::Id, point->Id()); });
}

std::vector<Point> CopyAll(const std::vector<Point>& points) {
  std::vector<Point> copies;
  // A null point stays null in the copy, so positions and count are kept.
  for (const Point& point : points) copies.push_back(point ? point->Copy() : nullptr);
  return copies;
}

}  // namespace

// The short class name is what follows the last dot: "A.B.Pass" gives "Pass". Without a dot, rfind
// returns npos, and adding 1 wraps to 0, so the whole name is kept. It is taken in the initializer
// list, before the body moves the string away.
HNodeData::HNodeData(std::string name, float x, float y, NodeTypeSemantics node_type, std::string class_full_name,
                     std::string assembly_full_name)
    : X(x),
      Y(y),
      VantorClassName(class_full_name.substr(class_full_name.rfind('.') + 1)),
      m_ID(NewGuid()),
      m_NodeType(node_type) {
  Name = std::move(name);
  VantorClassFullName = std::move(class_full_name);
  VantorClassAssemblyName = std::move(assembly_full_name);
}

HNodeData::HNodeData(std::string name, const HNode& node, float x, float y, NodeTypeSemantics node_type,
                     std::string class_full_name, std::string assembly_full_name, int pass_uid)
    : HNodeData(std::move(name), x, y, node_type, std::move(class_full_name), std::move(assembly_full_name)) {
  // Set before Adopt, so that Initialize already sees the UID.
  PassUID = pass_uid;
  Adopt(node);
}

HNodeData::HNodeData(std::string name, const HNode& node, float x, float y, NodeTypeSemantics node_type,
                     const ClassInfo& type)
    : HNodeData(std::move(name), x, y, node_type, type.fullName, ModuleFullName(type)) {
  // Payload and field lists come before Adopt, so that Initialize finds them in place.
  SetDefaultPayload(type);
  Adopt(node);
}

void HNodeData::Adopt(const HNode& node) {
  // The assignment copies the text and drops any live object, so Object() decodes a new one. What
  // Initialize changes in that object reaches the text only through Save.
  m_NodeInstance = NodeInstance(node);
  Require(m_NodeInstance.Object(), "the object of a node").Initialize(*this);
}

std::pair<std::shared_ptr<HPassPayload>*, const char*> HNodeData::PayloadSlot() {
  switch (m_NodeType) {
    case NodeTypeSemantics::TextureDataNode: return {&RTData, "RTData"};
    case NodeTypeSemantics::SettingDataNode: return {&RSData, "RSData"};
    case NodeTypeSemantics::InitNode: return {&InitData, "InitData"};
    // A pass node ends here, because it can carry all three payloads and has no single slot.
    default: return {};
  }
}

void HNodeData::SetDefaultPayload(const ClassInfo& type) {
  // The field lists are filled for any node type, the payload only where there is a slot.
  UpdateFieldsByType(type);
  if (auto* slot = PayloadSlot().first) *slot = CreateInstance<HPassPayload>(&type);
}

void HNodeData::Init() {
  const auto [slot, field] = PayloadSlot();
  if (!slot) return;
  const std::string advice = "Please Delete " + Name + " Node and create new one.";
  // Assigned on each call, so a node whose payload is present again loses the mark. A null payload
  // returns below because it has no class to read fields from; an HMissingTypeData is logged, but
  // its own class still fills the lists.
  NodeHasDiscard = !*slot || dynamic_cast<const HMissingTypeData*>(slot->get());
  if (!*slot) return EngineLog::Error(Format("[ERROR]NodeData missing!!! {0} is null!!! {1}", field, advice));
  if (NodeHasDiscard) EngineLog::Error("[ERROR]NodeDataType missing!!! " + advice);
  UpdateFieldsByType(ClassOfInstance(**slot));
}

void HNodeData::UpdateFieldsByType(const ClassInfo& type) {
  // Both lists are rebuilt from nothing, so repeated calls do not add fields twice.
  m_DataFields.clear();
  m_RTFields.clear();
  for (const FieldInfo* field : type.StoredFields()) {
    (field->HasMark(HRenderTextureNameDisplayAttribute) ? m_RTFields : m_DataFields).push_back(field);
  }
}

std::shared_ptr<HNodeData> HNodeData::Duplicate(bool keep_id, int pass_uid) {
  // The class is looked up only when the module name is empty, to fill it in for the copy. For an
  // unknown class it stays empty.
  const ClassInfo* own_class = VantorClassAssemblyName.empty() ? FindClassByFullName(VantorClassFullName) : nullptr;
  // The constructor is private, so std::make_shared could not call it.
  const std::shared_ptr<HNodeData> copy(new HNodeData(
      Name, X, Y, m_NodeType, VantorClassFullName, own_class ? ModuleFullName(*own_class) : VantorClassAssemblyName));
  copy->CameraUsageTypeMask = CameraUsageTypeMask;
  // The numbers are copied into the list that the copy already owns. Assigning the pointer would
  // make a change to one node's dependencies show up in the other.
  if (DependentPassesUID) *copy->DependentPassesUID = *DependentPassesUID;
  if (BeDependentPassesUID) *copy->BeDependentPassesUID = *BeDependentPassesUID;
  const bool is_pass = m_NodeType == NodeTypeSemantics::PassNode;
  const std::shared_ptr<HPassPayload> payload = PayloadSlot().first ? *PayloadSlot().first : nullptr;

  if (!keep_id) {
    if (is_pass) copy->PassUID = pass_uid;
    // Clone works on the live object and is handed the new node. Adopt then stores the clone as
    // text and initializes another object decoded from that.
    copy->Adopt(Require(Require(m_NodeInstance.Object(), "the object of a node").Clone(*copy), "the clone of a node"));
    if (payload) copy->SetDefaultPayload(ClassOfInstance(*payload));
    return copy;
  }

  // Replaces the new id that the constructor made, so that both nodes answer to the same one.
  copy->m_ID = m_ID;
  copy->PassUID = PassUID;
  copy->m_InputPoints = CopyAll(m_InputPoints);
  copy->m_OutputPoints = CopyAll(m_OutputPoints);
  // Only the text goes over. Changes made to the live object since the last Save are not in the
  // copy.
  copy->m_NodeInstance = m_NodeInstance;
  if (is_pass) {
    copy->InitData = InitData;
    copy->RSData = RSData;
    copy->RTData = RTData;
  } else if (payload) {
    *copy->PayloadSlot().first = payload;
    // The private constructor leaves the field lists empty, so they are filled from the shared
    // payload's class.
    copy->UpdateFieldsByType(ClassOfInstance(*payload));
  }
  return copy;
}

std::string_view HNodeData::FirstDifference(const HNodeData& rhs) const {
  if (m_NodeInstance.ClassName() != rhs.m_NodeInstance.ClassName()) return "HNode Type";
  // Compares stored text, so a change in a live object counts only after Save.
  if (m_NodeInstance.Data() != rhs.m_NodeInstance.Data()) return "HNode Variable";
  if (m_InputPoints.size() != rhs.m_InputPoints.size()) return "Input Count";
  if (m_OutputPoints.size() != rhs.m_OutputPoints.size()) return "Output Count";
  // Points are matched by id alone. Since the counts are equal here and as long as ids are unique,
  // finding each point of this node in the other means that both have the same set.
  if (!HasAll(rhs.m_InputPoints, m_InputPoints)) return "Input point not found";
  if (!HasAll(rhs.m_OutputPoints, m_OutputPoints)) return "Output point not found";
  return {};
}

bool HNodeData::CompareIgnoreGUIChanges(const HNodeData& rhs) const {
  const std::string_view difference = FirstDifference(rhs);
  if (difference.empty()) return true;
  LogUtility::Logger().Log(LogType::Info, LogUtility::kTag,
                           Format("{0} and {1} was different: {2}", Name, rhs.Name, difference));
  return false;
}

// Adds a point on each call, even when the label is already in use; AddDefaultInputPoint is the
// one that looks first.
Point HNodeData::AddInputPoint(std::string label, NodeTypeSemantics connect_node_type) {
  return m_InputPoints.emplace_back(new HConnectionPointData(std::move(label), *this, true, connect_node_type));
}

Point HNodeData::AddOutputPoint(std::string label, NodeTypeSemantics connect_node_type) {
  return m_OutputPoints.emplace_back(new HConnectionPointData(std::move(label), *this, false, connect_node_type));
}

Point HNodeData::AddDefaultInputPoint(NodeTypeSemantics connect_node_type) {
  const std::string label(HGraphUtils::DEFAULT_INPUTPOINT_LABEL);
  const Point known = FindPoint(m_InputPoints, &HConnectionPointData::Label, label);
  // For a known point, connect_node_type is ignored and the point keeps the type it was made with.
  return known ? known : AddInputPoint(label, connect_node_type);
}

Point HNodeData::AddDefaultOutputPoint(NodeTypeSemantics connect_node_type) {
  const std::string label(HGraphUtils::DEFAULT_OUTPUTPOINT_LABEL);
  const Point known = FindPoint(m_OutputPoints, &HConnectionPointData::Label, label);
  return known ? known : AddOutputPoint(label, connect_node_type);
}

Point HNodeData::FindInputPoint(std::string_view id) const {
  return FindPoint(m_InputPoints, &HConnectionPointData::Id, id);
}

Point HNodeData::FindOutputPoint(std::string_view id) const {
  return FindPoint(m_OutputPoints, &HConnectionPointData::Id, id);
}

Point HNodeData::FindConnectionPoint(std::string_view id) const {
  // Inputs are searched first, so an input wins if an output has the same id.
  const Point input = FindInputPoint(id);
  return input ? input : FindOutputPoint(id);
}

}  // namespace tarvex::render
