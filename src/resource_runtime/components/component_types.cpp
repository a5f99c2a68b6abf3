/*
 * Describes the runtime's components to the type registry, tying the names that data and callers
 * use to C++ members. RegisterComponentTypes is the way in: it registers the small types itself
 * and calls the Describe of the others. Those are members of their classes, which lets them take
 * the address of private fields. The strings are what counts outside: a C++ member can be renamed
 * freely as long as its string stays, while a changed string cuts off whatever still uses the old
 * one.
 */
#include "platform/reflection/describe.h"
#include "resource_runtime/components/base_component.h"
#include "resource_runtime/components/download_component.h"
#include "resource_runtime/components/file_system_component.h"
#include "resource_runtime/components/resource_component.h"
#include "resource_runtime/components/web_request_component.h"
#include "resource_runtime/editor/editor_resource_component.h"
#include "resource_runtime/runtime_types.h"

namespace tarvex::runtime {

// The two helper names are plain text here. They are not checked when they are set, but when
// OnCreate looks the types up, so a misspelt log helper shows itself as an exception at that
// point. The helper reference is not described and has to be set from C++ with
// SetEditorResourceHelper.
void BaseComponent::Describe(TypeRegistry& types) {
  types.Class<BaseComponent, FrameworkComponent>(RuntimeTypeName("BaseComponent"))
      .Field("m_LogHelperTypeName", &BaseComponent::m_LogHelperTypeName)
      .Field("m_ZipHelperTypeName", &BaseComponent::m_ZipHelperTypeName)
      .StaticProperty("EditorResourceMode", &BaseComponent::EditorResourceMode);
}

void ResourceComponent::Describe(TypeRegistry& types) {
  using Self = ResourceComponent;
  // The enum is described ahead of the class that has a field of this type. Inside a member
  // function the plain name would find a class member called the same first, if there is one, so
  // the template argument names the namespace. Before "::" the language passes over functions and
  // variables, so the short form will do there.
  types.Enum<runtime::ReadWritePathType>(
      RuntimeTypeName("ReadWritePathType"),
      {{"PersistentData", ReadWritePathType::PersistentData}, {"TemporaryCache", ReadWritePathType::TemporaryCache}});
  // Several settings appear twice. The "m_" field reaches the stored value directly, while a
  // property such as AssetCapacity goes through its getter and setter, so a write to the field
  // bypasses whatever the setter does. The two unload intervals are properties bound to the data
  // members themselves, with no accessor in between. Properties given a getter alone, such as
  // AssetCount, have no setter to write through. The default for LoadAsset stands for its last
  // argument, so a call by name that leaves it out passes false.
  types.Class<Self, FrameworkComponent>(RuntimeTypeName("ResourceComponent"))
      .Field("m_ReadWritePathType", &Self::m_ReadWritePathType)
      .Field("m_MinUnloadUnusedAssetsInterval", &Self::m_MinUnloadUnusedAssetsInterval)
      .Field("m_MaxUnloadUnusedAssetsInterval", &Self::m_MaxUnloadUnusedAssetsInterval)
      .Field("m_AssetAutoReleaseInterval", &Self::m_AssetAutoReleaseInterval)
      .Field("m_AssetCapacity", &Self::m_AssetCapacity)
      .Field("m_AssetExpireTime", &Self::m_AssetExpireTime)
      .Field("m_ResourceAutoReleaseInterval", &Self::m_ResourceAutoReleaseInterval)
      .Field("m_ResourceCapacity", &Self::m_ResourceCapacity)
      .Field("m_ResourceExpireTime", &Self::m_ResourceExpireTime)
      .Field("m_UpdatePrefixUri", &Self::m_UpdatePrefixUri)
      .Field("m_UpdateRetryCount", &Self::m_UpdateRetryCount)
      .Field("m_ResourceHelper", &Self::m_ResourceHelper)
      .Field("m_LoadResourceAgentHelperCount", &Self::m_LoadResourceAgentHelperCount)
      .Field("m_GUISpriteAtlasPrefixedUrl", &Self::m_GUISpriteAtlasPrefixedUrl)
      .Property("ResourceManager", &Self::ResourceManager)
      .Property("Initializated", &Self::Initializated)
      .Property("ReadOnlyPath", &Self::ReadOnlyPath)
      .Property("ReadWritePath", &Self::ReadWritePath)
      .Property("ResVer", &Self::ResVer)
      .Property("AssetCount", &Self::AssetCount)
      .Property("ResourceCount", &Self::ResourceCount)
      .Property("ResourceGroupCount", &Self::ResourceGroupCount)
      .Property("UpdateWaitingCount", &Self::UpdateWaitingCount)
      .Property("UpdateCandidateCount", &Self::UpdateCandidateCount)
      .Property("UpdatingCount", &Self::UpdatingCount)
      .Property("LoadTotalAgentCount", &Self::LoadTotalAgentCount)
      .Property("LoadFreeAgentCount", &Self::LoadFreeAgentCount)
      .Property("LoadWorkingAgentCount", &Self::LoadWorkingAgentCount)
      .Property("LoadWaitingTaskCount", &Self::LoadWaitingTaskCount)
      .Property("MinUnloadUnusedAssetsInterval", &Self::m_MinUnloadUnusedAssetsInterval)
      .Property("MaxUnloadUnusedAssetsInterval", &Self::m_MaxUnloadUnusedAssetsInterval)
      .Property("AssetAutoReleaseInterval", &Self::AssetAutoReleaseInterval, &Self::SetAssetAutoReleaseInterval)
      .Property("AssetCapacity", &Self::AssetCapacity, &Self::SetAssetCapacity)
      .Property("AssetExpireTime", &Self::AssetExpireTime, &Self::SetAssetExpireTime)
      .Property("ResourceAutoReleaseInterval", &Self::ResourceAutoReleaseInterval,
                &Self::SetResourceAutoReleaseInterval)
      .Property("ResourceCapacity", &Self::ResourceCapacity, &Self::SetResourceCapacity)
      .Property("ResourceExpireTime", &Self::ResourceExpireTime, &Self::SetResourceExpireTime)
      .Method("HasAsset", &Self::HasAsset)
      .Method("LoadAsset", &Self::LoadAsset, Default(false))
      .Method("UnloadAsset", &Self::UnloadAsset)
      .Method("LoadBinaryFromFileSystem", &Self::LoadBinaryFromFileSystem)
      .Method("UnloadUnusedAssets", &Self::UnloadUnusedAssets)
      .Method("ForceUnloadUnusedAssets", &Self::ForceUnloadUnusedAssets)
      .Method("SetLoadResourceAgentHelpers", &Self::SetLoadResourceAgentHelpers)
      .Method("GetUpdateUriList", &Self::GetUpdateUriList)
      .Method("Delay", &Self::Delay);
}

// AddWebRequest is described twice under one name, once with post data and once without. Each
// entry wraps its call in a lambda, because the bare address of an overloaded method does not say
// which overload is meant, and the parameter list of the lambda does.
void WebRequestComponent::Describe(TypeRegistry& types) {
  using Self = WebRequestComponent;
  types.Class<Self, FrameworkComponent>(RuntimeTypeName("WebRequestComponent"))
      .Field("m_WebRequestAgentHelperCount", &Self::m_WebRequestAgentHelperCount)
      .Field("m_Timeout", &Self::m_Timeout)
      .Property("Timeout", &Self::Timeout, &Self::SetTimeout)
      .Property("TotalAgentCount", &Self::TotalAgentCount)
      .Property("FreeAgentCount", &Self::FreeAgentCount)
      .Property("WorkingAgentCount", &Self::WorkingAgentCount)
      .Property("WaitingTaskCount", &Self::WaitingTaskCount)
      .Method(
          "AddWebRequest",
          [](Self& self, const std::string& uri, Bytes post_data, Any user_data) {
            // The post data and user data arrive by value and are moved on, so this step does not
            // copy a large body again.
            return self.AddWebRequest(uri, std::move(post_data), std::move(user_data));
          },
          Default(Any()))
      .Method(
          "AddWebRequest",
          [](Self& self, const std::string& uri, Any user_data) {
            // A call with nothing but an address fits this form alone: the other one has a default
            // for the user data, but still needs the post data.
            return self.AddWebRequest(uri, std::move(user_data));
          },
          Default(Any()))
      .Method("AddWebRequestWithTimeOut", &Self::AddWebRequestWithTimeOut)
      .Method("RemoveWebRequest", &Self::RemoveWebRequest)
      .Method("RemoveAllWebRequests", &Self::RemoveAllWebRequests)
      .Event("OnWebRequest", &Self::OnWebRequest);
}

// Describes five settings and no property, method or event, so a download can't be started or
// watched through these names.
void DownloadComponent::Describe(TypeRegistry& types) {
  using Self = DownloadComponent;
  types.Class<Self, FrameworkComponent>(RuntimeTypeName("DownloadComponent"))
      .Field("m_DownloadAgentHelperCount", &Self::m_DownloadAgentHelperCount)
      .Field("m_Timeout", &Self::m_Timeout)
      .Field("m_FlushSize", &Self::m_FlushSize)
      .Field("m_UpdateInterval", &Self::m_UpdateInterval)
      .Field("m_RecordInterval", &Self::m_RecordInterval);
}

// The base is Component itself and not FrameworkComponent, and the template arguments have to say
// so. The random delays come in pairs of a minimum and a maximum, one pair for assets and one for
// scenes; the description takes the four as separate values and does not compare them.
void EditorResourceComponent::Describe(TypeRegistry& types) {
  using Self = EditorResourceComponent;
  types.Class<Self, Component>(RuntimeTypeName("EditorResourceComponent"))
      .Field("m_EnableCachedAssets", &Self::m_EnableCachedAssets)
      .Field("m_LoadAssetCountPerFrame", &Self::m_LoadAssetCountPerFrame)
      .Field("m_MinLoadAssetRandomDelaySeconds", &Self::m_MinLoadAssetRandomDelaySeconds)
      .Field("m_MaxLoadAssetRandomDelaySeconds", &Self::m_MaxLoadAssetRandomDelaySeconds)
      .Field("m_MinLoadSceneRandomDelaySeconds", &Self::m_MinLoadSceneRandomDelaySeconds)
      .Field("m_MaxLoadSceneRandomDelaySeconds", &Self::m_MaxLoadSceneRandomDelaySeconds);
}

// FrameworkComponent is described before the components that name it as their base; a new
// component belongs below its base in the same way.
void RegisterComponentTypes(TypeRegistry& types) {
  using ILogHelper = framework::FrameworkLog::ILogHelper;
  // Registered under the same constant that fills m_LogHelperTypeName by default. If the two
  // differed, InitLogHelper would not find the type and would throw.
  types.Class<DefaultLogHelper, ILogHelper>(BaseComponent::kLogHelperTypeName);
  types.Class<FrameworkComponent, Component>(RuntimeTypeName("FrameworkComponent"));
  // This type and ResourceHelper expose no members, so a name and a base are enough and they need
  // no Describe.
  types.Class<FileSystemComponent, FrameworkComponent>(RuntimeTypeName("FileSystemComponent"));
  types.Class<ResourceHelper, Component>(RuntimeTypeName("ResourceHelper"));
  BaseComponent::Describe(types);
  ResourceComponent::Describe(types);
  WebRequestComponent::Describe(types);
  DownloadComponent::Describe(types);
  EditorResourceComponent::Describe(types);
}

}  // namespace tarvex::runtime
