#include "framework/resource/binary_io.h"
#include "framework/resource/version_list.h"
#include "harness.h"
#include "platform/io/stream.h"

using namespace tarvex;
using namespace tarvex::framework;

namespace {

// As a local list is read: records to the end, each perhaps in a container.
void ReadRecords(BinaryReader& reader, int count) {
  VersionList::Resource record;
  for (int left = count; left > 0 && !reader.AtEnd(); --left) {
    record.LoadData(reader);
    static_cast<void>(record.ResLocalName());
    static_cast<void>(record.MD5());
  }
}

}  // namespace

// Each input is read as the catalogue "remote_res.dat" (its header, and whole), as the read-only list shipped with the
// application, and as the read-write list "local_res3.dat".
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::Run(data, size, [](ByteView input) {
    try {
      ViewStream header_stream(input);
      std::shared_ptr<UpdatableVersionList> header;
      UpdatableVersionList::GetSerializer().TryGetHeader(header_stream, header);
      ViewStream stream(input);
      const auto list = UpdatableVersionList::GetSerializer().Deserialize(stream);
      for (const VersionList::Resource& resource : list->GetResources()) static_cast<void>(resource.ResRemoteName());
    } catch (const Error&) {
    }
    try {
      BinaryReader shipped(input);
      ReadRecords(shipped, shipped.ReadInt32());
    } catch (const Error&) {
    }
    BinaryReader stored(input);
    ReadRecords(stored, INT_MAX);
  });
}
