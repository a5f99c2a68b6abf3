/*
 * Runs picture loaders against a test server and the resource layer, and checks sharing,
 * replacement, retries and release. The server's pictures differ in width, so the content size
 * tells which one a loader shows, and the tests keep running until that width appears. Request
 * counts and script events show how often an address was asked for and announced. A reference that
 * turns false shows that its texture was destroyed.
 */
#include "presentation/ui/url_loader.h"

#include "platform/graphics/resources/texture.h"
#include "platform/ui/package/ui_package.h"
#include "platform/ui/text/text_field.h"
#include "platform/ui/widgets/ui_loader.h"
#include "presentation/ui/ui_manager.h"
#include "presentation_fixture.h"
#include "script_host/session/routine_provider.h"

namespace tarvex::testing {
namespace {

using namespace presentation;
using ::testing::ElementsAre;

std::string Png(int width) { return std::string(AsText(New<Texture2D>(width, 8)->EncodeToPNG())); }

// The server's picture "/N" is N pixels wide.
class UrlPictures : public PresentationTest {
 protected:
  UrlPictures() {
    for (const int width : {1, 2, 3, 40}) server.Route("/" + std::to_string(width), Png(width));
    SceneObject::Create("Routines")->AddComponent<host::RoutineProvider>();
    UIManager::InitUIToolkit();
  }

  Ref<ui::UILoader> LoaderOf(const std::string& url) {
    const Ref<ui::UILoader> loader = ui::UIObjectFactory::NewLoader();
    loader->SetUrl(url);
    return loader;
  }
  static bool Shows(const Ref<ui::UILoader>& loader, float width) {
    return RunUntil([&] { return loader->ContentSize().x == width; });
  }

  serve::ContentServer server;
};

TEST_F(UrlPictures, LoadersShareOneRequestAndTheLastFreesTheTexture) {
  const auto first = LoaderOf(server.Url("/1")), second = LoaderOf(server.Url("/1"));
  ASSERT_TRUE(Shows(first, 1));
  // The single target shows that both loaders used one request, which carries a query after the
  // path. The success event is still sent once for each loader, hence two.
  EXPECT_THAT(server.Targets(), ElementsAre(::testing::MatchesRegex("/1\\?[-0-9%A]+")));
  EXPECT_EQ(Events(), std::vector(2, "GLOADER_EX_LOAD_SUCCESS " + server.Url("/1")));
  EXPECT_EQ(UrlLoader::GetSizeInfo(server.Url("/1")), Vector2(1, 8));

  const Ref<Texture> texture = second->GetTexture()->NativeTexture();
  // The second loader still holds the texture, so it must survive this; clearing that loader's
  // address gives up the last hold.
  first->Dispose();
  EXPECT_TRUE(texture);
  second->SetUrl("");
  EXPECT_FALSE(texture);
}

TEST_F(UrlPictures, TheOldPictureStaysUntilTheLastWantedOneArrives) {
  const auto loader = LoaderOf(server.Url("/1"));
  ASSERT_TRUE(Shows(loader, 1));
  const Ref<ui::UITexture> old = loader->GetTexture();
  // Back to the picture that is shown, which needs no second request.
  loader->SetUrl(server.Url("/2"));
  loader->SetUrl(server.Url("/1"));
  EXPECT_EQ(loader->GetTexture(), old);

  Events();
  loader->SetUrl(server.Url("/2"));
  // Replaces /2 before its picture has arrived, so only /3 may be shown and announced, and the old
  // picture stays until then.
  loader->SetUrl(server.Url("/3"));
  EXPECT_TRUE(old && loader->GetTexture() == old);
  ASSERT_TRUE(Shows(loader, 3));
  EXPECT_THAT(Events(), ElementsAre("GLOADER_EX_LOAD_SUCCESS " + server.Url("/3")));
  EXPECT_FALSE(old);
  EXPECT_EQ(server.Count("/1"), 1);

  const Ref<ui::UITexture> last = loader->GetTexture();
  loader->Dispose();
  EXPECT_FALSE(last);
}

TEST_F(UrlPictures, AFailingAddressIsTriedSixTimesAndAFreedOneOnce) {
  // Released while its request is still out, the loader becomes free for reuse, which the
  // ASSERT_EQ below confirms.
  const auto stale = UrlLoader::GetUrlLoader(server.Url("/stale"));
  stale->Retain();
  stale->Load();
  stale->Release();

  // The same object serves the next address while the stale request is still out.
  const auto reused = UrlLoader::GetUrlLoader(server.Url("/gone"));
  ASSERT_EQ(reused, stale);
  // The callback owns the only strong reference, so the token expires when the loader drops the
  // callback. That marks the end of the attempts without the callback ever being called.
  auto token = std::make_shared<int>();
  const std::weak_ptr<int> callback_alive = token;
  reused->Retain();
  reused->Load([token = std::move(token)](const Ref<ui::UITexture>&) { ADD_FAILURE(); });
  ASSERT_TRUE(RunUntil([&] { return callback_alive.expired(); }));
  // Another Load after giving up must not start new attempts. Waiting for /1 leaves time for a
  // stray request to reach the server before the counts are read.
  reused->Load();
  ASSERT_TRUE(Shows(LoaderOf(server.Url("/1")), 1));
  EXPECT_EQ(server.Count("/gone"), 6);
  EXPECT_EQ(server.Count("/stale"), 1);
}

TEST_F(UrlPictures, RichTextMakesRoomForALatePicture) {
  const auto field = New<ui::RichTextField>();
  field->SetFormat({.size = 10, .autoSize = ui::AutoSize::Both});
  field->SetText(fmt::format("中<img src='{}'>", server.Url("/40")));
  // The character and the picture still to come take 10 each; once the picture arrives the width
  // is 10 + 40 = 50, and the picture still starts at 10.
  EXPECT_EQ(field->Width(), 20);
  ASSERT_TRUE(Shows(field->Images().at(0), 40));
  EXPECT_EQ(field->Width(), 50);
  EXPECT_EQ(field->Images()[0]->X(), 10);
  EXPECT_THAT(Events(), ElementsAre("GLOADER_EX_LOAD_SUCCESS " + server.Url("/40"), "REFRESH_RICH_TEXT_FIELD"));
}

TEST_F(UrlPictures, AResourcePictureIsGivenBackNotDestroyed) {
  content.Add("Assets/Icons/Coin.png", Png(6));
  content.Start();
  const auto loader = LoaderOf("Assets/Icons/Coin.png");
  ASSERT_TRUE(Shows(loader, 6));
  const Ref<Texture> texture = loader->GetTexture()->NativeTexture();
  loader->Dispose();
  content.Settle();
  // The loader returns its use to the resource layer, and the texture stays alive, unlike one
  // fetched from the server.
  EXPECT_EQ(content.Uses("Assets/Icons/Coin.png"), 0);
  EXPECT_TRUE(texture);
}

}  // namespace
}  // namespace tarvex::testing
