/*
 * Gets external pictures through counted UrlLoader objects. LoadExternal retains the new source
 * before it lets go of the old one, so that a count shared by both does not reach zero in between;
 * Load comes last, after LetGo may have removed the same handler.
 */
#include "presentation/ui/g_loader_extensions.h"

#include "platform/core/verbose_log.h"
#include "platform/ui/text/text_field.h"
#include "script_host/util.h"

namespace tarvex::presentation {

void GLoaderExtensions::LoadExternal() {
  const std::shared_ptr<UrlLoader> wanted = UrlLoader::GetUrlLoader(Url());
  wanted->Retain();
  std::shared_ptr<UrlLoader> previous = std::exchange(mUrlLoader, wanted);
  // If the address changes again before an arrival, the previous source was not shown yet and is
  // let go, while oldUrlLoader keeps the shown one.
  if (std::exchange(m_Arrived, false)) {
    oldUrlLoader = std::move(previous);
  } else {
    LetGo(std::move(previous));
  }
  wanted->Load(ArrivalHandler());
}

void GLoaderExtensions::OnArrived(const Ref<ui::UITexture>& texture) {
  // The scripts may change or dispose of this loader when they hear of the arrival.
  const std::string url = Url();
  const Vector2 size = texture->Region().Size();
  const Ref<ui::RichTextField> field = InlineField();

  m_Arrived = true;
  ClearContentForExternalLoad();
  OnExternalLoadSuccess(texture);
  host::Util::CallLuaEvent("GLOADER_EX_LOAD_SUCCESS", url);

  if (!field || UrlLoader::GetSizeInfo(url) != UrlLoader::kUnknownSize) return;
  UrlLoader::SetSizeInfo(url, size.x, size.y);
  const float width = field->Width();
  // A width of 200 goes to 199 and back, so the field sees a change though it ends as before.
  field->SetWidth(width - 1);
  field->SetWidth(width);
  host::Util::CallLuaEvent("REFRESH_RICH_TEXT_FIELD");
}

void GLoaderExtensions::FreeExterNalExtension(const Ref<ui::UITexture>&) {
  LetGo(std::exchange(oldUrlLoader, nullptr));
}

void GLoaderExtensions::FreeExternal(const Ref<ui::UITexture>&) {
  if (kIsOpenLog && InlineField()) Verbose("=================================FreeExternal:{}", ++count);
  m_Arrived = false;
  LetGo(std::exchange(mUrlLoader, nullptr));
  LetGo(std::exchange(oldUrlLoader, nullptr));
}

void GLoaderExtensions::LetGo(std::shared_ptr<UrlLoader> source) {
  if (!source) return;
  source->RemoveComplete(ArrivalHandler());
  source->Release();
}

}  // namespace tarvex::presentation
