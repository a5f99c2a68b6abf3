// container_read and catalogue_growth: what the resource manager does with its files and catalogues.
#include <fcntl.h>
#include <fmt/core.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <array>
#include <map>
#include <numeric>

#include "bench/harness.h"
#include "bench/update_content.h"
#include "framework/file_system/file_system_manager.h"
#include "framework/resource/resource_manager.h"
#include "framework/resource/version_list.h"
#include "pack/list_writer.h"
#include "platform/core/error.h"
#include "platform/io/crypto.h"
#include "platform/io/stream.h"

namespace tarvex::bench {
namespace {

using framework::VersionList;

constexpr int kContainerFiles = 1000;
constexpr int kFileBytes = 4096;
constexpr int kReadsPerRun = 20'000;

// A catalogue of `assets` assets in `bundles` bundles, as the content build writes it. Each asset depends on two
// others, and every bundle is a compressed file of its own.
Bytes WriteCatalogue(int assets, int bundles) {
  std::vector<VersionList::Asset> asset_records(static_cast<std::size_t>(assets));
  for (int i = 0; i < assets; ++i) {
    asset_records[static_cast<std::size_t>(i)].AssetName =
        fmt::format("assets/art/group{:03}/asset_{:06}.prefab", i % 512, i);
    asset_records[static_cast<std::size_t>(i)].DependencyAssetIndexes = {(i * 7 + 1) % assets, (i * 13 + 5) % assets};
  }
  std::vector<VersionList::Resource> resources;
  resources.reserve(static_cast<std::size_t>(bundles));
  for (int b = 0; b < bundles; ++b) {
    std::vector<VersionList::Asset*> contained;
    for (int i = b; i < assets; i += bundles) contained.push_back(&asset_records[static_cast<std::size_t>(i)]);
    resources.emplace_back(fmt::format("assets/art/bundle_{:06}", b), fmt::format("x_{:032x}.ab", b * 2654435761u),
                           framework::ELoadType::LoadFromFile, 40'000 + b, 20'000 + b, std::move(contained));
  }
  std::vector<int> everything(static_cast<std::size_t>(bundles));
  std::iota(everything.begin(), everything.end(), 0);
  std::vector<VersionList::ResourceGroupInfo> groups(1);
  groups[0].Name = "login";
  groups[0].ResourceIndexes = everything;
  const framework::UpdatableVersionList list("1.0", std::move(asset_records), std::move(resources), {},
                                             std::move(groups));
  return pack::WriteUpdatableList(list, "1.0");
}

void ReadCatalogue(const Bytes& bytes, std::size_t assets) {
  ViewStream stream(bytes);
  const auto list = framework::UpdatableVersionList::GetSerializer().Deserialize(stream);
  if (list->GetAssets().size() != assets) throw Error("The catalogue was read wrongly.");
  benchmark::DoNotOptimize(list.get());
}

}  // namespace

// Ours: the loader's own path for a script, by asset name: the catalogue's record, the container, the check of the
// stored bytes against the record, and the unmasking. The baseline: a read of the same range of the same container
// file, the MD5 of what it read, and the unmasking, by hand.
Figure MeasureContainerRead() {
  const Scratch scratch;
  const UpdateContent content(scratch.Path(), kContainerFiles, kFileBytes,
                              R"({"kind": "binary", "include": "Assets", "container": "lua", "mask": true})", true);
  UpdateClient client(scratch.Path(), content.Url(), 3);
  if (client.Check() != kContainerFiles) throw Error("The update did not find every script to fetch.");
  client.Update();
  framework::ResourceManager& manager = client.Manager();

  struct Stored {
    std::string asset;
    int descriptor;
    std::int64_t offset;
    Bytes md5;
  };
  std::map<std::string, int> descriptors;
  std::vector<Stored> stored;
  for (int i = 0; i < kContainerFiles; ++i) {
    const std::string asset = fmt::format("Assets/content/{:04}", i);
    const auto record = manager.GetAssetInfo(asset);
    if (!record) throw Error("The catalogue has no record of " + asset + ".");
    const auto& info = record->Resource;
    const auto container = manager.GetFileSystem(info->FileName(), info->IsStorageInReadOnly());
    auto [descriptor, added] = descriptors.emplace(container->FullPath(), -1);
    if (added) descriptor->second = open(container->FullPath().c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor->second < 0) throw Error("Cannot open a container.");
    const Bytes bytes = container->ReadFile(info->BundleName).value();
    stored.push_back({asset, descriptor->second, container->GetFileInfo(info->BundleName).Offset, Md5(bytes)});
  }

  // The same pseudo-random order of names for both sides.
  std::vector<int> order(kReadsPerRun);
  for (int i = 0; i < kReadsPerRun; ++i)
    order[static_cast<std::size_t>(i)] = static_cast<int>((i * 7919u) % kContainerFiles);

  const Side ours{[&] {
    for (const int i : order) {
      const std::optional<Bytes> bytes = manager.LoadBinaryFromFileSystem(stored[static_cast<std::size_t>(i)].asset);
      if (!bytes || bytes->size() != kFileBytes || (*bytes)[0] != 'l') throw Error("A script came back wrong.");
      benchmark::DoNotOptimize(bytes->data());
    }
  }};
  const Side baseline{[&] {
    for (const int i : order) {
      const Stored& file = stored[static_cast<std::size_t>(i)];
      Bytes bytes(kFileBytes);
      if (pread(file.descriptor, bytes.data(), kFileBytes, file.offset) != kFileBytes) {
        throw Error("A read of the container was short.");
      }
      if (Md5(bytes) != file.md5) throw Error("A stored script is damaged.");
      // The mask: the first 256 bytes XORed with the length's four bytes.
      for (std::size_t at = 0; at < 256; ++at) bytes[at] ^= static_cast<std::uint8_t>(kFileBytes >> 8 * (at % 4));
      if (bytes[0] != 'l') throw Error("A script came back wrong.");
      benchmark::DoNotOptimize(bytes.data());
    }
  }};
  const Figure figure = Interleave(15, ours, baseline);
  for (const auto& [path, descriptor] : descriptors) close(descriptor);
  return figure;
}

Figure MeasureCatalogueGrowth() {
  const Bytes large = WriteCatalogue(100'000, 20'000);
  const Bytes small = WriteCatalogue(10'000, 2'000);
  return Interleave(9, {[&] { ReadCatalogue(large, 100'000); }}, {[&] { ReadCatalogue(small, 10'000); }});
}

}  // namespace tarvex::bench
