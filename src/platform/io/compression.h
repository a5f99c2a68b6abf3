#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/stream.h"

// Any thread may call. Damaged or truncated input throws FormatError; equal input always gives equal output.
namespace tarvex {

// What went into a Deflate, or came out of an Inflate: a gzip trailer needs both.
struct PlainSummary {
  std::int64_t length = 0;
  std::uint32_t crc = 0;
};

// Raw deflate data without a header, at the default level, from the source's position on. Inflate leaves the source
// just after the deflate data. The work goes through `buffer`; when that is empty, through one of its own.
PlainSummary Deflate(Stream& source, Stream& destination, std::span<std::uint8_t> buffer = {});
PlainSummary Inflate(Stream& source, Stream& destination, std::span<std::uint8_t> buffer = {});

// Gzip writes no name and no time. Gunzip checks the trailer and reads every member.
Bytes Gzip(ByteView plain);
Bytes Gunzip(ByteView packed);
void Gunzip(Stream& source, Stream& destination, std::span<std::uint8_t> buffer = {});
bool HasGzipMagic(ByteView bytes);

// One block of the LZ4 block format. Lz4Expand throws unless the whole block gives exactly `plain.size()` bytes.
Bytes Lz4Compress(ByteView plain);
void Lz4Expand(ByteView block, std::span<std::uint8_t> plain);

struct ZipEntry {
  bool IsDirectory() const { return name.ends_with('/'); }

  // As stored, so not to be trusted as a path: see IsContainedPath.
  std::string name;
  std::int64_t length = 0;
  std::size_t index = 0;
};

// A zip archive to read; one thread at a time. A missing file throws IoError. An empty file is an empty archive.
class ZipReader {
 public:
  explicit ZipReader(const std::filesystem::path& path);
  explicit ZipReader(Bytes archive);
  ZipReader(ZipReader&&) noexcept;
  ~ZipReader();

  const std::vector<ZipEntry>& Entries() const;
  // Null when there is no such entry.
  const ZipEntry* Find(std::string_view name) const;
  // Both check the entry's CRC.
  Bytes Read(const ZipEntry& entry);
  void Extract(const ZipEntry& entry, Stream& destination);

 private:
  struct State;
  std::unique_ptr<State> m_State;
};

// Builds a zip archive, with the entries in the order of adding and a fixed time stamp.
class ZipWriter {
 public:
  void Add(std::string name, Bytes content);
  // The file is read by Save.
  void AddFile(std::string name, std::filesystem::path file);
  // Replaces the file in one step, also when there are no entries. Throws IoError.
  void Save(const std::filesystem::path& path) const;

 private:
  struct Item {
    std::string name;
    Bytes content;
    std::filesystem::path file;
  };
  std::vector<Item> m_Items;
};

}  // namespace tarvex
