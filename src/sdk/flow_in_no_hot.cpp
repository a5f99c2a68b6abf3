/*
 * Runs a login screen on top of the shared SDK manager. OnCreate installs two callbacks there,
 * reads the ids, builds the questionnaire link and shows the window. The start button leads to
 * startLogin, whose SDK login answers through loginCallBack, and that calls startLogin again to
 * open the web view. OnDestroy takes the callbacks back and disposes of the window.
 */
#include "sdk/flow_in_no_hot.h"

#include "platform/core/clock.h"
#include "platform/graphics/screen.h"
#include "platform/ui/package/ui_package.h"
#include "platform/ui/stage.h"
#include "sdk/sdk_settings.h"

namespace tarvex::sdk {
namespace {

constexpr int kViewWidth = 1980;
constexpr int kQuestionnaireApp = 67;
constexpr int kQuestionnaire = 954;

}  // namespace

void FlowInNoHot::OnCreate() {
  ui::UIPackage::AddPackage("SDKTempUI/Login");
  paFlag = sdk().GetPAFlag();
  sdk().loginAction = Bind(this, &FlowInNoHot::loginCallBack);
  sdk().checkPAAction = Bind(this, &FlowInNoHot::checkPACallBack);

  gameID = sdk().GetSDKData("Config", "qv_game_id");
  opid = sdk().GetSDKData("QVConfig", "opid");
  opgameid = sdk().GetSDKData("QVConfig", "opgameid");
  deviceID = sdk().GetSDKData("tools", "getNewDeviceId");
  isRQ = sdk().GetSDKDataBool("platform", "isRQ");

  // Has to follow the read of deviceID, which goes into the link as role_id.
  GetQuestionnaireURL();
  // If the flag is still false here, checkPACallBack sends the event once a pass arrives.
  if (paFlag) creatMarketPoint();
  creatLoginUI();
}

void FlowInNoHot::OnDestroy() {
  // Clears the handler only while it is still this object's own, so one installed later by another
  // owner stays in place.
  if (sdk().loginAction == Bind(this, &FlowInNoHot::loginCallBack)) sdk().loginAction = nullptr;
  if (sdk().checkPAAction == Bind(this, &FlowInNoHot::checkPACallBack)) sdk().checkPAAction = nullptr;
  if (m_View) m_View->Dispose();
}

// The link is stored in url and reused by startLogin, so its time is that of this call, not of the
// click. Milliseconds become whole seconds: 1700000000999 gives 1700000000.
void FlowInNoHot::GetQuestionnaireURL() {
  const SDKSettings settings = SDKSettings::Load();
  const Json parameters = Json::Object({{"app_id", kQuestionnaireApp},
                                        {"qn_id", kQuestionnaire},
                                        {"server_id", serverID},
                                        {"server_name", "TestServer"},
                                        {"role_id", deviceID},
                                        {"role_name", "XX"},
                                        {"timeline", Clock::UtcNow().UnixMilliseconds() / 1000}});
  url = settings.questionnaireAddress +
        "/route?data=" + QuerySigning::GetQuestionnaireURL(settings.questionnaireKey, parameters.Dump());
}

void FlowInNoHot::creatLoginUI() {
  m_View = ui::UIPackage::CreateObject("Login", "LoginMain").As<ui::UIComponent>();
  ui::UIRoot::Instance().AddChild(m_View);
  // Centres a view 1980 wide: a screen of 2400 gives x = 210, and one of 1920 gives -30, so both
  // sides overhang equally.
  m_View->SetX(static_cast<float>((Screen::Width() - kViewWidth) / 2));
  serverCon = m_View->GetController("ctrlShowServerUI");
  for (const char* child : {"ComServerListPanel/btnClose", "n50"}) {
    m_View->RequireChild(child)->onClick.Add(WhileAlive(this, [this](ui::EventContext&) { closeServer(); }));
  }
  m_View->RequireChild("btnStartGame")->onClick.Add(WhileAlive(this, [this](ui::EventContext&) { startGame(); }));
}

void FlowInNoHot::closeServer() { serverCon->SetSelectedIndex(0); }

// The first click finds wasRun false and asks for a login; after a success, further clicks open
// the web view directly.
void FlowInNoHot::startLogin() {
  if (!wasRun) return sdk().CallSDKMethod("Login", "");
  sdk().CallSDKMethod("OpenH5View",
                      Json::Object({{"h5url", url}, {"ticket", ticket}, {"gameId", gameID}, {"opid", opid}}).Dump());
}

// The value of backColums is a string holding the text of a JSON array, not a nested array.
void FlowInNoHot::getServerList() {
  const Json query = Json::Object({{"opid", opid},
                                   {"opgameid", opgameid},
                                   {"qv_game_id", gameID},
                                   {"backColums", R"(["socket_domain","socket_port"])"}});
  sdk().SDKGetServerList(query.Dump());
}

void FlowInNoHot::creatMarketPoint() {
  // The exchange returns the old value while setting the flag, so the first call sends and later
  // ones don't.
  if (!std::exchange(wasOpen, true)) sdk().MarketDataReport("ad_open", "");
}

void FlowInNoHot::loginMarketPoint() {
  const Json event = Json::Object({{"event_id", "ad_login"},
                                   {"osdk_user_id", UserIdOfTicket(ticket)},
                                   {"serverId", serverID},
                                   {"level", "1"},
                                   {"roleId", "99999"},
                                   {"roleType", -1},
                                   {"roleCareer", -1},
                                   {"roleName", ""}});
  sdk().CallSDKMethod("Advert", event.Dump());
}

// Acts only on the change from logged out to logged in. A repeated success just renews the ticket,
// and a failure resets wasRun so that the next success counts again. The ticket must be stored
// before loginMarketPoint reads it, and wasRun set before startLogin, which would otherwise ask
// for another login.
void FlowInNoHot::loginCallBack(bool is_login, const std::string& new_ticket) {
  ticket = new_ticket;
  const bool was_logged_in = std::exchange(wasRun, is_login);
  if (!is_login || was_logged_in) return;
  if (isRQ || paFlag) loginMarketPoint();
  startLogin();
}

void FlowInNoHot::checkPACallBack(bool is_pass) {
  paFlag = is_pass;
  if (is_pass) creatMarketPoint();
}

}  // namespace tarvex::sdk
