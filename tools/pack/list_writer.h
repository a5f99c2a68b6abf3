#pragma once

#include <span>
#include <string_view>

#include "framework/resource/version_list.h"

// The two version lists that only the content build writes.
namespace tarvex::pack {

// "remote_res.dat", uncompressed, announcing `res_ver`.
Bytes WriteUpdatableList(const framework::UpdatableVersionList& list, std::string_view res_ver);
// The "local_res3.dat" of the read-only area.
Bytes WriteReadOnlyList(std::span<const framework::VersionList::Resource* const> shipped);

}  // namespace tarvex::pack
