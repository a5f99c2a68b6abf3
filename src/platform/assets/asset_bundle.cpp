/*
 * Opens bundles, reads assets out of them on demand and writes new ones. Contents checks and
 * indexes the raw bytes, Adopt enters the bundle in the shared BundleState, and Read imports an
 * entry when it is first asked for and keeps the objects in m_Loaded. While an import runs,
 * lookups through FindInOpenBundles note which bundles it depends on, so that broken references
 * can be read again. The asynchronous calls parse or decode on the thread pool and return to the
 * main thread for the shared state and the import. BundleWriter produces the layout that Contents
 * parses.
 */
#include "platform/assets/asset_bundle.h"

#include <fmt/core.h>

#include <algorithm>

#include "platform/assets/imported_file.h"
#include "platform/core/engine_log.h"
#include "platform/core/frame_loop.h"
#include "platform/io/crypto.h"
#include "platform/io/file.h"
#include "platform/scene/scene_manager.h"

// A bundle is little-endian, and a block is a 32-bit length and that many bytes:
//   "TVXB", version, CRC-32 of all that follows, the bundle's name as a block, the number of files,
//   and for each file, in order of lower-case name, three blocks: name, import settings, contents.
namespace tarvex {
namespace {

constexpr std::string_view kMagic = "TVXB";
constexpr std::uint32_t kVersion = 1;
// Four bytes each of magic, version and checksum come before the checked part.
constexpr std::size_t kCheckedFrom = 12;

// Returns a view into `all` without copying, so `stream` must run over those same bytes. The
// length is compared with what remains before the position moves.
ByteView ReadBlock(ByteView all, Stream& stream) {
  const auto length = stream.ReadValue<std::uint32_t>();
  if (length > stream.Remaining()) throw FormatError("A length reaches beyond the end.");
  const std::int64_t start = stream.Position();
  stream.SetPosition(start + length);
  return all.subspan(static_cast<std::size_t>(start), length);
}

void WriteBlock(Stream& stream, ByteView block) {
  if (!std::in_range<std::uint32_t>(block.size())) throw Error("A file of 4 GiB or more cannot go into a bundle.");
  stream.WriteValue(static_cast<std::uint32_t>(block.size()));
  stream.Write(block);
}

// The bundles that an asset's references led into, directly or through other assets.
struct Sources {
  void Add(const Ref<AssetBundle>& bundle) {
    if (std::ranges::count(bundles, bundle) == 0) bundles.push_back(bundle);
  }
  void Add(const Sources& other) {
    for (const Ref<AssetBundle>& bundle : other.bundles) Add(bundle);
    // Once set this stays set, and it spreads to every asset that leads here.
    missedOne |= other.missedOne;
  }
  bool AreIntact() const {
    return !missedOne && std::ranges::all_of(bundles, [](const Ref<AssetBundle>& bundle) { return bool(bundle); });
  }

  std::vector<Ref<AssetBundle>> bundles;
  bool missedOne = false;
};

struct BundleState {
  std::vector<Ref<AssetBundle>> open;
  // By lower-case path.
  std::unordered_multimap<std::string_view, AssetBundle*> holders;
  // Only ever goes up, so a differing number means that some bundle has opened since.
  int openings = 0;
  // Of the asset that is being read.
  Sources* sources = nullptr;
  // Whether a shut-down step will close what is open. Steps run once, so each use after a shut-down arms a new one.
  bool armed = false;
};

BundleState& State() {
  static BundleState state;
  if (!state.armed) {
    state.armed = true;
    // Unloading takes the bundle out of `open` through Dismantle, which is what ends the loop. The
    // loop copies the handle first, since the element itself disappears during the call.
    FrameLoop::AtShutdown(FrameLoop::Stage::Services, [] {
      while (!state.open.empty()) Ref<AssetBundle>(state.open.back())->Unload();
      state.armed = false;
    });
  }
  return state;
}

}  // namespace

// The parsed form of one bundle. Its names, settings and files are views into `bytes`, so they
// last as long as this object; only the lower-case keys are strings of their own.
struct AssetBundle::Contents {
  struct Entry {
    std::string_view name;
    std::string key;
    std::string_view settings;
    ByteView file;
  };

  // Null, with a warning, when `read` or the parsing fails.
  static std::shared_ptr<Contents> Of(std::string_view source, const Callback<Bytes()>& read) {
    try {
      return std::make_shared<Contents>(read());
    } catch (const Error& error) {
      EngineLog::Warning(fmt::format("Cannot open the bundle {}: {}", source, error.what()));
      return nullptr;
    }
  }
  static std::shared_ptr<Contents> OfFile(const std::string& path) {
    return Of(fmt::format("'{}'", path), [&path] { return ReadAllBytes(path); });
  }
  // Empties the caller's buffer instead of copying it.
  static std::shared_ptr<Contents> OfMemory(Bytes& all) {
    return Of("in memory", [&all] { return std::move(all); });
  }

  explicit Contents(Bytes all) : bytes(std::move(all)) {
    // Reads the member, because `all` has been moved from by now.
    ViewStream stream(bytes);
    if (!AsText(bytes).starts_with(kMagic)) throw FormatError("It is not a bundle.");
    stream.SetPosition(kMagic.size());
    if (stream.ReadValue<std::uint32_t>() != kVersion) throw FormatError("Its version is unknown.");
    const auto checksum = stream.ReadValue<std::uint32_t>();
    if (checksum != Crc32(ByteView(bytes).subspan(kCheckedFrom))) throw FormatError("It is damaged or cut short.");

    name = AsText(ReadBlock(bytes, stream));
    for (auto count = stream.ReadValue<std::uint32_t>(); count > 0; --count) {
      const std::string_view entry_name = AsText(ReadBlock(bytes, stream));
      // Braces evaluate their parts from left to right, unlike function arguments, so the settings
      // block is read before the contents block.
      entries.push_back({entry_name, ToLower(entry_name), AsText(ReadBlock(bytes, stream)), ReadBlock(bytes, stream)});
    }
    // Find searches by halves and would miss entries in an unsorted index.
    if (!std::ranges::is_sorted(entries, {}, &Entry::key)) throw FormatError("Its index is out of order.");
  }

  // A whole path wins. Otherwise the entries are scanned for a bare file name, with or without its
  // extension, and the first in key order is taken: "Assets/Map/Grass.png" answers to "grass.png"
  // and "GRASS", but not to "Map/Grass". A key without a slash is compared whole, since npos + 1
  // is 0.
  std::optional<std::size_t> Find(std::string_view asset) const {
    const std::string key = ToLower(asset);
    auto found = std::ranges::lower_bound(entries, key, {}, &Entry::key);
    if (found == entries.end() || found->key != key) {
      found = std::ranges::find_if(entries, [&key](const Entry& entry) {
        const std::string_view file = std::string_view(entry.key).substr(entry.key.rfind('/') + 1);
        return file == key || file.substr(0, file.rfind('.')) == key;
      });
    }
    return found == entries.end() ? std::nullopt : std::optional<std::size_t>(found - entries.begin());
  }

  Bytes bytes;
  std::string_view name;
  std::vector<Entry> entries;
};

// What reading one entry gave, with the bundles it depended on. An asset read at opening 3 with a
// missed reference stays current until the count reaches 4, because reading it again before then
// could find nothing new.
struct AssetBundle::Loaded : ImportedFile {
  // An asset whose references broke, because another bundle was closed or not open, is read again once a bundle opens.
  bool IsCurrent() const { return IsLoaded() && (openings == State().openings || sources.AreIntact()); }

  Sources sources;
  int openings = 0;
};

// m_Loaded takes its size from m_Contents, which must therefore stay declared before it; the
// parameter is already empty at that point.
AssetBundle::AssetBundle(std::shared_ptr<Contents> contents)
    : m_Contents(std::move(contents)), m_Loaded(m_Contents->entries.size()) {
  SetName(std::string(m_Contents->name));
}

// Defined here because destroying m_Loaded needs the full Loaded type, which the header only
// declares.
AssetBundle::~AssetBundle() = default;

Ref<AssetBundle> AssetBundle::Adopt(std::shared_ptr<Contents> contents) {
  if (!contents) return {};
  BundleState& state = State();
  const Ref<AssetBundle> bundle(new AssetBundle(std::move(contents)));
  // The map's keys are views into this bundle's entries, so Dismantle has to remove them before
  // the contents can go.
  for (const Contents::Entry& entry : bundle->m_Contents->entries) state.holders.emplace(entry.key, bundle.Get());
  // Makes assets with broken references stale, so their next load looks for them in the new bundle
  // too.
  ++state.openings;
  return state.open.emplace_back(bundle);
}

// The worker only reads and parses; Adopt runs on the main thread. The request is held weakly, so
// if the caller drops it the contents are discarded and no bundle opens. A failed read still
// finishes the request, with an empty bundle.
std::shared_ptr<BundleRequest> AssetBundle::OpenAsync(Callback<std::shared_ptr<Contents>()> read) {
  const auto request = std::make_shared<BundleRequest>();
  ThreadPool::Queue([read = std::move(read), waiting = std::weak_ptr(request)] {
    std::shared_ptr<Contents> contents;
    RunLogged([&] { contents = read(); });
    MainThread::Post([contents = std::move(contents), waiting] {
      if (const auto wanted = waiting.lock()) {
        wanted->bundle = Adopt(contents);
        wanted->done = true;
      }
    });
  });
  return request;
}

Ref<AssetBundle> AssetBundle::LoadFromFile(const std::string& path) { return Adopt(Contents::OfFile(path)); }

Ref<AssetBundle> AssetBundle::LoadFromMemory(Bytes bytes) { return Adopt(Contents::OfMemory(bytes)); }

std::shared_ptr<BundleRequest> AssetBundle::LoadFromFileAsync(std::string path) {
  return OpenAsync([path = std::move(path)] { return Contents::OfFile(path); });
}

std::shared_ptr<BundleRequest> AssetBundle::LoadFromMemoryAsync(Bytes bytes) {
  // Mutable because OfMemory moves the captured bytes out, so this callback is good for one run.
  return OpenAsync([bytes = std::move(bytes)]() mutable { return Contents::OfMemory(bytes); });
}

const std::vector<Ref<AssetBundle>>& AssetBundle::Open() { return State().open; }

// Matches whole paths only, without the bare file names that Find accepts. A miss during an import
// marks the asset being read, so that it is tried again after another bundle opens.
std::vector<Ref<Object>> AssetBundle::FindInOpenBundles(std::string_view path) {
  BundleState& state = State();
  const auto holder = state.holders.find(ToLower(path));
  if (holder != state.holders.end()) return holder->second->LoadAssetWithSubAssets(path);
  if (state.sources) state.sources->missedOne = true;
  return {};
}

// Gives the entry's objects, importing them first unless they are current. `decoded` is the result
// of an earlier decode on the pool, or null; it goes unused when the objects are current.
std::vector<Ref<Object>> AssetBundle::Read(std::size_t index, std::shared_ptr<void> decoded, std::string* error) {
  BundleState& state = State();
  Loaded& loaded = m_Loaded[index];
  if (!loaded.IsCurrent()) {
    // Callers may still hold the old objects, so they are kept to be destroyed with the bundle.
    m_Superseded.insert(m_Superseded.end(), loaded.objects.begin(), loaded.objects.end());
    loaded = {};
    loaded.openings = state.openings;
    // Imports nest when one asset refers to another. Each level collects into its own Sources, and
    // the outer one is put back after the read, whether it succeeded or failed.
    Sources* const outer = std::exchange(state.sources, &loaded.sources);
    const auto read = [&] {
      const Contents::Entry& entry = m_Contents->entries[index];
      const std::string path(entry.name);
      Import import{path, entry.file, Assets::ParseSettings(path, entry.settings), std::move(decoded), &loaded.objects};
      Assets::Run(import);
    };
    if (!error) {
      RunLogged(read);
    } else {
      try {
        read();
      } catch (const std::exception& failure) {
        *error = failure.what();
      }
    }
    state.sources = outer;
    loaded.Seal();
  }
  // Also runs for objects that were already loaded, since the outer asset depends on them just the
  // same. If A refers to B and B to C, A notes the bundles of both. An asset that asks for itself
  // passes nothing on.
  if (state.sources && state.sources != &loaded.sources) {
    state.sources->Add(this);
    state.sources->Add(loaded.sources);
  }
  return loaded.objects;
}

std::vector<Ref<Object>> AssetBundle::LoadAssetWithSubAssets(std::string_view name) {
  const std::optional<std::size_t> index = m_Contents->Find(name);
  return index ? Read(*index, nullptr, nullptr) : std::vector<Ref<Object>>();
}

std::vector<Ref<Object>> AssetBundle::LoadAssetWithSubAssets(std::string_view name, std::string& error) {
  const std::optional<std::size_t> index = m_Contents->Find(name);
  return index ? Read(*index, nullptr, &error) : std::vector<Ref<Object>>();
}

Ref<Object> AssetBundle::LoadAsset(std::string_view name) {
  const std::vector<Ref<Object>> objects = LoadAssetWithSubAssets(name);
  return objects.empty() ? nullptr : objects.front();
}

std::shared_ptr<AssetRequest> AssetBundle::LoadAssetWithSubAssetsAsync(std::string name) {
  const auto request = std::make_shared<AssetRequest>();
  const std::optional<std::size_t> index = m_Contents->Find(name);
  // Runs on either thread and only posts, so the request never finishes inside the call that made
  // it. If the bundle has gone by then, the request is done with no assets.
  const auto finish = [bundle = Ref<AssetBundle>(this), index,
                       waiting = std::weak_ptr(request)](std::shared_ptr<void> decoded) {
    MainThread::Post([=] {
      const auto wanted = waiting.lock();
      if (!wanted) return;
      if (bundle && index) wanted->assets = bundle->Read(*index, decoded, &wanted->error);
      wanted->done = true;
    });
  };

  // Without an entry, with current objects or with an importer that has no decode step, there is
  // nothing to do on the pool.
  const auto decode =
      index && !m_Loaded[*index].IsCurrent() ? Assets::ImporterFor(m_Contents->entries[*index].name).decode : nullptr;
  if (!decode) return finish(nullptr), request;
  // Holding the contents keeps the file's bytes alive if the bundle is closed while the worker
  // decodes.
  ThreadPool::Queue([contents = m_Contents, index, decode, finish] {
    try {
      finish(decode(contents->entries[*index].file));
    } catch (const std::exception&) {
      finish(nullptr);  // The main thread meets the same error, and logs it with the file's name.
    }
  });
  return request;
}

bool AssetBundle::Contains(std::string_view name) const { return m_Contents->Find(name).has_value(); }

std::vector<std::string> AssetBundle::AssetNames() const {
  std::vector<std::string> names;
  for (const Contents::Entry& entry : m_Contents->entries) names.emplace_back(entry.name);
  return names;
}

std::vector<std::string> AssetBundle::ScenePaths() const {
  std::vector<std::string> paths;
  for (const Contents::Entry& entry : m_Contents->entries) {
    if (entry.key.ends_with(kSceneExtension)) paths.emplace_back(entry.name);
  }
  return paths;
}

ByteView AssetBundle::ReadFile(std::string_view name) const {
  if (const auto index = m_Contents->Find(name)) return m_Contents->entries[*index].file;
  throw Error(fmt::format("The bundle '{}' holds no \"{}\".", Name(), name));
}

void AssetBundle::UnloadUnused() {
  // Covers the current objects only; those in m_Superseded wait for the bundle's end.
  for (Loaded& loaded : m_Loaded) loaded.ReleaseIfUnused();
}

void AssetBundle::Unload(bool unload_all_loaded_objects) {
  // Must be set before the destruction, because Dismantle reads it.
  m_KeepsObjects = !unload_all_loaded_objects;
  DestroyImmediate();
}

void AssetBundle::Dismantle() {
  BundleState& state = State();
  std::erase(state.open, Ref<AssetBundle>(this));
  for (const Contents::Entry& entry : m_Contents->entries) {
    const auto [first, last] = state.holders.equal_range(entry.key);
    // Other bundles may hold the same path, so only the pair that points to this one is removed.
    // Adopt added one pair for each entry, which is why the search finds one.
    state.holders.erase(std::find_if(first, last, [this](const auto& holder) { return holder.second == this; }));
  }
  if (m_KeepsObjects) return;
  for (const Loaded& loaded : m_Loaded) std::ranges::for_each(loaded.objects, &tarvex::DestroyImmediate);
  std::ranges::for_each(m_Superseded, &tarvex::DestroyImmediate);
}

void BundleWriter::Add(std::string name, Bytes file, std::string import_settings) {
  // Inserting in lower-case order gives the sorted index that Contents insists on, and makes the
  // bytes independent of the order of calls. "Assets/A.png" and "assets/a.png" count as the same
  // name.
  const auto place =
      std::ranges::lower_bound(m_Files, ToLower(name), {}, [](const File& f) { return ToLower(f.name); });
  if (place != m_Files.end() && EqualsIgnoreCase(place->name, name)) {
    throw Error(fmt::format("The bundle '{}' holds \"{}\" twice.", m_Name, name));
  }
  m_Files.insert(place, {std::move(name), std::move(file), std::move(import_settings)});
}

void BundleWriter::AddFile(std::string name, const std::string& path) {
  Add(std::move(name), ReadAllBytes(path), Assets::ReadSettings(path));
}

Bytes BundleWriter::Finish() const {
  MemoryStream stream;
  stream.Write(AsBytes(kMagic));
  stream.WriteValue(kVersion);
  // Leaves bytes 8 to 11 open for the checksum, which can be worked out only once the rest is
  // written.
  stream.SetPosition(kCheckedFrom);
  WriteBlock(stream, AsBytes(m_Name));
  stream.WriteValue(static_cast<std::uint32_t>(m_Files.size()));
  for (const File& file : m_Files) {
    for (const ByteView block : {AsBytes(file.name), AsBytes(file.settings), ByteView(file.bytes)})
      WriteBlock(stream, block);
  }
  // 12 - 4 = 8, the place left open above.
  stream.SetPosition(kCheckedFrom - sizeof(std::uint32_t));
  stream.WriteValue(Crc32(stream.Data().subspan(kCheckedFrom)));
  return stream.Take();
}

}  // namespace tarvex
