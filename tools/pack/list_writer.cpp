/*
 * Turns an in-memory catalogue into the bytes of the two version lists. Both functions fill a
 * BinaryWriter from front to back and return its bytes, so the order of the calls is the file
 * format: a reader has to take the fields in the same order. The lists inside the updatable one
 * are each preceded by their count.
 */
#include "pack/list_writer.h"

namespace tarvex::pack {
namespace {

using framework::BinaryWriter;
using framework::VersionList;

// The count comes first as a 7-bit encoded int, so 300 items put the two bytes AC 02 before the
// first item.
void WriteEach(BinaryWriter& writer, const auto& items, const auto& write_item) {
  writer.Write7BitEncodedInt32(static_cast<int>(items.size()));
  for (const auto& item : items) write_item(item);
}

void WriteNamedIndexes(BinaryWriter& writer, std::string_view name, const std::vector<int>& indexes) {
  writer.WriteString(name);
  WriteEach(writer, indexes, [&](int index) { writer.Write7BitEncodedInt32(index); });
}

}  // namespace

Bytes WriteUpdatableList(const framework::UpdatableVersionList& list, std::string_view res_ver) {
  BinaryWriter writer;
  writer.WriteByte(framework::UpdatableVersionList::kFormatVersion);
  writer.WriteString(res_ver);
  WriteEach(writer, list.GetAssets(), [&](const VersionList::Asset& asset) {
    WriteNamedIndexes(writer, asset.AssetName, asset.DependencyAssetIndexes);
  });
  WriteEach(writer, list.GetResources(), [&](const VersionList::Resource& resource) {
    writer.WriteString(resource.BundleName);
    writer.WriteString(resource.RemoteUriSuffix);
    writer.WriteByte(static_cast<std::uint8_t>(resource.LoadType));
    writer.Write7BitEncodedInt32(resource.Length);
    writer.Write7BitEncodedInt32(resource.ZipLength);
    WriteEach(writer, resource.ContainAssets, [&](const VersionList::Asset* asset) {
      // The subtraction yields the asset's index only while ContainAssets points into this list's
      // own asset array.
      writer.Write7BitEncodedInt32(static_cast<int>(asset - list.GetAssets().data()));
    });
  });
  WriteEach(writer, list.GetFileSystems(), [&](const VersionList::FileSystemInfo& container) {
    WriteNamedIndexes(writer, container.FileSystemName.value(), container.ResourceIndexes);
  });
  WriteEach(writer, list.GetResourceGroups(), [&](const VersionList::ResourceGroupInfo& group) {
    WriteNamedIndexes(writer, group.Name, group.ResourceIndexes);
  });
  return writer.Data();
}

Bytes WriteReadOnlyList(std::span<const VersionList::Resource* const> shipped) {
  BinaryWriter writer;
  // Unlike the counts above, this one is written with WriteInt32, not 7-bit encoded.
  writer.WriteInt32(static_cast<int>(shipped.size()));
  for (const VersionList::Resource* resource : shipped) resource->SaveData(writer);
  return writer.Data();
}

}  // namespace tarvex::pack
