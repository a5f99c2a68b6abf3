// container_read and catalogue_growth: what the resource manager does with its files and catalogues.
#include <fcntl.h>
#include <fmt/core.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <numeric>

#include "bench/harness.h"
#include "framework/file_system/file_system_manager.h"
#include "framework/resource/version_list.h"
#include "pack/list_writer.h"
#include "platform/core/error.h"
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

Figure MeasureContainerRead() {
  const Scratch scratch;
  PrepareApplication(scratch.Path());
  const std::string path = scratch / "lua.dat";
  const auto manager = framework::FrameworkEntry::GetModule<framework::FileSystemManager>();
  const auto container =
      manager->CreateFileSystem(path, framework::FileSystemAccess::ReadWrite, kContainerFiles, kContainerFiles * 2);
  std::vector<std::string> names;
  std::vector<std::int64_t> offsets;
  for (int i = 0; i < kContainerFiles; ++i) {
    names.push_back(fmt::format("lua/game/module_{:04}.lua", i));
    if (!container->WriteFile(names.back(), Bytes(kFileBytes, static_cast<std::uint8_t>(i)))) {
      throw Error("The container is full.");
    }
  }
  for (const std::string& name : names) offsets.push_back(container->GetFileInfo(name).Offset);
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) throw Error("Cannot open the container.");

  // The same pseudo-random order of names for both sides.
  std::vector<int> order(kReadsPerRun);
  for (int i = 0; i < kReadsPerRun; ++i)
    order[static_cast<std::size_t>(i)] = static_cast<int>((i * 7919u) % kContainerFiles);

  const Side ours{[&] {
    for (const int i : order) {
      const std::optional<Bytes> bytes = container->ReadFile(names[static_cast<std::size_t>(i)]);
      if (!bytes || bytes->size() != kFileBytes) throw Error("A file is missing from the container.");
      benchmark::DoNotOptimize(bytes->data());
    }
  }};
  const Side baseline{[&] {
    for (const int i : order) {
      Bytes bytes(kFileBytes);
      if (pread(descriptor, bytes.data(), kFileBytes, offsets[static_cast<std::size_t>(i)]) != kFileBytes) {
        throw Error("A read of the container was short.");
      }
      benchmark::DoNotOptimize(bytes.data());
    }
  }};
  const Figure figure = Interleave(15, ours, baseline);
  close(descriptor);
  return figure;
}

Figure MeasureCatalogueGrowth() {
  const Bytes large = WriteCatalogue(100'000, 20'000);
  const Bytes small = WriteCatalogue(10'000, 2'000);
  return Interleave(9, {[&] { ReadCatalogue(large, 100'000); }}, {[&] { ReadCatalogue(small, 10'000); }});
}

}  // namespace tarvex::bench
