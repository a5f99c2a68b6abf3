#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/resource/resource_manager.h"
#include "platform/core/routine.h"

namespace tarvex::framework {

// Reads the three version lists, installs the catalogue, and decides for every resource where it is stored or that it
// must be downloaded. On the way it unpacks the shipped containers on a first start, deletes obsolete files, and moves
// files whose container has changed. Dropping the checker abandons its check.
class ResourceChecker final : public std::enable_shared_from_this<ResourceChecker> {
 public:
  explicit ResourceChecker(ResourceManager& resource_manager) : m_ResourceManager(resource_manager) {}
  ~ResourceChecker() { m_LocalCheck.Stop(); }

  // Ends in the manager's check-complete step, or in its failure step. Does nothing while a check is running.
  void CheckResources();

 private:
  using Resource = VersionList::Resource;
  using ContainerName = std::optional<std::string>;

  std::string ReadOnlyFile(std::string_view name) const;
  std::string ReadWriteFile(std::string_view name) const;
  void LoadList(const std::string& path,
                void (ResourceChecker::*loaded)(const std::string&, LoadResourceStatus, const std::optional<Bytes>&));
  void OnUpdatableListLoaded(const std::string& uri, LoadResourceStatus status, const std::optional<Bytes>& bytes);
  void OnReadOnlyListLoaded(const std::string& uri, LoadResourceStatus status, const std::optional<Bytes>& bytes);
  Routine UnpackAndFinish(std::optional<Bytes> read_only_list);
  Routine UnpackFileSystems();
  void Finish(const std::optional<Bytes>& read_only_list, bool has_unpacked);
  void ApplyReadOnlyList(ByteView list, bool has_unpacked);
  void CheckReadWriteArea();
  void LoadReadWriteVersionList();
  // The catalogue's entry of that name, or null. `next` is where the search begins and is left after what it finds.
  Resource* FindEntry(std::string_view bundle_name, std::size_t& next) const;
  void DeleteStored(const Resource& record, const ContainerName& container);
  bool Move(const Resource& entry, const ContainerName& from);

  ResourceManager& m_ResourceManager;
  RoutineHandle m_LocalCheck;
  bool m_IsChecking = false;
  bool m_IsPackageMode = false;
  // There is no read-write list: this is the first start in this read-write area.
  bool m_IsOperateUnZip = false;
};

}  // namespace tarvex::framework
