#include <fmt/core.h>
#include <zip.h>

#include <array>
#include <ctime>

#include "platform/core/text.h"
#include "platform/io/compression.h"
#include "platform/io/file.h"

namespace tarvex {
namespace {

using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;

// Takes `make`'s source and opens it; null, with the reason in `failure`, when either fails.
Archive OpenArchive(const auto& make, int flags, std::string& failure) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = make(&error);
  Archive archive(source ? zip_open_from_source(source, flags, &error) : nullptr, &zip_discard);
  if (!archive) {
    zip_source_free(source);
    failure = zip_error_strerror(&error);
  }
  zip_error_fini(&error);
  return archive;
}

// Archives store local time, so the same calendar time, not the same moment, gives the same bytes in every zone.
std::time_t FixedTimeStamp() {
  std::tm time{};
  time.tm_year = 100;
  time.tm_mday = 1;
  time.tm_isdst = -1;
  return std::mktime(&time);
}

}  // namespace

struct ZipReader::State {
  [[noreturn]] void Fail(std::string_view reason) const {
    throw FormatError(fmt::format("The zip archive '{}' is damaged: {}.", name, reason));
  }

  void Open(const auto& make) {
    std::string failure;
    archive = OpenArchive(make, ZIP_RDONLY, failure);
    if (!archive) Fail(failure);
    const auto count = static_cast<std::size_t>(zip_get_num_entries(archive.get(), 0));
    for (std::size_t i = 0; i < count; ++i) {
      zip_stat_t facts;
      if (zip_stat_index(archive.get(), i, ZIP_FL_ENC_RAW, &facts) != 0) Fail(zip_strerror(archive.get()));
      entries.push_back({facts.name, static_cast<std::int64_t>(facts.size), i});
      indexes.emplace(facts.name, i);
    }
  }

  std::string name = "in memory";
  Bytes bytes;
  Archive archive{nullptr, &zip_discard};
  std::vector<ZipEntry> entries;
  TextMap<std::size_t> indexes;
};

ZipReader::ZipReader(const std::filesystem::path& path) : m_State(std::make_unique<State>()) {
  m_State->name = path.native();
  if (File(path, FileMode::Read).Length() == 0) return;
  m_State->Open([&](zip_error_t* error) { return zip_source_file_create(path.c_str(), 0, -1, error); });
}

ZipReader::ZipReader(Bytes archive) : m_State(std::make_unique<State>()) {
  const Bytes& bytes = m_State->bytes = std::move(archive);
  if (bytes.empty()) return;
  m_State->Open([&](zip_error_t* error) { return zip_source_buffer_create(bytes.data(), bytes.size(), 0, error); });
}

ZipReader::ZipReader(ZipReader&&) noexcept = default;
ZipReader::~ZipReader() = default;

const std::vector<ZipEntry>& ZipReader::Entries() const { return m_State->entries; }

const ZipEntry* ZipReader::Find(std::string_view name) const {
  const auto found = m_State->indexes.find(name);
  return found == m_State->indexes.end() ? nullptr : &m_State->entries[found->second];
}

Bytes ZipReader::Read(const ZipEntry& entry) {
  MemoryStream content;
  Extract(entry, content);
  return content.Take();
}

void ZipReader::Extract(const ZipEntry& entry, Stream& destination) {
  if (entry.index >= m_State->entries.size()) m_State->Fail("no such entry");
  zip_t* archive = m_State->archive.get();
  const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(archive, entry.index, 0), &zip_fclose);
  if (!file) m_State->Fail(fmt::format("{}: {}", entry.name, zip_strerror(archive)));

  std::array<std::uint8_t, 65536> buffer;
  std::int64_t missing = entry.length;
  while (const zip_int64_t count = zip_fread(file.get(), buffer.data(), buffer.size())) {
    if (count < 0) m_State->Fail(fmt::format("{}: {}", entry.name, zip_file_strerror(file.get())));
    missing -= count;
    if (missing < 0) break;
    destination.Write({buffer.data(), static_cast<std::size_t>(count)});
  }
  if (missing != 0) m_State->Fail(entry.name + " does not have its stated length");
}

void ZipWriter::Add(std::string name, Bytes content) { m_Items.push_back({std::move(name), std::move(content), {}}); }

void ZipWriter::AddFile(std::string name, std::filesystem::path file) {
  m_Items.push_back({std::move(name), {}, std::move(file)});
}

void ZipWriter::Save(const std::filesystem::path& path) const {
  if (m_Items.empty()) {
    // The library deletes an archive without entries. This is the bare end-of-directory record.
    constexpr std::array<std::uint8_t, 22> kEmptyArchive{'P', 'K', 5, 6};
    return WriteAtomically(path, kEmptyArchive);
  }
  const auto fail = [&](std::string_view reason) {
    throw IoError(fmt::format("Could not write the zip archive '{}': {}.", path.native(), reason));
  };

  CreateParentDirectories(path);
  std::string failure;
  Archive archive = OpenArchive([&](zip_error_t* error) { return zip_source_file_create(path.c_str(), 0, -1, error); },
                                ZIP_CREATE | ZIP_TRUNCATE, failure);
  if (!archive) fail(failure);
  zip_t* zip = archive.get();
  for (const Item& item : m_Items) {
    zip_source_t* source = item.file.empty() ? zip_source_buffer(zip, item.content.data(), item.content.size(), 0)
                                             : zip_source_file(zip, item.file.c_str(), 0, -1);
    const zip_int64_t added = source ? zip_file_add(zip, item.name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
    if (added < 0) {
      zip_source_free(source);
      fail(fmt::format("{}: {}", item.name, zip_strerror(zip)));
    }
    const auto index = static_cast<zip_uint64_t>(added);
    const zip_uint32_t mode = item.name.ends_with('/') ? 040755 : 0100644;
    zip_file_set_mtime(zip, index, FixedTimeStamp(), 0);
    zip_file_set_external_attributes(zip, index, 0, ZIP_OPSYS_UNIX, mode << 16);
  }
  if (zip_close(zip) != 0) fail(zip_strerror(zip));
  static_cast<void>(archive.release());  // Closing has freed it.
}

}  // namespace tarvex
