/*
 * Answers questions about a graph from its stored lists: one quality level's settings and feature
 * flags, nodes by UID or class, and the shaders and tags that its records refer to. Both
 * per-quality lists are cut by the two OfLevel functions, and the lookups that log a miss build on
 * those slices. The shader and tag searches share FieldWalk, which reads fields through the type
 * registry and leaves it to a callback what is collected and which values are entered.
 */
#include "render/core/graph/frame_graph.h"

#include <set>

#include "platform/core/engine_log.h"
#include "platform/core/format.h"
#include "platform/reflection/type_registry.h"
#include "render/core/attributes.h"
#include "render/core/feature_names.h"
#include "render/core/graph/node_data.h"

namespace tarvex::render {
namespace {

// Visits the stored fields of records and of the records that those hold. Engine objects are not entered.
class FieldWalk {
 public:
  // False keeps the walk out of the value.
  using Visit = Callback<bool(const FieldInfo&, const Any&)>;

  static void Run(const HFrameGraph& graph, bool is_in_used, Visit visit) {
    FieldWalk walk(std::move(visit));
    for (const auto& node : is_in_used ? graph.PassLists : graph.Nodes) walk.Enter(node);
    // The settings of every quality level are walked in both modes; the flag only picks the node
    // list.
    for (const auto& settings : graph.RendererSettingsDataList) walk.Enter(settings);
  }

 private:
  explicit FieldWalk(Visit visit) : m_Visit(std::move(visit)) {}

  void Enter(const Any& record) {
    // A record that is reached twice, or that leads back to itself, stops here, so the walk ends.
    // Lists, text and engine objects are of other kinds and fail the first test.
    if (record.GetKind() != Any::Kind::Native || !m_Visited.insert(record.NativePointer()).second) return;
    const ClassInfo* type = TypeRegistry::Instance().ClassOf(record);
    if (!type) return;
    for (const FieldInfo* field : type->StoredFields()) {
      const Any value = field->Get(record);
      // The visitor gets the value before its kind is tested, so it also sees the text, lists and
      // engine objects that Enter turns away.
      if (!value.IsNone() && m_Visit(*field, value)) Enter(value);
    }
  }

  Visit m_Visit;
  // Owning, so that no later record can take the address of a visited copy.
  std::set<std::shared_ptr<void>> m_Visited;
};

template <class T>
std::vector<Ref<T>> FindAll(const HFrameGraph& graph, bool is_in_used) {
  std::vector<Ref<T>> found;
  FieldWalk::Run(graph, is_in_used, [&](const FieldInfo&, const Any& value) {
    const Ref<T> object = value.GetKind() == Any::Kind::Object ? value.GetObject().As<T>() : nullptr;
    if (object && std::ranges::count(found, object) == 0) found.push_back(object);
    return true;
  });
  // Stable, so objects with equal names stay in the order in which the walk met them.
  std::ranges::stable_sort(found, {}, [](const Ref<T>& object) { return object->Name(); });
  return found;
}

}  // namespace

std::span<const std::shared_ptr<HRendererSettingsData>> HFrameGraph::SettingsOfLevel(int quality_index) const {
  if (quality_index < 0 || quality_index >= QualityNum()) return {};
  // QualityNum is at least 1, so the division is defined. With 6 entries and 3 levels, count is 2
  // and level 1 gets entries 2 and 3.
  const std::size_t count = RendererSettingsDataList.size() / QualityNum();
  return std::span(RendererSettingsDataList).subspan(count * quality_index, count);
}

std::vector<bool> HFrameGraph::FeatureStatusOfLevel(int quality_index) const {
  const std::ptrdiff_t count = std::ssize(FeatureLists);
  const std::ptrdiff_t start = count * quality_index;
  // The bound is the stored list, not QualityNum. With 4 features, level 2 starts at 8 and needs
  // 12 entries; with fewer, the row is empty, not cut short.
  if (quality_index < 0 || start + count > std::ssize(FeatureStatusLists)) return {};
  return {FeatureStatusLists.begin() + start, FeatureStatusLists.begin() + start + count};
}

bool HFrameGraph::FindConfigFeatureStatus(int quality_index, int feature_name) const {
  const std::vector<bool> row = FeatureStatusOfLevel(quality_index);
  const std::ptrdiff_t position = std::ranges::find(FeatureLists, feature_name) - FeatureLists.begin();
  // One test catches both misses. An unknown feature gets the position FeatureLists.size(), which
  // is past the end of a full row, and a bad level gives an empty row.
  if (position < std::ssize(row)) return row[position];
  EngineLog::Error(Format("FrameGraph: FindConfigFeatureStatus Error!!! qualityIndex: {0},featureName: {1}{2}",
                          quality_index, HFeatureNameUtils::GetPropertyNameByValue(feature_name), feature_name));
  return false;
}

std::shared_ptr<HRendererSettingsData> HFrameGraph::FindTargetQualityRSData(int quality_index,
                                                                            const std::type_info& type) const {
  for (const std::shared_ptr<HRendererSettingsData>& entry : SettingsOfLevel(quality_index)) {
    // typeid looks at the object's dynamic type, so an entry of a class derived from the wanted
    // one does not match. Null entries are skipped.
    if (const HRendererSettingsData* settings = entry.get(); settings && typeid(*settings) == type) return entry;
  }
  EngineLog::Error(
      Format("FrameGraph: Target RendererSettingsData is null!!! qualityIndex: {0},rendererSettingsType: {1}",
             quality_index, ShortTypeName(type)));
  // A new object that is in no list, so a caller needs no null check, and changes to it do not
  // reach the graph.
  return std::make_shared<HRendererSettingsData>();
}

std::shared_ptr<HNodeData> HFrameGraph::FindTargetNodeByUID(int uid) const {
  const auto found = std::ranges::find_if(Nodes, [&](const auto& node) { return node && node->PassUID == uid; });
  // PassUID is 0 in a node that was given none, so a search for 0 could hit such a node; the
  // result is dropped here.
  return uid == 0 || found == Nodes.end() ? nullptr : *found;
}

HFrameGraph::NodeList HFrameGraph::FindTargetNodesByClassType(const std::type_info& type, bool is_pass_lists) const {
  return FindTargetNodesByClassName(FullTypeName(type), is_pass_lists, true);
}

HFrameGraph::NodeList HFrameGraph::FindTargetNodesByClassName(std::string_view class_name, bool is_pass_lists,
                                                              bool is_full_matching) const {
  NodeList found;
  for (const std::shared_ptr<HNodeData>& node : is_pass_lists ? PassLists : Nodes) {
    // Without the test for an empty name, full matching would return the nodes that have no class
    // name.
    if (!node || class_name.empty()) continue;
    const std::string& name = node->VantorClassFullName;
    if (is_full_matching ? name == class_name : Contains(name, class_name)) found.push_back(node);
  }
  return found;
}

std::vector<Ref<Shader>> HFrameGraph::FindAllShadersInGraph(bool is_in_used) const {
  return FindAll<Shader>(*this, is_in_used);
}

std::vector<Ref<ComputeShader>> HFrameGraph::FindAllComputeShadersInGraph(bool is_in_used) const {
  return FindAll<ComputeShader>(*this, is_in_used);
}

std::vector<std::string> HFrameGraph::FindAllShaderTagsInGraph(bool is_in_used) const {
  std::set<std::string> tags;
  FieldWalk::Run(*this, is_in_used, [&](const FieldInfo& field, const Any& value) {
    if (!field.HasMark(HShaderTagNameAttribute)) return true;
    const bool is_list = value.GetKind() == Any::Kind::List || value.GetKind() == Any::Kind::SharedList;
    // A single value is wrapped in a list of one, so that both forms of field take the same loop.
    // Entries that are not text are skipped.
    for (const Any& tag : is_list ? value.As<Any::List>() : Any::List{value}) {
      if (tag.GetKind() == Any::Kind::Text) tags.insert(tag.As<std::string>());
    }
    // A marked field is finished here, while the true above lets the walk go on into records that
    // may hold marked fields.
    return false;
  });
  return {tags.begin(), tags.end()};
}

}  // namespace tarvex::render
