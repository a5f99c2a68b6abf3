#pragma once

#include <memory>

#include "platform/ui/widgets/ui_loader.h"
#include "presentation/ui/url_loader.h"

namespace tarvex::presentation {

// The game's UI loader, which gets external pictures from UrlLoader and tells the scripts of each arrival. It holds one
// user of the address that it wants and, until that arrives, one of the picture that it still shows.
class GLoaderExtensions : public ui::UILoader {
 protected:
  void LoadExternal() override;
  void FreeExternal(const Ref<ui::UITexture>& texture) override;
  void FreeExterNalExtension(const Ref<ui::UITexture>& texture) override;

 private:
  UrlLoader::Completion ArrivalHandler() { return Bind(this, &GLoaderExtensions::OnArrived); }
  void OnArrived(const Ref<ui::UITexture>& texture);
  void LetGo(std::shared_ptr<UrlLoader> source);

  std::shared_ptr<UrlLoader> mUrlLoader;
  std::shared_ptr<UrlLoader> oldUrlLoader;
  int count = 0;
  // The picture shown is that of mUrlLoader.
  bool m_Arrived = false;
};

}  // namespace tarvex::presentation
