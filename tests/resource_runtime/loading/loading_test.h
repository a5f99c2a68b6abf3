#pragma once

#include <deque>

#include "framework/loading/asset_object.h"
#include "platform/assets/asset_bundle.h"
#include "resource_runtime/fixture/resource_fixture.h"

namespace tarvex::testing {

using framework::LoadResourceStatus;
using Delivery = ResourceFixture::Delivery;

// An asset that refers to another.
struct Link final : Object {
  // The file of a link to `path`; of one to nothing for an empty path.
  static std::string To(const std::string& path);

  Ref<Object> next;
};

// What one request was told.
struct Answer {
  // It was told once, and this.
  bool Is(LoadResourceStatus expected) const { return count == 1 && status == expected; }
  bool Succeeded() const { return Is(LoadResourceStatus::Success); }

  int count = 0;
  std::string name;
  LoadResourceStatus status{};
  Ref<Object> asset;
};

class LoadingTest : public ::testing::Test, public ResourceFixture {
 protected:
  LoadingTest();

  // The answers stay in place for the whole test.
  Answer& Load(const std::string& name, bool rapidly = false);
  Answer& LoadNow(const std::string& name, bool rapidly = false);
  Answer& LoadScene(const std::string& name);
  framework::VersionList::Resource& RecordOf(const std::string& name) {
    return *Manager().GetAssetInfo(name)->Resource;
  }
  std::string FileOf(const std::string& name) { return Manager().GetResourcePath(name).value(); }

  LogCapture log;

 private:
  framework::LoadAssetCallback NewAnswer();

  std::deque<Answer> m_Answers;
};

}  // namespace tarvex::testing
