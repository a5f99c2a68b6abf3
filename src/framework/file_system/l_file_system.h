#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/framework_multi_dictionary.h"
#include "framework/core/ring_queue.h"
#include "framework/file_system/file_system_stream.h"
#include "platform/core/text.h"

namespace tarvex::framework {

// Where a file lies in its container. The default record stands for "no such file".
struct FileInfo {
  FileInfo() = default;
  FileInfo(std::string name, std::int64_t offset, int length);

  bool IsValid() const { return !Name.empty() && Offset >= 0 && Length >= 0; }

  std::string Name;
  std::int64_t Offset = 0;
  int Length = 0;
};

// A container: many small files in one, each a run of 4096-byte clusters; docs/content.md gives the layout. Every
// change is written through at once, and new content is in place before the old is given up. Names are compared
// exactly. Bad arguments and wrong access throw FrameworkException; a full container answers false. Main thread only.
class LFileSystem {
 public:
  static constexpr int ClusterSize = 4096;

  // Null when the stream cannot be written, or does not hold a sound container.
  static std::shared_ptr<LFileSystem> Create(std::string full_path, FileSystemAccess access,
                                             std::unique_ptr<FileSystemStream> stream, int max_file_count,
                                             int max_block_count);
  static std::shared_ptr<LFileSystem> Load(std::string full_path, FileSystemAccess access,
                                           std::unique_ptr<FileSystemStream> stream);

  LFileSystem(std::string full_path, FileSystemAccess access, std::unique_ptr<FileSystemStream> stream);

  const std::string& FullPath() const { return m_FullPath; }
  FileSystemAccess Access() const { return m_Access; }
  int FileCount() const { return static_cast<int>(m_FileDatas.size()); }
  int MaxFileCount() const { return m_Header.maxFileCount; }
  // Closes the stream. The container is then empty and cannot be written.
  void Shutdown();
  bool IsShutDown() const { return m_Stream == nullptr; }

  bool HasFile(std::string_view name) const;
  FileInfo GetFileInfo(std::string_view name) const;
  std::vector<FileInfo> GetAllFileInfos() const;
  void GetAllFileInfos(std::vector<FileInfo>& results) const { results = GetAllFileInfos(); }

  // An absent file gives none, or a count of 0. A segment is cut to what the file holds.
  using Buffer = std::span<std::uint8_t>;
  std::optional<Bytes> ReadFile(std::string_view name);
  int ReadFile(std::string_view name, Buffer buffer, int start_index = 0);
  int ReadFile(std::string_view name, Buffer buffer, int start_index, int length);
  int ReadFile(std::string_view name, Stream& stream);
  std::optional<Bytes> ReadFileSegment(std::string_view name, int length);
  std::optional<Bytes> ReadFileSegment(std::string_view name, int offset, int length);
  int ReadFileSegment(std::string_view name, Buffer buffer);
  int ReadFileSegment(std::string_view name, Buffer buffer, int length);
  int ReadFileSegment(std::string_view name, Buffer buffer, int start_index, int length);
  int ReadFileSegment(std::string_view name, int offset, Buffer buffer);
  int ReadFileSegment(std::string_view name, int offset, Buffer buffer, int length);
  int ReadFileSegment(std::string_view name, int offset, Buffer buffer, int start_index, int length);
  int ReadFileSegment(std::string_view name, Stream& stream, int length);
  int ReadFileSegment(std::string_view name, int offset, Stream& stream, int length);

  // Stores or replaces a file: from bytes, from a stream's position on, or from a file on disk.
  bool WriteFile(std::string_view name, ByteView buffer, int start_index = 0);
  bool WriteFile(std::string_view name, ByteView buffer, int start_index, int length);
  bool WriteFile(std::string_view name, Stream& stream);
  bool WriteFile(std::string_view name, const std::string& file_path);
  bool SaveAsFile(std::string_view name, const std::string& file_path);
  bool RenameFile(std::string_view old_name, std::string_view new_name);
  bool DeleteFile(std::string_view name);

 private:
  // The three stored records.
  struct Header {
    std::array<std::uint8_t, 4> magicAndVersion{};
    std::array<std::uint8_t, 4> mask{};
    std::int32_t maxFileCount = 0;
    std::int32_t maxBlockCount = 0;
    std::int32_t blockCount = 0;
  };
  struct Block {
    std::int64_t Offset() const { return std::int64_t{clusterIndex} * ClusterSize; }

    std::int32_t stringIndex = -1;  // Below 0 for a free block.
    std::int32_t clusterIndex = 0;
    std::int32_t length = 0;  // Of the file, or a free block's capacity.
  };
  struct NameSlot {
    std::uint8_t length = 0;
    std::array<std::uint8_t, 255> bytes{};
  };
  struct Segment {
    std::int64_t offset;
    int length;
  };
  enum class WriteResult { Written, FileCountFull, NoBlock };

  std::int64_t BlockOffset(std::int64_t block_index) const;
  std::int64_t NameOffset(std::int64_t string_index) const;
  std::int64_t FileDataOffset() const;
  bool ReadTables();
  bool ReadName(int block_index);
  bool AreBlocksApart(std::int64_t stream_length) const;
  void ReclaimUnownedClusters(std::int64_t stream_length);

  void CheckReadable(std::string_view name) const;
  void CheckWritable() const;
  std::optional<Segment> FindSegment(std::string_view name, int offset, int length) const;
  void ReadSegment(const Segment& segment, Buffer buffer);

  template <class WriteData>
  WriteResult Store(std::string_view name, std::int64_t length, const WriteData& write_data);
  int AllocBlock(std::int64_t length);
  int AppendBlock(int capacity);
  int TakeEmptyBlock();
  void FreeBlock(int block_index);
  void SetBlock(int block_index, const Block& block);
  void SetFreeBlock(int block_index, int cluster_index, int capacity);
  int AllocString(std::string_view name);
  void WriteName(int string_index, std::string_view name);
  void WriteRecord(std::int64_t offset, const auto& record);

  std::string m_FullPath;
  FileSystemAccess m_Access;
  std::unique_ptr<FileSystemStream> m_Stream;
  Header m_Header;
  TextMap<int> m_FileDatas;
  std::vector<Block> m_Blocks;
  // By capacity; records that own no clusters are under 0.
  FrameworkMultiDictionary<int, int> m_FreeBlockIndexes;
  std::map<int, NameSlot> m_Names;
  RingQueue<std::pair<int, NameSlot>> m_FreeNames;
};

}  // namespace tarvex::framework
