#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/routine.h"
#include "platform/ui/widgets/ui_image.h"

namespace tarvex::runtime {
class ResLoader;
}

namespace tarvex::presentation {

// The one source of the picture at a web address or resource path, shared by all who show it. Pair each Retain with a
// Release, and remove your callback first: the last release frees the picture and hands the object to another address.
// Main thread only.
class UrlLoader : public std::enable_shared_from_this<UrlLoader> {
 public:
  using Completion = Callback<void(const Ref<ui::UITexture>&)>;

  // What GetSizeInfo answers for an address whose size is not known.
  static inline const Vector2 kUnknownSize{5, 10};

  static std::shared_ptr<UrlLoader> GetUrlLoader(const std::string& url);
  static Vector2 GetSizeInfo(std::string_view url);
  // The first size of an address stays.
  static void SetSizeInfo(const std::string& url, float width, float height);

  void Retain() { ++m_reCount; }
  void Release();
  // Starts or joins the load; `call_back` runs once, perhaps inside the call. It never runs for a failure, and an
  // address that failed is not tried again until its last user has released it.
  void Load(Completion call_back = {});
  void RemoveComplete(const Completion& call_back) { std::erase(onLoadCompleteList, call_back); }

 private:
  UrlLoader() = default;
  static Routine LoadWebRequest(std::shared_ptr<UrlLoader> self);
  void Arrive(const Ref<Texture>& native, ui::DestroyMode mode);
  void Complete();

  int m_reCount = 0;
  std::string m_strUrl;
  Ref<ui::UITexture> texture;
  std::shared_ptr<runtime::ResLoader> loader;
  int m_ErrNum = 0;
  bool m_inRequst = false;
  std::vector<Completion> onLoadCompleteList;
  // Rises at each freeing, so that work begun for an earlier address can tell.
  int m_Generation = 0;
};

}  // namespace tarvex::presentation
