/*
 * Keeps many named files inside one stream: a header, a table of block records, a table of masked
 * names, then the data in whole clusters. Create lays out an empty container and Load rebuilds the
 * maps from the tables; from then on the maps answer lookups, and changes go to the stream as they
 * happen. A write takes a block, fills it and only then attaches it to a name, so an interrupted
 * change leaves clutter that Load can sort out. In a free block `length` is the capacity, in a
 * used one the file's byte count.
 */
#include "framework/file_system/l_file_system.h"

#include <algorithm>
#include <limits>

#include "framework/core/framework_log.h"
#include "framework/utility/byte_range.h"
#include "framework/utility/converter.h"
#include "framework/utility/utility.h"
#include "framework/utility/verifier.h"

namespace tarvex::framework {
namespace {

constexpr std::array<std::uint8_t, 4> kMagicAndVersion{'G', 'F', 'F', 0};
constexpr int kWholeFile = std::numeric_limits<int>::max();
constexpr std::size_t kMaxNameLength = 255;
// The largest capacity that a block record can hold.
constexpr int kMaxCapacity = kWholeFile / LFileSystem::ClusterSize * LFileSystem::ClusterSize;

std::int64_t RoundUpToClusters(std::int64_t length) {
  return (length + LFileSystem::ClusterSize - 1) / LFileSystem::ClusterSize * LFileSystem::ClusterSize;
}

int SizeOf(ByteView bytes) { return ToInteger(static_cast<double>(bytes.size())); }

// What is left of a buffer after `start_index`; an index outside it gives a length that CheckedRange refuses.
int RestOf(ByteView buffer, int start_index) { return start_index < 0 ? -1 : SizeOf(buffer) - start_index; }

template <class Byte>
std::span<Byte> CheckedRange(std::span<Byte> buffer, int start_index, int length) {
  const auto range = ByteRange(buffer, start_index, length);
  Ensure(range.has_value(), "Start index or length is invalid.");
  return *range;
}

// Characters and bytes are counted apart because a slot stores the encoded name behind a one-byte
// length: 200 letters that take two bytes each pass the first check but fail the second with 400.
void CheckNameLength(std::string_view name, std::string_view too_many_characters) {
  if (Utf16Length(name) > kMaxNameLength) throw FrameworkException(Format(too_many_characters, name));
  if (name.size() > kMaxNameLength) throw FrameworkException(Format("String '{0}' is too long.", name));
}

}  // namespace

FileInfo::FileInfo(std::string name, std::int64_t offset, int length)
    : Name(std::move(name)), Offset(offset), Length(length) {
  Ensure(!Name.empty(), "Name is invalid.");
  Ensure(offset >= 0, "Offset is invalid.");
  Ensure(length >= 0, "Length is invalid.");
}

LFileSystem::LFileSystem(std::string full_path, FileSystemAccess access, std::unique_ptr<FileSystemStream> stream)
    : m_FullPath(std::move(full_path)), m_Access(access), m_Stream(std::move(stream)) {
  // The offsets on disk are built from these sizes, so a change would make existing containers
  // unreadable.
  static_assert(sizeof(Header) == 20 && sizeof(Block) == 12 && sizeof(NameSlot) == 256);
  Ensure(!m_FullPath.empty(), "Full path is invalid.");
  Ensure(access != FileSystemAccess::Unspecified, "Access is invalid.");
  Ensure(m_Stream != nullptr, "Stream is invalid.");
}

void LFileSystem::WriteRecord(std::int64_t offset, const auto& record) {
  std::array<std::uint8_t, sizeof record> image;
  Utility::Marshal::StructureToBytes(record, image);
  m_Stream->SetPosition(offset);
  m_Stream->Write(image);
}

std::int64_t LFileSystem::BlockOffset(std::int64_t block_index) const {
  return std::int64_t{sizeof(Header)} + std::int64_t{sizeof(Block)} * block_index;
}

std::int64_t LFileSystem::NameOffset(std::int64_t string_index) const {
  // Names start behind room for `maxBlockCount` records, not behind those in use, so that new
  // blocks never move them. With 16 blocks and 4 files, records start at 20, names at 212, and the
  // tables end at 1236, which FileDataOffset rounds up to a cluster.
  return BlockOffset(m_Header.maxBlockCount) + std::int64_t{sizeof(NameSlot)} * string_index;
}

std::int64_t LFileSystem::FileDataOffset() const { return RoundUpToClusters(NameOffset(m_Header.maxFileCount)); }

std::shared_ptr<LFileSystem> LFileSystem::Create(std::string full_path, FileSystemAccess access,
                                                 std::unique_ptr<FileSystemStream> stream, int max_file_count,
                                                 int max_block_count) {
  Ensure(max_file_count > 0, "Max file count is invalid.");
  Ensure(max_block_count > 0, "Max block count is invalid.");
  Ensure(max_file_count <= max_block_count, "Max file count can not larger than max block count.");
  auto created = std::make_shared<LFileSystem>(std::move(full_path), access, std::move(stream));
  created->m_Header = {kMagicAndVersion, {}, max_file_count, max_block_count, 0};
  // The mask has to be set before the header is written, since names are masked with it and Load
  // gets it from there.
  Utility::Random::GetRandomBytes(created->m_Header.mask);
  try {
    created->WriteRecord(0, created->m_Header);
    // Growing the stream to the end of the tables makes the first AppendBlock start in the data
    // area.
    created->m_Stream->SetLength(created->FileDataOffset());
    return created;
  } catch (const Error&) {
    created->Shutdown();
    return nullptr;
  }
}

std::shared_ptr<LFileSystem> LFileSystem::Load(std::string full_path, FileSystemAccess access,
                                               std::unique_ptr<FileSystemStream> stream) {
  auto loaded = std::make_shared<LFileSystem>(std::move(full_path), access, std::move(stream));
  if (loaded->ReadTables()) return loaded;
  loaded->Shutdown();
  return nullptr;
}

bool LFileSystem::ReadTables() {
  // Asked for before the first read, because a package stream may count only the bytes that are
  // left.
  const std::int64_t stream_length = m_Stream->Length();
  Bytes image(sizeof(Header));
  if (m_Stream->ReadAt(0, image) != image.size()) return false;
  m_Header = Utility::Marshal::BytesToStructure<Header>(image);
  if (m_Header.magicAndVersion != kMagicAndVersion || m_Header.maxFileCount <= 0 ||
      m_Header.maxBlockCount < m_Header.maxFileCount || m_Header.blockCount < 0 ||
      m_Header.blockCount > m_Header.maxBlockCount || FileDataOffset() > stream_length) {
    return false;
  }

  image.resize(sizeof(Block) * static_cast<std::size_t>(m_Header.blockCount));
  if (m_Stream->ReadAt(BlockOffset(0), image) != image.size()) return false;
  for (std::size_t at = 0; at < image.size(); at += sizeof(Block)) {
    m_Blocks.push_back(Utility::Marshal::BytesToStructure<Block>(ByteView(image).subspan(at)));
  }
  // Runs before ReadName, which may free blocks and write their records, and so needs checked
  // offsets.
  if (!AreBlocksApart(stream_length)) return false;

  for (int index = 0; index < m_Header.blockCount; ++index) {
    if (m_Blocks[index].stringIndex < 0) {
      m_FreeBlockIndexes.Add(m_Blocks[index].length, index);
    } else if (!ReadName(index)) {
      return false;
    }
  }
  // Comes last, when every free block is in the free map from which merging takes its neighbours.
  if (m_Access != FileSystemAccess::Read) ReclaimUnownedClusters(stream_length);
  return true;
}

// A process that died between the two record writes of a split or a merge, or while the container grew, leaves
// clusters that no block owns. They become free blocks again, merged with their free neighbours.
void LFileSystem::ReclaimUnownedClusters(std::int64_t stream_length) {
  std::vector<std::pair<std::int64_t, std::int64_t>> owned;
  for (const Block& block : m_Blocks) {
    if (block.length > 0) owned.emplace_back(block.Offset(), block.Offset() + RoundUpToClusters(block.length));
  }
  // A closing entry at the last whole cluster, so that the loop also finds the gap behind the last
  // block. With data from cluster 2, blocks on 2-3 and 6, and a stream of 9 clusters, the gaps are
  // 4-5 and 7-8.
  owned.emplace_back(stream_length / ClusterSize * ClusterSize, std::numeric_limits<std::int64_t>::max());
  std::ranges::sort(owned);
  std::int64_t unowned = FileDataOffset();
  for (const auto& [begin, end] : owned) {
    while (unowned < begin) {
      const int index = TakeEmptyBlock();
      if (index < 0) return;
      const auto capacity = static_cast<int>(std::min<std::int64_t>(begin - unowned, kMaxCapacity));
      m_Blocks[index] = {-1, static_cast<int>(unowned / ClusterSize), capacity};
      FreeBlock(index);
      unowned += capacity;
    }
    unowned = std::max(unowned, end);
  }
}

// Whether every block lies in the data area, and no two share a cluster.
bool LFileSystem::AreBlocksApart(std::int64_t stream_length) const {
  // Sorted as a copy, because a block's place in m_Blocks is also its place on disk.
  std::vector<Block> blocks = m_Blocks;
  std::ranges::sort(blocks, {}, &Block::clusterIndex);
  std::int64_t end = FileDataOffset();
  for (const Block& block : blocks) {
    if (block.length == 0) continue;
    // `end` is the first cluster behind the previous block, so a smaller offset means an overlap.
    // A free block must consist of whole clusters, as its length is its capacity.
    if (block.length < 0 || block.length > kMaxCapacity || (block.stringIndex < 0 && block.length % ClusterSize != 0) ||
        block.Offset() < end || block.Offset() + block.length > stream_length) {
      return false;
    }
    end = block.Offset() + RoundUpToClusters(block.length);
  }
  return true;
}

bool LFileSystem::ReadName(int block_index) {
  Block& block = m_Blocks[block_index];
  std::array<std::uint8_t, sizeof(NameSlot)> image;
  if (block.stringIndex >= m_Header.maxFileCount ||
      m_Stream->ReadAt(NameOffset(block.stringIndex), image) != image.size()) {
    return false;
  }
  const auto slot = Utility::Marshal::BytesToStructure<NameSlot>(image);

  // A process that died in the middle of a change leaves one block too many: that of a file whose name is already
  // erased, or a second, equally whole, copy of a file that was being replaced.
  if (slot.length == 0 || !m_Names.emplace(block.stringIndex, slot).second) {
    // SetFreeBlock rather than FreeBlock: later free blocks are not in the free map yet, and
    // merging one here would enter it twice. Blocks are read in index order, so the copy with the
    // lower index is the one kept. Under Read access the extra block is just passed over.
    if (m_Access != FileSystemAccess::Read) {
      SetFreeBlock(block_index, block.clusterIndex, static_cast<int>(RoundUpToClusters(block.length)));
    }
    return true;
  }
  const Bytes name =
      Utility::Encryption::GetXorBytes(ByteView(slot.bytes).first(slot.length), 0, slot.length, m_Header.mask);
  // False when another slot holds the same name, which makes the load fail.
  return m_FileDatas.emplace(AsText(name), block_index).second;
}

void LFileSystem::Shutdown() {
  // The pointer is emptied first, so a second Shutdown finds nothing to close and CheckWritable
  // refuses later changes.
  if (const auto stream = std::move(m_Stream)) stream->Close();
  m_Header = {};
  m_FileDatas.clear();
  m_Blocks.clear();
  m_FreeBlockIndexes.Clear();
  m_Names.clear();
  m_FreeNames = {};
}

bool LFileSystem::HasFile(std::string_view name) const {
  Ensure(!name.empty(), "Name is invalid.");
  return m_FileDatas.contains(name);
}

FileInfo LFileSystem::GetFileInfo(std::string_view name) const {
  if (!HasFile(name)) return {};
  const Block& block = m_Blocks[m_FileDatas.find(name)->second];
  return {std::string(name), block.length > 0 ? block.Offset() : 0, block.length};
}

std::vector<FileInfo> LFileSystem::GetAllFileInfos() const {
  std::vector<FileInfo> infos;
  for (const auto& [name, block_index] : m_FileDatas) infos.push_back(GetFileInfo(name));
  return infos;
}

void LFileSystem::CheckReadable(std::string_view name) const {
  // Write access alone does not allow reading the content; HasFile and GetFileInfo work all the
  // same, from the maps.
  Ensure(m_Access == FileSystemAccess::Read || m_Access == FileSystemAccess::ReadWrite, "File system is not readable.");
  Ensure(!name.empty(), "Name is invalid.");
}

void LFileSystem::CheckWritable() const {
  Ensure(m_Stream && m_Access != FileSystemAccess::Read, "File system is not writable.");
}

std::optional<LFileSystem::Segment> LFileSystem::FindSegment(std::string_view name, int offset, int length) const {
  CheckReadable(name);
  Ensure(offset >= 0, "Index is invalid.");
  Ensure(length >= 0, "Length is invalid.");
  const auto found = m_FileDatas.find(name);
  if (found == m_FileDatas.end()) return std::nullopt;
  const Block& block = m_Blocks[found->second];
  // Clamped, not refused: of a 100-byte file, offset 90 and length 20 give 10 bytes, offset 150
  // gives none. Subtracting instead of adding keeps kWholeFile from overflowing.
  const int start = std::min(offset, block.length);
  return Segment{block.Offset() + start, std::min(block.length - start, length)};
}

void LFileSystem::ReadSegment(const Segment& segment, Buffer buffer) {
  const auto length = static_cast<std::size_t>(segment.length);
  // An empty segment never touches the stream. Fewer bytes than the tables promise is an error
  // here, while asking beyond the file's end was settled in FindSegment.
  if (length > 0 && m_Stream->ReadAt(segment.offset, buffer.first(length)) != length) {
    throw IoError(Format("File system '{0}' is cut short.", m_FullPath));
  }
}

std::optional<Bytes> LFileSystem::ReadFile(std::string_view name) { return ReadFileSegment(name, 0, kWholeFile); }

int LFileSystem::ReadFile(std::string_view name, Buffer buffer, int start_index) {
  return ReadFile(name, buffer, start_index, RestOf(buffer, start_index));
}

int LFileSystem::ReadFile(std::string_view name, Buffer buffer, int start_index, int length) {
  return ReadFileSegment(name, 0, buffer, start_index, length);
}

int LFileSystem::ReadFile(std::string_view name, Stream& stream) {
  return ReadFileSegment(name, 0, stream, kWholeFile);
}

std::optional<Bytes> LFileSystem::ReadFileSegment(std::string_view name, int length) {
  return ReadFileSegment(name, 0, length);
}

std::optional<Bytes> LFileSystem::ReadFileSegment(std::string_view name, int offset, int length) {
  const std::optional<Segment> segment = FindSegment(name, offset, length);
  if (!segment) return std::nullopt;
  Bytes bytes(static_cast<std::size_t>(segment->length));
  ReadSegment(*segment, bytes);
  return bytes;
}

int LFileSystem::ReadFileSegment(std::string_view name, Buffer buffer) { return ReadFileSegment(name, 0, buffer); }

int LFileSystem::ReadFileSegment(std::string_view name, Buffer buffer, int length) {
  return ReadFileSegment(name, 0, buffer, 0, length);
}

int LFileSystem::ReadFileSegment(std::string_view name, Buffer buffer, int start_index, int length) {
  return ReadFileSegment(name, 0, buffer, start_index, length);
}

int LFileSystem::ReadFileSegment(std::string_view name, int offset, Buffer buffer) {
  return ReadFileSegment(name, offset, buffer, 0, SizeOf(buffer));
}

int LFileSystem::ReadFileSegment(std::string_view name, int offset, Buffer buffer, int length) {
  return ReadFileSegment(name, offset, buffer, 0, length);
}

int LFileSystem::ReadFileSegment(std::string_view name, int offset, Buffer buffer, int start_index, int length) {
  CheckReadable(name);
  const Buffer target = CheckedRange(buffer, start_index, length);
  const std::optional<Segment> segment = FindSegment(name, offset, length);
  // 0 means a missing file as well as an empty one; HasFile tells them apart.
  if (!segment) return 0;
  ReadSegment(*segment, target);
  return segment->length;
}

int LFileSystem::ReadFileSegment(std::string_view name, Stream& stream, int length) {
  return ReadFileSegment(name, 0, stream, length);
}

int LFileSystem::ReadFileSegment(std::string_view name, int offset, Stream& stream, int length) {
  const std::optional<Segment> segment = FindSegment(name, offset, length);
  if (!segment || segment->length == 0) return 0;
  m_Stream->SetPosition(segment->offset);
  return m_Stream->Read(stream, segment->length);
}

bool LFileSystem::SaveAsFile(std::string_view name, const std::string& file_path) {
  CheckReadable(name);
  Ensure(!file_path.empty(), "File path is invalid");
  const FileInfo info = GetFileInfo(name);
  if (!info.IsValid()) return false;
  try {
    // Qualified, because the member of the same name would delete from the container.
    tarvex::DeleteFile(file_path);
    CreateParentDirectories(file_path);
    File file(file_path, FileMode::Create);
    return ReadFile(name, file) == info.Length;
  } catch (const Error&) {
    return false;
  }
}

bool LFileSystem::WriteFile(std::string_view name, ByteView buffer, int start_index) {
  return WriteFile(name, buffer, start_index, RestOf(buffer, start_index));
}

bool LFileSystem::WriteFile(std::string_view name, ByteView buffer, int start_index, int length) {
  const ByteView content = CheckedRange(buffer, start_index, length);
  return Store(name, length, [&] { m_Stream->Write(content); }) == WriteResult::Written;
}

bool LFileSystem::WriteFile(std::string_view name, Stream& stream) {
  const std::int64_t length = stream.Remaining();
  const WriteResult result = Store(name, length, [&] {
    // The cast loses nothing: Store calls this only after AllocBlock accepted the length, which is
    // at most kMaxCapacity then. Ending early must throw, since Store takes a normal return for
    // complete data.
    if (m_Stream->Write(stream, static_cast<int>(length)) != length) throw IoError("The stream ended early.");
  });
  if (result == WriteResult::FileCountFull) Log::Error("File count is full, can not write file '{0}'.", name);
  if (result == WriteResult::NoBlock) Log::Error("Can not alloc block for file '{0}'.", name);
  return result == WriteResult::Written;
}

bool LFileSystem::WriteFile(std::string_view name, const std::string& file_path) {
  Ensure(!file_path.empty(), "File path is invalid");
  if (!FileExists(file_path)) {
    Log::Error("File '{0}' is not exist.", file_path);
    return false;
  }
  File file(file_path, FileMode::Read);
  return WriteFile(name, file);
}

template <class WriteData>
LFileSystem::WriteResult LFileSystem::Store(std::string_view name, std::int64_t length, const WriteData& write_data) {
  CheckWritable();
  Ensure(!name.empty(), "Name is invalid.");
  CheckNameLength(name, "Name '{0}' is too long.");
  const auto old = m_FileDatas.find(name);
  const bool is_new = old == m_FileDatas.end();
  if (is_new && FileCount() >= MaxFileCount()) return WriteResult::FileCountFull;
  // The old block is still in use here, so a replacement needs room for both copies.
  const int index = AllocBlock(length);
  if (index < 0) return WriteResult::NoBlock;

  Block block = m_Blocks[index];
  try {
    m_Stream->SetPosition(block.Offset());
    write_data();
  } catch (...) {
    // The record on disk still says free, so returning the index to the map undoes the allocation.
    m_FreeBlockIndexes.Add(block.length, index);
    throw;
  }
  // The name is written before the record that points at it. A name without a block is ignored by
  // Load, and its slot can be used again. A replacement shares the slot, so for a moment two
  // records carry it, which ReadName resolves.
  block.stringIndex = is_new ? AllocString(name) : m_Blocks[old->second].stringIndex;
  block.length = static_cast<int>(length);
  SetBlock(index, block);
  if (is_new) {
    m_FileDatas.emplace(name, index);
  } else {
    FreeBlock(std::exchange(old->second, index));
  }
  m_Stream->Flush();
  return WriteResult::Written;
}

bool LFileSystem::RenameFile(std::string_view old_name, std::string_view new_name) {
  CheckWritable();
  Ensure(!old_name.empty(), "Old name is invalid.");
  Ensure(!new_name.empty(), "New name is invalid.");
  CheckNameLength(new_name, "New name '{0}' is too long.");
  if (old_name == new_name) return true;
  const auto old = m_FileDatas.find(old_name);
  if (old == m_FileDatas.end() || m_FileDatas.contains(new_name)) return false;

  const int index = old->second;
  WriteName(m_Blocks[index].stringIndex, new_name);
  m_FileDatas.erase(old);
  m_FileDatas.emplace(new_name, index);
  m_Stream->Flush();
  return true;
}

bool LFileSystem::DeleteFile(std::string_view name) {
  CheckWritable();
  if (!HasFile(name)) return false;
  const auto found = m_FileDatas.find(name);
  const int index = found->second;
  // Fetched first, because FreeBlock overwrites it with -1.
  const int string_index = m_Blocks[index].stringIndex;
  // This write is what deletes the file: if the process stops right after it, ReadName sees the
  // empty slot and drops the block.
  WriteName(string_index, {});
  m_FileDatas.erase(found);
  m_FreeNames.Push({string_index, m_Names.extract(string_index).mapped()});
  FreeBlock(index);
  m_Stream->Flush();
  return true;
}

// Answers a free block of just the capacity needed, taken out of the free map, or -1.
int LFileSystem::AllocBlock(std::int64_t length) {
  if (length <= 0) return TakeEmptyBlock();
  if (length > kMaxCapacity) return -1;
  const int need = static_cast<int>(RoundUpToClusters(length));
  // Finds the smallest capacity that fits; only without one does the stream grow.
  const auto fit = m_FreeBlockIndexes.LowerBound(need);
  if (fit == m_FreeBlockIndexes.end()) return AppendBlock(need);

  const int capacity = fit->first;
  const int index = fit->second.First()->Value;
  // A split needs a second record, so this makes sure that TakeEmptyBlock below cannot run out.
  if (capacity > need && m_Header.blockCount >= m_Header.maxBlockCount) return -1;
  m_FreeBlockIndexes.Remove(capacity, index);
  if (capacity > need) {
    const int cluster = m_Blocks[index].clusterIndex;
    // A run of 5 clusters at 10 with 2 needed becomes 10-11 here and a free block of 3 at 12. The
    // shrinking is written first: a stop in between leaves unowned clusters, which can be
    // reclaimed, while the other order would leave an overlap, which AreBlocksApart refuses.
    SetBlock(index, {-1, cluster, need});
    SetFreeBlock(TakeEmptyBlock(), cluster + need / ClusterSize, capacity - need);
  }
  return index;
}

int LFileSystem::AppendBlock(int capacity) {
  const int index = TakeEmptyBlock();
  if (index < 0) return -1;
  const std::int64_t offset = RoundUpToClusters(m_Stream->Length());
  try {
    m_Stream->SetLength(offset + capacity);
  } catch (const Error&) {
    m_FreeBlockIndexes.Add(0, index);
    return -1;
  }
  // Recorded only once the stream is that long, since Load refuses a block that ends behind the
  // stream.
  SetBlock(index, {-1, static_cast<int>(offset / ClusterSize), capacity});
  return index;
}

int LFileSystem::TakeEmptyBlock() {
  // Blocks of capacity 0 are spare records, such as merges and deleted empty files leave. The
  // index handed out is no longer in the free map; the caller has to give it a use or put it back.
  if (const auto empty = m_FreeBlockIndexes[0]; empty.IsValid()) {
    const int index = empty.First()->Value;
    m_FreeBlockIndexes.Remove(0, index);
    m_Blocks[index] = {};
    return index;
  }
  if (m_Header.blockCount >= m_Header.maxBlockCount) return -1;

  // The record comes before the count: a zeroed one would read as an empty file under the first name.
  const int index = m_Header.blockCount;
  WriteRecord(BlockOffset(index), Block());
  m_Blocks.emplace_back();
  ++m_Header.blockCount;
  WriteRecord(0, m_Header);
  return index;
}

// The block must not be in the free map yet. Freeing clusters 5-6 between free runs 3-4 and 7
// gives one block at 3 with a capacity of 5 clusters.
void LFileSystem::FreeBlock(int block_index) {
  int cluster = m_Blocks[block_index].clusterIndex;
  int capacity = static_cast<int>(RoundUpToClusters(m_Blocks[block_index].length));
  const std::int64_t begin = m_Blocks[block_index].Offset();
  const std::int64_t end = begin + capacity;
  for (int index = 0; capacity > 0 && index < m_Header.blockCount; ++index) {
    const Block other = m_Blocks[index];
    const bool is_neighbour = other.Offset() + other.length == begin || other.Offset() == end;
    // Compared by subtraction, as the sum of two capacities could overflow an `int`.
    if (other.stringIndex >= 0 || other.length == 0 || !is_neighbour || other.length > kMaxCapacity - capacity)
      continue;
    m_FreeBlockIndexes.Remove(other.length, index);
    // The neighbour gives up its clusters before the merged block claims them, so the records do
    // not overlap on disk in between.
    SetFreeBlock(index, 0, 0);
    cluster = std::min(cluster, other.clusterIndex);
    capacity += other.length;
  }
  SetFreeBlock(block_index, cluster, capacity);
}

void LFileSystem::SetBlock(int block_index, const Block& block) {
  // Stream first: if the write throws, memory still holds the old block.
  WriteRecord(BlockOffset(block_index), block);
  m_Blocks[block_index] = block;
}

void LFileSystem::SetFreeBlock(int block_index, int cluster_index, int capacity) {
  SetBlock(block_index, {-1, cluster_index, capacity});
  m_FreeBlockIndexes.Add(capacity, block_index);
}

int LFileSystem::AllocString(std::string_view name) {
  int index = 0;
  NameSlot slot;
  // The search for a gap starts only once the stack is empty, so it cannot hand out an index that
  // waits there. With slots 0, 1 and 3 in use it finds 2.
  if (m_FreeNames.IsEmpty()) {
    for (auto used = m_Names.begin(); used != m_Names.end() && used->first == index; ++used) ++index;
    Ensure(index < m_Header.maxFileCount, "Alloc string internal error.");
    Utility::Random::GetRandomBytes(slot.bytes);
  } else {
    std::tie(index, slot) = m_FreeNames.Pop();
  }
  m_Names[index] = slot;
  WriteName(index, name);
  return index;
}

// An empty name writes length 0, the mark of an erased slot that ReadName looks for. Bytes behind
// the name stay as they were, and m_Names keeps the masked form. The name must have passed
// CheckNameLength, or its length would not fit the one byte.
void LFileSystem::WriteName(int string_index, std::string_view name) {
  NameSlot& slot = m_Names.at(string_index);
  slot.length = static_cast<std::uint8_t>(name.size());
  std::ranges::copy(name, slot.bytes.begin());
  Utility::Encryption::GetSelfXorBytes(slot.bytes, 0, slot.length, m_Header.mask);
  WriteRecord(NameOffset(string_index), slot);
}

}  // namespace tarvex::framework
