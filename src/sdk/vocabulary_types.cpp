/*
 * Describes the SDK's vocabulary to a TypeRegistry under string names. RegisterVocabularyTypes is
 * the entry point: it runs one helper for the phone's words and one for the desktop's, then
 * registers three enums itself. Each entry pairs a quoted name with the C++ constant, so the
 * values follow the headers by themselves, while the quoted names are typed by hand. The
 * registered type names are dotted and differ from the C++ namespaces. Nothing is kept here
 * between calls.
 */
#include "platform/reflection/describe.h"
#include "sdk/crash_reporter_tag.h"
#include "sdk/pcsdk_core_source.h"
#include "sdk/vocabulary.h"

namespace tarvex::sdk {
namespace {

// Covers the structs of vocabulary.h in the order of that header. A constant left out here still
// compiles and works from C++, but isn't described to the registry, so a new one needs a line in
// this function too. A misspelt quoted name compiles as well; a misspelt C++ name doesn't.
void DescribeMobileWords(TypeRegistry& types) {
  // Constant takes integers here and in ErrorCode, and string views in the phone's other classes.
  types.Class<SDKConstants>("Tarvex.SDK.Enums.SDKConstants").Constant("SUCCESS", SDKConstants::SUCCESS);
  // The dotted name lies under "Tarvex.SDK.Enums", yet ErrorCode is a struct of integers and no
  // C++ enum, which is why it goes through Class and Constant rather than Enum.
  types.Class<ErrorCode>("Tarvex.SDK.Enums.ErrorCode")
      .Constant("INIT_FAILED", ErrorCode::INIT_FAILED)
      .Constant("LOGIN_FAILED", ErrorCode::LOGIN_FAILED)
      .Constant("LOGOUT_FAILED", ErrorCode::LOGOUT_FAILED)
      .Constant("HAS_FASTLOGIN_FAILED", ErrorCode::HAS_FASTLOGIN_FAILED)
      .Constant("GET_LOGOUT_TYPE_FAILED", ErrorCode::GET_LOGOUT_TYPE_FAILED)
      .Constant("PAY_FAILED", ErrorCode::PAY_FAILED)
      .Constant("NOT_INIT", ErrorCode::NOT_INIT);
  // The string views refer to literals, which last for the whole run, so their text stays valid
  // however long the registry lives.
  types.Class<NexaSDKAdVert>("Tarvex.SDK.Enums.NexaSDKAdVert")
      .Constant("MODULE_NAME", NexaSDKAdVert::MODULE_NAME)
      .Constant("FUNC_TRACK", NexaSDKAdVert::FUNC_TRACK)
      .Constant("KEY_EVENT_ID", NexaSDKAdVert::KEY_EVENT_ID);
  // The registered names are the identifiers, not the texts: "KEY_EXT2" stands for "extend2" and
  // "KEY_QV_GAME_ID" for "qv_game_id".
  types.Class<NexaSDKConfig>("Tarvex.SDK.Enums.NexaSDKConfig")
      .Constant("MODULE_NAME", NexaSDKConfig::MODULE_NAME)
      .Constant("FUNC_GET_VALUE", NexaSDKConfig::FUNC_GET_VALUE)
      .Constant("KEY", NexaSDKConfig::KEY)
      .Constant("KEY_QV_GAME_ID", NexaSDKConfig::KEY_QV_GAME_ID)
      .Constant("KEY_EXTEND", NexaSDKConfig::KEY_EXTEND)
      .Constant("KEY_EXT2", NexaSDKConfig::KEY_EXT2)
      .Constant("KEY_EXT3", NexaSDKConfig::KEY_EXT3)
      .Constant("KEY_EXT4", NexaSDKConfig::KEY_EXT4);
  // KEY and FUNC_GET_VALUE are registered again although NexaSDKConfig has them too, since each
  // struct is described with its own full set.
  types.Class<NexaSDKForQV>("Tarvex.SDK.Enums.NexaSDKForQV")
      .Constant("MODULE_NAME", NexaSDKForQV::MODULE_NAME)
      .Constant("FUNC_GET_VALUE", NexaSDKForQV::FUNC_GET_VALUE)
      .Constant("KEY", NexaSDKForQV::KEY)
      .Constant("KEY_OPID", NexaSDKForQV::KEY_OPID)
      .Constant("KEY_OPGAMEID", NexaSDKForQV::KEY_OPGAMEID);
  // MODULE_NAME, FUNC_REPORT, KEY_EVENT_ID and KEY_DESC exist in NexaSDKFuncName as well. The
  // struct qualifier on the value decides whose text is used, so a line copied between these lists
  // compiles even with the wrong struct.
  types.Class<NexaSDKStats>("Tarvex.SDK.Enums.NexaSDKStats")
      .Constant("MODULE_NAME", NexaSDKStats::MODULE_NAME)
      .Constant("FUNC_REPORT", NexaSDKStats::FUNC_REPORT)
      .Constant("FUNC_GET_DEVICE_INFO", NexaSDKStats::FUNC_GET_DEVICE_INFO)
      .Constant("KEY_EVENT_ID", NexaSDKStats::KEY_EVENT_ID)
      .Constant("KEY_EVENT_LABEL", NexaSDKStats::KEY_EVENT_LABEL)
      .Constant("KEY_DESC", NexaSDKStats::KEY_DESC)
      .Constant("KEY_STACK", NexaSDKStats::KEY_STACK)
      .Constant("KEY_EXTRA", NexaSDKStats::KEY_EXTRA);
  // The entries follow the header line by line: module, functions, then keys. A missing one shows
  // when the two lists are laid side by side. "FUNC_JAIBREAK" is registered in the identifier's
  // spelling, while the text behind it is "isJailBreak".
  types.Class<NexaSDKTools>("Tarvex.SDK.Enums.NexaSDKTools")
      .Constant("MODULE_NAME", NexaSDKTools::MODULE_NAME)
      .Constant("FUNC_GET_IPINFO", NexaSDKTools::FUNC_GET_IPINFO)
      .Constant("FUNC_GET_LANGUAGE", NexaSDKTools::FUNC_GET_LANGUAGE)
      .Constant("FUNC_GET_COUNTRY", NexaSDKTools::FUNC_GET_COUNTRY)
      .Constant("FUNC_COPY_TOCLIPBOARD", NexaSDKTools::FUNC_COPY_TOCLIPBOARD)
      .Constant("FUNC_ALERT", NexaSDKTools::FUNC_ALERT)
      .Constant("FUNC_GET_PACKAGE_NAME", NexaSDKTools::FUNC_GET_PACKAGE_NAME)
      .Constant("FUNC_GET_VERSION_NAME", NexaSDKTools::FUNC_GET_VERSION_NAME)
      .Constant("FUNC_SET_SCREEN_LIGHT", NexaSDKTools::FUNC_SET_SCREEN_LIGHT)
      .Constant("FUNC_SAVE_DATA", NexaSDKTools::FUNC_SAVE_DATA)
      .Constant("FUNC_GET_DATA", NexaSDKTools::FUNC_GET_DATA)
      .Constant("FUNC_GET_DEVICE_ID", NexaSDKTools::FUNC_GET_DEVICE_ID)
      .Constant("FUNC_GET_COLLECTION_DATA", NexaSDKTools::FUNC_GET_COLLECTION_DATA)
      .Constant("FUNC_GET_SHORT_VERSION", NexaSDKTools::FUNC_GET_SHORT_VERSION)
      .Constant("FUNC_GET_BUILD_VERSION", NexaSDKTools::FUNC_GET_BUILD_VERSION)
      .Constant("FUNC_JAIBREAK", NexaSDKTools::FUNC_JAIBREAK)
      .Constant("FUNC_GET_INFO_PLIST_VALUE", NexaSDKTools::FUNC_GET_INFO_PLIST_VALUE)
      .Constant("FUNC_GET_META_DATA", NexaSDKTools::FUNC_GET_META_DATA)
      .Constant("FUNC_GET_VERSION_CODE", NexaSDKTools::FUNC_GET_VERSION_CODE)
      .Constant("FUNC_GET_APP_NAME", NexaSDKTools::FUNC_GET_APP_NAME)
      .Constant("KEY", NexaSDKTools::KEY)
      .Constant("KEY_VALUE", NexaSDKTools::KEY_VALUE)
      .Constant("KEY_TOOLS_TITLE", NexaSDKTools::KEY_TOOLS_TITLE)
      .Constant("KEY_TOOLS_CONTENT", NexaSDKTools::KEY_TOOLS_CONTENT)
      .Constant("KEY_TOOLS_BUTTON", NexaSDKTools::KEY_TOOLS_BUTTON);
  // There are 62 entries, the module name, 39 functions and 22 keys, as many as the struct has
  // members. Names such as "FUNC_HAS_CUSOMER_SERVICE" and the mixed-case "FUNC_QUERY_BIND_Email"
  // repeat the identifiers letter for letter; changing a quoted name changes the registered name
  // even though the value stays the same.
  types.Class<NexaSDKFuncName>("Tarvex.SDK.Enums.NexaSDKFuncName")
      .Constant("MODULE_NAME", NexaSDKFuncName::MODULE_NAME)
      .Constant("FUNC_SHOW_LOGO", NexaSDKFuncName::FUNC_SHOW_LOGO)
      .Constant("FUNC_INIT", NexaSDKFuncName::FUNC_INIT)
      .Constant("FUNC_LOGIN", NexaSDKFuncName::FUNC_LOGIN)
      .Constant("FUNC_LOGOUT", NexaSDKFuncName::FUNC_LOGOUT)
      .Constant("FUNC_PAY", NexaSDKFuncName::FUNC_PAY)
      .Constant("FUNC_EXIT", NexaSDKFuncName::FUNC_EXIT)
      .Constant("FUNC_OTHER_FUNCTION", NexaSDKFuncName::FUNC_OTHER_FUNCTION)
      .Constant("FUNC_HAS_FORUM", NexaSDKFuncName::FUNC_HAS_FORUM)
      .Constant("FUNC_OPEN_FORUM", NexaSDKFuncName::FUNC_OPEN_FORUM)
      .Constant("FUNC_HAS_USER_CENTER", NexaSDKFuncName::FUNC_HAS_USER_CENTER)
      .Constant("FUNC_OPEN_USER_CENTER", NexaSDKFuncName::FUNC_OPEN_USER_CENTER)
      .Constant("FUNC_HAS_CUSOMER_SERVICE", NexaSDKFuncName::FUNC_HAS_CUSOMER_SERVICE)
      .Constant("FUNC_OPEN_CUSOMER_SERVICE", NexaSDKFuncName::FUNC_OPEN_CUSOMER_SERVICE)
      .Constant("FUNC_HAS_FLOAT_WINDOW", NexaSDKFuncName::FUNC_HAS_FLOAT_WINDOW)
      .Constant("FUNC_OPEN_FLOAT_WINDOW", NexaSDKFuncName::FUNC_OPEN_FLOAT_WINDOW)
      .Constant("FUNC_CLOSE_FLOAT_WINDOW", NexaSDKFuncName::FUNC_CLOSE_FLOAT_WINDOW)
      .Constant("FUNC_ENTER_GAME", NexaSDKFuncName::FUNC_ENTER_GAME)
      .Constant("FUNC_CREATE_ROLE", NexaSDKFuncName::FUNC_CREATE_ROLE)
      .Constant("FUNC_LEVEL_UP", NexaSDKFuncName::FUNC_LEVEL_UP)
      .Constant("FUNC_OPEN_LOGIN_PAGE", NexaSDKFuncName::FUNC_OPEN_LOGIN_PAGE)
      .Constant("FUNC_OPEN_HOME_PAGE", NexaSDKFuncName::FUNC_OPEN_HOME_PAGE)
      .Constant("FUNC_HAS_GUEST", NexaSDKFuncName::FUNC_HAS_GUEST)
      .Constant("FUNC_GUEST_UPGRADE", NexaSDKFuncName::FUNC_GUEST_UPGRADE)
      .Constant("FUNC_HAS_LOGOUT", NexaSDKFuncName::FUNC_HAS_LOGOUT)
      .Constant("FUNC_PAY_ORDER_ID", NexaSDKFuncName::FUNC_PAY_ORDER_ID)
      .Constant("FUNC_HAS_PLATFORM_PAY", NexaSDKFuncName::FUNC_HAS_PLATFORM_PAY)
      .Constant("FUNC_REPORT", NexaSDKFuncName::FUNC_REPORT)
      .Constant("FUNC_ACCOUNT_INFO", NexaSDKFuncName::FUNC_ACCOUNT_INFO)
      .Constant("FUNC_SHOW_ACCOUNT_LINK", NexaSDKFuncName::FUNC_SHOW_ACCOUNT_LINK)
      .Constant("FUNC_QUERY_BIND_Email", NexaSDKFuncName::FUNC_QUERY_BIND_Email)
      .Constant("FUNC_SHOW_BIND_Email", NexaSDKFuncName::FUNC_SHOW_BIND_Email)
      .Constant("FUNC_GET_SIM_TYPE", NexaSDKFuncName::FUNC_GET_SIM_TYPE)
      .Constant("FUNC_OPERATOR_PAY_FILTER", NexaSDKFuncName::FUNC_OPERATOR_PAY_FILTER)
      .Constant("FUNC_PAY_EGAME", NexaSDKFuncName::FUNC_PAY_EGAME)
      .Constant("FUNC_PAY_UNICOM", NexaSDKFuncName::FUNC_PAY_UNICOM)
      .Constant("FUNC_PAY_MOBILE", NexaSDKFuncName::FUNC_PAY_MOBILE)
      .Constant("FUNC_PAY_MOBILE_MM", NexaSDKFuncName::FUNC_PAY_MOBILE_MM)
      .Constant("FUNC_PLAYING_PAUSE", NexaSDKFuncName::FUNC_PLAYING_PAUSE)
      .Constant("FUNC_EXIT_GAME", NexaSDKFuncName::FUNC_EXIT_GAME)
      .Constant("KEY_SHOW_LOGO", NexaSDKFuncName::KEY_SHOW_LOGO)
      .Constant("KEY_OTHER_NAME", NexaSDKFuncName::KEY_OTHER_NAME)
      .Constant("KEY_OTHER_PARAMS", NexaSDKFuncName::KEY_OTHER_PARAMS)
      .Constant("KEY_CHANGE_PAY", NexaSDKFuncName::KEY_CHANGE_PAY)
      .Constant("KEY_PRICE", NexaSDKFuncName::KEY_PRICE)
      .Constant("KEY_PRODUCT_ID", NexaSDKFuncName::KEY_PRODUCT_ID)
      .Constant("KEY_PRODUCT_NAME", NexaSDKFuncName::KEY_PRODUCT_NAME)
      .Constant("KEY_PRODUCT_DESC", NexaSDKFuncName::KEY_PRODUCT_DESC)
      .Constant("KEY_POINT_RATE", NexaSDKFuncName::KEY_POINT_RATE)
      .Constant("KEY_POINT_NAME", NexaSDKFuncName::KEY_POINT_NAME)
      .Constant("KEY_ORDER_TITLE", NexaSDKFuncName::KEY_ORDER_TITLE)
      .Constant("KEY_PAY_EXTRA", NexaSDKFuncName::KEY_PAY_EXTRA)
      .Constant("KEY_ROLE_ID", NexaSDKFuncName::KEY_ROLE_ID)
      .Constant("KEY_ROLE_NAME", NexaSDKFuncName::KEY_ROLE_NAME)
      .Constant("KEY_ROLE_LEVEL", NexaSDKFuncName::KEY_ROLE_LEVEL)
      .Constant("KEY_SERVER_ID", NexaSDKFuncName::KEY_SERVER_ID)
      .Constant("KEY_SERVER_NAME", NexaSDKFuncName::KEY_SERVER_NAME)
      .Constant("KEY_ROLE_CREATE_TIME", NexaSDKFuncName::KEY_ROLE_CREATE_TIME)
      .Constant("KEY_VIP_GRADE", NexaSDKFuncName::KEY_VIP_GRADE)
      .Constant("KEY_OP_SID", NexaSDKFuncName::KEY_OP_SID)
      .Constant("KEY_EVENT_ID", NexaSDKFuncName::KEY_EVENT_ID)
      .Constant("KEY_DESC", NexaSDKFuncName::KEY_DESC);
}

void DescribeDesktopWords(TypeRegistry& types) {
  // These names are in the camel case of the members and lie under "PCSDKCore".
  // "UserAntiAddiction" is the one entry that starts with a capital, again just as the member is
  // spelled.
  types.Class<PCSDKChannelModule>("PCSDKCore.PCSDKChannelModule")
      .Constant("moduleName", PCSDKChannelModule::moduleName)
      .Constant("sdkBind", PCSDKChannelModule::sdkBind)
      .Constant("userLogin", PCSDKChannelModule::userLogin)
      .Constant("userRecharge", PCSDKChannelModule::userRecharge)
      .Constant("getServerList", PCSDKChannelModule::getServerList)
      .Constant("getRecServer", PCSDKChannelModule::getRecServer)
      .Constant("getRoleList", PCSDKChannelModule::getRoleList)
      .Constant("roleSyncTime", PCSDKChannelModule::roleSyncTime)
      .Constant("roleCreate", PCSDKChannelModule::roleCreate)
      .Constant("roleUpdate", PCSDKChannelModule::roleUpdate)
      .Constant("roleDelete", PCSDKChannelModule::roleDelete)
      .Constant("roleCheckOfLate", PCSDKChannelModule::roleCheckOfLate)
      .Constant("setUpdateRoleInterval", PCSDKChannelModule::setUpdateRoleInterval)
      .Constant("openWebURL", PCSDKChannelModule::openWebURL)
      .Constant("reportGetDevice", PCSDKChannelModule::reportGetDevice)
      .Constant("reportSendData", PCSDKChannelModule::reportSendData)
      .Constant("actionRequest", PCSDKChannelModule::actionRequest)
      .Constant("receiveSDKRequest", PCSDKChannelModule::receiveSDKRequest)
      .Constant("UserAntiAddiction", PCSDKChannelModule::UserAntiAddiction)
      .Constant("quitPCSDKGame", PCSDKChannelModule::quitPCSDKGame);
  // callbackOK sits in the same class as the errors, so this one type holds both outcomes, where
  // the phone's words split them between SDKConstants and ErrorCode.
  types.Class<PCSDKErrorCode>("PCSDKCore.PCSDKErrorCode")
      .Constant("callbackOK", PCSDKErrorCode::callbackOK)
      .Constant("errorInitFailed", PCSDKErrorCode::errorInitFailed)
      .Constant("errorPCSDKClosed", PCSDKErrorCode::errorPCSDKClosed)
      .Constant("errorInvalidCommand", PCSDKErrorCode::errorInvalidCommand)
      .Constant("errorUnKnown", PCSDKErrorCode::errorUnKnown);
}

}  // namespace

// The parts don't use one another's results, so their order carries no dependency. No record of
// earlier calls is kept: a second call hands the same types to the registry again.
void RegisterVocabularyTypes(TypeRegistry& types) {
  DescribeMobileWords(types);
  DescribeDesktopWords(types);
  // The enumerators are written with their type because this statement comes before the using enum
  // declarations. Enum takes its name and value pairs as one list, where Class is followed by a
  // chain of Constant calls.
  types.Enum<NexaSDKEventOp>(
      "Tarvex.SDK.External.NexaSDKEventOp",
      {{"None", NexaSDKEventOp::None}, {"Add", NexaSDKEventOp::Add}, {"Remove", NexaSDKEventOp::Remove}});
  using enum NexaSDKThirdPlatformType;
  // auto is a C++ keyword, so the enumerator is auto_ while its registered name is "auto". Guest
  // starts at 1 and the others count on from it: GTA is 2, Google 3, and so on up to auto_ at 8.
  // Zero matches no enumerator, and a new one put in the middle would shift the numbers after it.
  types.Enum<NexaSDKThirdPlatformType>("Tarvex.SDK.Enums.NexaSDKThirdPlatformType", {{"Guest", Guest},
                                                                                     {"GTA", GTA},
                                                                                     {"Google", Google},
                                                                                     {"Facebook", Facebook},
                                                                                     {"Twitter", Twitter},
                                                                                     {"Apple", Apple},
                                                                                     {"GameCenter", GameCenter},
                                                                                     {"auto", auto_}});
  using enum CrashReporterTag;
  // The enumerators of this enum and the previous one are in scope together until the function
  // ends, so the two must not share a name, or the using enum declarations would conflict.
  types.Enum<CrashReporterTag>("CrashReporterHelper.CrashReporterTag",
                               {{"GAME_UPDATE_START", GAME_UPDATE_START},
                                {"GAME_VERSION_CHECK", GAME_VERSION_CHECK},
                                {"GAME_RES_LIST_CHECK", GAME_RES_LIST_CHECK},
                                {"GAME_LIST_CALCULATE", GAME_LIST_CALCULATE},
                                {"GAME_RES_UPDATE_OVER", GAME_RES_UPDATE_OVER},
                                {"CRASH_REPORTER_INITED", CRASH_REPORTER_INITED}});
}

}  // namespace tarvex::sdk
