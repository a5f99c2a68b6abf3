/*
 * Fetches pictures by web address or resource path and shares one cached loader per address among
 * its users. Load sends web addresses to a routine that retries, and other paths to a resource
 * group; on success both end in Arrive, which stores the texture, and Complete, which empties the
 * callback list. The last Release returns the object to a pool for another address, and
 * m_Generation lets work begun earlier notice the change.
 */
#include "presentation/ui/url_loader.h"

#include <algorithm>

#include "platform/core/clock.h"
#include "platform/core/frame_loop.h"
#include "platform/core/shared_state.h"
#include "platform/core/verbose_log.h"
#include "platform/graphics/resources/texture.h"
#include "platform/io/http.h"
#include "resource_runtime/loading/res_loader.h"
#include "script_host/session/routine_provider.h"

namespace tarvex::presentation {
namespace {

constexpr int kRetries = 5;

struct Sources {
  TextMap<Vector2> urlImageSizeMap;
  TextMap<std::shared_ptr<UrlLoader>> cache;
  std::vector<std::shared_ptr<UrlLoader>> pool;
  bool started = false;
};

Sources& TheSources() {
  static Sources sources;
  // The sizes of the pictures are kept for the process; the loaders go at every shut-down.
  detail::OncePerStart(sources.started, [] {
    FrameLoop::AtShutdown(FrameLoop::Stage::Services, [] {
      sources.cache.clear();
      sources.pool.clear();
    });
  });
  return sources;
}

// Empty for a failure, and for an answer that is no picture.
Ref<Texture2D> PictureOf(const HttpResponse& response) {
  const Ref<Texture2D> picture = New<Texture2D>();
  return response.Succeeded() && picture->LoadImage(response.body) ? picture : nullptr;
}

}  // namespace

std::shared_ptr<UrlLoader> UrlLoader::GetUrlLoader(const std::string& url) {
  Sources& sources = TheSources();
  std::shared_ptr<UrlLoader>& cached = sources.cache[url];
  if (cached) return cached;
  // The constructor is private, so std::make_shared cannot be used.
  if (sources.pool.empty()) sources.pool.emplace_back(new UrlLoader());
  cached = std::move(sources.pool.back());
  sources.pool.pop_back();
  cached->m_strUrl = url;
  // The caller still has to Retain. m_Generation is left alone, as resetting it could make an old
  // request's number match again.
  cached->m_reCount = 0;
  cached->m_ErrNum = 0;
  cached->m_inRequst = false;
  return cached;
}

Vector2 UrlLoader::GetSizeInfo(std::string_view url) {
  const auto found = TheSources().urlImageSizeMap.find(url);
  return found == TheSources().urlImageSizeMap.end() ? kUnknownSize : found->second;
}

void UrlLoader::SetSizeInfo(const std::string& url, float width, float height) {
  TheSources().urlImageSizeMap.try_emplace(url, width, height);
}

void UrlLoader::Release() {
  // Surplus releases do nothing, and with two users the first release stops here with 1 left.
  if (m_reCount <= 0 || --m_reCount > 0) return;
  ++m_Generation;
  // The texture goes before the group that owns a resource path's picture.
  DestroyImmediate(std::exchange(texture, {}));
  if (const auto group = std::exchange(loader, nullptr)) group->Recycle2Cache();
  // Not in the cache when a holder went on using the loader after its last release.
  if (auto entry = TheSources().cache.extract(std::exchange(m_strUrl, {}))) {
    TheSources().pool.push_back(std::move(entry.mapped()));
  }
}

void UrlLoader::Load(Completion call_back) {
  if (call_back && std::ranges::find(onLoadCompleteList, call_back) == onLoadCompleteList.end()) {
    onLoadCompleteList.push_back(std::move(call_back));
  }
  if (texture) return Complete();

  if (m_strUrl.starts_with("http://") || m_strUrl.starts_with("https://")) {
    if (!m_inRequst) host::RoutineProvider::Instance()->StartRoutine(LoadWebRequest(shared_from_this()));
  } else if (!loader) {
    // Recycling the group cancels the listener, so it never hears of an earlier address.
    const auto group = loader = runtime::ResLoader::Alloc();
    // A strong pointer would form a cycle, as the loader holds the group and the group holds this
    // listener.
    group->Add2Load(m_strUrl, [weak = weak_from_this()](bool success, const std::string&, const Ref<Object>& asset) {
      const auto self = weak.lock();
      if (self && success) self->Arrive(asset.As<Texture>(), ui::DestroyMode::LeaveToOwner);
    });
    group->Load();
  }
}

Routine UrlLoader::LoadWebRequest(std::shared_ptr<UrlLoader> self) {
  self->m_inRequst = true;
  // Kept apart from the object, which may serve another address after the await.
  const std::string url = self->m_strUrl;
  const int generation = self->m_Generation;
  while (true) {
    // The time keeps caches on the way from answering.
    const std::string address = url + "?" + UrlEncode(Clock::LocalNow().ToString());
    Verbose("LoadWebRequest Start:{}", address);
    const std::shared_ptr<WebRequest> request = WebRequest::Send(HttpRequest::Get(address));
    // Ends the request on every way out of this round, a retry included.
    const ScopeExit dispose([&request] { request->Abort(); });
    co_await request;
    if (self->m_Generation != generation) co_return;

    if (const Ref<Texture2D> picture = PictureOf(request->Response())) {
      Verbose("LoadWebRequest Ok");
      // Read before Arrive, whose callbacks may release the loader and destroy the picture.
      const Vector2 size(picture->Width(), picture->Height());
      self->Arrive(picture, ui::DestroyMode::Destroy);
      SetSizeInfo(url, size.x, size.y);
      co_return;
    }
    // Counts 0 to 4 go round again and the sixth failure stops. m_inRequst stays true, so Load
    // starts no further routine until the loader is handed out anew.
    if (self->m_ErrNum++ == kRetries) {
      Verbose("LoadWebRequest Err:{}", address);
      self->onLoadCompleteList.clear();
      co_return;
    }
  }
}

void UrlLoader::Arrive(const Ref<Texture>& native, ui::DestroyMode mode) {
  texture = New<ui::UITexture>(native, mode);
  Complete();
}

void UrlLoader::Complete() {
  const int generation = m_Generation;
  while (!onLoadCompleteList.empty()) {
    // Taken from the back, so the latest callback runs first, and removed before it runs, so it
    // may change the list itself.
    const Completion call_back = std::move(onLoadCompleteList.back());
    onLoadCompleteList.pop_back();
    RunLogged([&] { call_back(Ref(texture)); });
    // A callback gave up the last user; what waits now waits for another address.
    if (m_Generation != generation) return;
  }
}

}  // namespace tarvex::presentation
