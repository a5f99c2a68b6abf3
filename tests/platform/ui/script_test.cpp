/*
 * Drives the UI from a Lua script the way a game would: the script fills a list, a simulated click
 * reaches its handler, and a tween started there reports back. The extension, item and renderer
 * are set before ItemCount creates the rows.
 */
#include "support/script.h"

#include "platform/register_types.h"
#include "ui_fixture.h"

namespace tarvex::testing {
namespace {

using ::testing::HasSubstr;

TEST(UIScripts, BuildAScreenHearItsClicksAndTweenIt) {
  Show(
      R"("Main": {}, "Row": {"$type": "UIButton", "Size": [100, 40], "Children": [{"$type": "TextField", "Name": "title"}]})");
  const Script script(&RegisterPlatformTypes);
  // list, kept and done are globals on purpose, since later chunks read them.
  script.Run(R"lua(
    local E = Native.Engine
    E.UIObjectFactory.SetExtension("ui://Test/Row", function(row) row.Data = "extended" end)
    list = E.UIRoot.Instance:AddChild(E.UIList())
    list.Size = {x = 100, y = 100}
    list.DefaultItem = "ui://Test/Row"
    list.ItemRenderer = function(index, row) row.Title = "row " .. index end
    list.ItemCount = 5
    list.OnClickItem:Add(function(context)
      kept = context
      local row = list:GetChildAt(context.Data)
      E.Tween.Sequence()
        :Append(E.Tween.To(function() return row.Alpha end, function(a) row.Alpha = a end, 0.25, 0.1))
        :OnComplete(function() done = row.Title .. " " .. row.Data .. " " .. row.Alpha end)
    end))lua");
  // Rows are 40 high and indices start at 0, so y = 60 hits row 1.
  Click(50, 60);
  StepSeconds(0.2);
  EXPECT_EQ(script.Eval<std::string>("done"), "row 1 extended 0.25");
  // The context is kept beyond its event and must still name its sender.
  EXPECT_TRUE(script.Eval<bool>("kept.Sender == list"));
  script.Run("list:Dispose()");
  EXPECT_THAT(script.ErrorOf("list.X = 1"), HasSubstr("destroyed"));
}

}  // namespace
}  // namespace tarvex::testing
