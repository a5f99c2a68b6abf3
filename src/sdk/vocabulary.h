/*
 * Gives C++ names to the module, function and key strings and the integer result codes of the
 * phone's SDK, plus two enums for account kinds and event operations. The structs hold only static
 * constexpr members, so they need no instance and no definition in a source file. Some function
 * texts stand in more than one struct, so a function string identifies a call only together with
 * its MODULE_NAME. RegisterVocabularyTypes, defined in vocabulary_types.cpp, hands these types to
 * the registry, so an addition here needs a matching entry there.
 */
#pragma once

#include <string_view>

namespace tarvex {
// A forward declaration is enough because this header takes the registry by reference only;
// vocabulary_types.cpp includes the reflection header to use it.
class TypeRegistry;
}

// The words and result codes of the phone's SDK: one class for each of its modules.
namespace tarvex::sdk {

// Success is 1, not 0, so a result has to be compared with SUCCESS; a test for zero would misread
// it.
struct SDKConstants {
  static constexpr int SUCCESS = 1;
};

// The codes are all negative and so can't collide with SDKConstants::SUCCESS. The failures run
// without a gap from -2 to -7, while NOT_INIT stands apart at -100; -1 and 0 have no name here.
struct ErrorCode {
  static constexpr int INIT_FAILED = -2;
  static constexpr int LOGIN_FAILED = -3;
  static constexpr int LOGOUT_FAILED = -4;
  static constexpr int HAS_FASTLOGIN_FAILED = -5;
  static constexpr int GET_LOGOUT_TYPE_FAILED = -6;
  static constexpr int PAY_FAILED = -7;
  static constexpr int NOT_INIT = -100;
};

// KEY_EVENT_ID has the same text in NexaSDKStats and NexaSDKFuncName, but the three are separate
// constants: changing one leaves the others as they were.
struct NexaSDKAdVert {
  static constexpr std::string_view MODULE_NAME = "advert";
  static constexpr std::string_view FUNC_TRACK = "track";
  static constexpr std::string_view KEY_EVENT_ID = "event_id";
};

// The numbered keys start at 2: KEY_EXTEND is plain "extend" and KEY_EXT2 is "extend2", with no
// "extend1" between them.
struct NexaSDKConfig {
  static constexpr std::string_view MODULE_NAME = "config";
  static constexpr std::string_view FUNC_GET_VALUE = "getValue";
  static constexpr std::string_view KEY = "key";
  static constexpr std::string_view KEY_QV_GAME_ID = "qv_game_id";
  static constexpr std::string_view KEY_EXTEND = "extend";
  static constexpr std::string_view KEY_EXT2 = "extend2";
  static constexpr std::string_view KEY_EXT3 = "extend3";
  static constexpr std::string_view KEY_EXT4 = "extend4";
};

// The module's text can't be worked out from the struct's name. FUNC_GET_VALUE and KEY equal those
// of NexaSDKConfig, so MODULE_NAME is what tells the two lookups apart.
struct NexaSDKForQV {
  static constexpr std::string_view MODULE_NAME = "dunro";
  static constexpr std::string_view FUNC_GET_VALUE = "getValue";
  static constexpr std::string_view KEY = "key";
  static constexpr std::string_view KEY_OPID = "opid";
  static constexpr std::string_view KEY_OPGAMEID = "opgameid";
};

// FUNC_REPORT is "report" both here and in NexaSDKFuncName; the module, "stats" or "platform",
// decides which is meant.
struct NexaSDKStats {
  static constexpr std::string_view MODULE_NAME = "stats";
  static constexpr std::string_view FUNC_REPORT = "report";
  static constexpr std::string_view FUNC_GET_DEVICE_INFO = "getDeviceInfo";
  static constexpr std::string_view KEY_EVENT_ID = "event_id";
  static constexpr std::string_view KEY_EVENT_LABEL = "event_label";
  static constexpr std::string_view KEY_DESC = "desc";
  static constexpr std::string_view KEY_STACK = "stack";
  static constexpr std::string_view KEY_EXTRA = "extra";
};

struct NexaSDKTools {
  static constexpr std::string_view MODULE_NAME = "tools";
  static constexpr std::string_view FUNC_GET_IPINFO = "getClientIPInfo";
  static constexpr std::string_view FUNC_GET_LANGUAGE = "getLanguage";
  static constexpr std::string_view FUNC_GET_COUNTRY = "getCountry";
  static constexpr std::string_view FUNC_COPY_TOCLIPBOARD = "copyToClipboard";
  static constexpr std::string_view FUNC_ALERT = "alert";
  static constexpr std::string_view FUNC_GET_PACKAGE_NAME = "getPackageName";
  static constexpr std::string_view FUNC_GET_VERSION_NAME = "getVersionName";
  static constexpr std::string_view FUNC_SET_SCREEN_LIGHT = "setScreenLight";
  static constexpr std::string_view FUNC_SAVE_DATA = "saveData";
  static constexpr std::string_view FUNC_GET_DATA = "getData";
  static constexpr std::string_view FUNC_GET_DEVICE_ID = "getDeviceId";
  static constexpr std::string_view FUNC_GET_COLLECTION_DATA = "getCollectionData";
  static constexpr std::string_view FUNC_GET_SHORT_VERSION = "getShortVersion";
  static constexpr std::string_view FUNC_GET_BUILD_VERSION = "getBuildVersion";
  // Identifier and text are spelled differently. vocabulary_types.cpp repeats the identifier as a
  // string, so a rename has to be made in both places or the registered name stays behind.
  static constexpr std::string_view FUNC_JAIBREAK = "isJailBreak";
  static constexpr std::string_view FUNC_GET_INFO_PLIST_VALUE = "getInfoPlistValue";
  static constexpr std::string_view FUNC_GET_META_DATA = "getMetaData";
  static constexpr std::string_view FUNC_GET_VERSION_CODE = "getVersionCode";
  static constexpr std::string_view FUNC_GET_APP_NAME = "getAppName";
  static constexpr std::string_view KEY = "key";
  static constexpr std::string_view KEY_VALUE = "value";
  static constexpr std::string_view KEY_TOOLS_TITLE = "tools_title";
  static constexpr std::string_view KEY_TOOLS_CONTENT = "tools_content";
  static constexpr std::string_view KEY_TOOLS_BUTTON = "tools_button";
};

// Functions come first and parameter keys after them. FUNC_SHOW_LOGO and KEY_SHOW_LOGO are both
// "showLogo", one for a function and one for a key, and either can change without the other.
struct NexaSDKFuncName {
  static constexpr std::string_view MODULE_NAME = "platform";
  static constexpr std::string_view FUNC_SHOW_LOGO = "showLogo";
  static constexpr std::string_view FUNC_INIT = "init";
  static constexpr std::string_view FUNC_LOGIN = "login";
  static constexpr std::string_view FUNC_LOGOUT = "logout";
  static constexpr std::string_view FUNC_PAY = "pay";
  static constexpr std::string_view FUNC_EXIT = "exit";
  static constexpr std::string_view FUNC_OTHER_FUNCTION = "otherFunction";
  static constexpr std::string_view FUNC_HAS_FORUM = "hasForum";
  static constexpr std::string_view FUNC_OPEN_FORUM = "openForum";
  static constexpr std::string_view FUNC_HAS_USER_CENTER = "hasUserCenter";
  static constexpr std::string_view FUNC_OPEN_USER_CENTER = "openUserCenter";
  static constexpr std::string_view FUNC_HAS_CUSOMER_SERVICE = "hasCustomerService";
  static constexpr std::string_view FUNC_OPEN_CUSOMER_SERVICE = "openCustomerService";
  static constexpr std::string_view FUNC_HAS_FLOAT_WINDOW = "hasFloatWindow";
  static constexpr std::string_view FUNC_OPEN_FLOAT_WINDOW = "openFloatWindow";
  static constexpr std::string_view FUNC_CLOSE_FLOAT_WINDOW = "closeFloatWindow";
  static constexpr std::string_view FUNC_ENTER_GAME = "enterGame";
  static constexpr std::string_view FUNC_CREATE_ROLE = "createRole";
  static constexpr std::string_view FUNC_LEVEL_UP = "levelUp";
  static constexpr std::string_view FUNC_OPEN_LOGIN_PAGE = "openLoginPage";
  static constexpr std::string_view FUNC_OPEN_HOME_PAGE = "openHomePage";
  static constexpr std::string_view FUNC_HAS_GUEST = "hasGuest";
  static constexpr std::string_view FUNC_GUEST_UPGRADE = "guestUpgrade";
  static constexpr std::string_view FUNC_HAS_LOGOUT = "hasLogout";
  static constexpr std::string_view FUNC_PAY_ORDER_ID = "payOrderId";
  static constexpr std::string_view FUNC_HAS_PLATFORM_PAY = "hasPlatformPay";
  static constexpr std::string_view FUNC_REPORT = "report";
  // Here and in the next constant the text ends in "Json" although the identifier doesn't say so.
  static constexpr std::string_view FUNC_ACCOUNT_INFO = "accountInfoJson";
  static constexpr std::string_view FUNC_SHOW_ACCOUNT_LINK = "showAccountLinkJson";
  static constexpr std::string_view FUNC_QUERY_BIND_Email = "queryBindEmail";
  static constexpr std::string_view FUNC_SHOW_BIND_Email = "showBindEmail";
  static constexpr std::string_view FUNC_GET_SIM_TYPE = "getSIMType";
  static constexpr std::string_view FUNC_OPERATOR_PAY_FILTER = "operatorPayFilter";
  static constexpr std::string_view FUNC_PAY_EGAME = "egamePay";
  static constexpr std::string_view FUNC_PAY_UNICOM = "unicomPay";
  static constexpr std::string_view FUNC_PAY_MOBILE = "mobilePay";
  static constexpr std::string_view FUNC_PAY_MOBILE_MM = "mobilemmPay";
  static constexpr std::string_view FUNC_PLAYING_PAUSE = "playingPause";
  static constexpr std::string_view FUNC_EXIT_GAME = "exitGame";
  static constexpr std::string_view KEY_SHOW_LOGO = "showLogo";
  static constexpr std::string_view KEY_OTHER_NAME = "otherFuncName";
  static constexpr std::string_view KEY_OTHER_PARAMS = "otherFuncParams";
  // The key texts mix styles, "changepay" beside "productId" and "role_id". String comparison is
  // case-sensitive, so each has to stay exactly as written.
  static constexpr std::string_view KEY_CHANGE_PAY = "changepay";
  static constexpr std::string_view KEY_PRICE = "price";
  static constexpr std::string_view KEY_PRODUCT_ID = "productId";
  static constexpr std::string_view KEY_PRODUCT_NAME = "productName";
  static constexpr std::string_view KEY_PRODUCT_DESC = "productDesc";
  static constexpr std::string_view KEY_POINT_RATE = "pointRate";
  static constexpr std::string_view KEY_POINT_NAME = "pointName";
  static constexpr std::string_view KEY_ORDER_TITLE = "orderTitle";
  static constexpr std::string_view KEY_PAY_EXTRA = "payExtra";
  static constexpr std::string_view KEY_ROLE_ID = "role_id";
  static constexpr std::string_view KEY_ROLE_NAME = "role_name";
  // The text is the bare "level", without the "role_" that the two keys before it have.
  static constexpr std::string_view KEY_ROLE_LEVEL = "level";
  static constexpr std::string_view KEY_SERVER_ID = "server_id";
  static constexpr std::string_view KEY_SERVER_NAME = "server_name";
  static constexpr std::string_view KEY_ROLE_CREATE_TIME = "roleCreateTime";
  static constexpr std::string_view KEY_VIP_GRADE = "vip_grade";
  static constexpr std::string_view KEY_OP_SID = "opSid";
  static constexpr std::string_view KEY_EVENT_ID = "event_id";
  static constexpr std::string_view KEY_DESC = "desc";
};

// Kinds of outside account that a player logs in with.
enum class NexaSDKThirdPlatformType { Guest = 1, GTA, Google, Facebook, Twitter, Apple, GameCenter, auto_ };

// Values run from None = 0 to Remove = 2, so a value-initialised variable is None.
enum class NexaSDKEventOp { None, Add, Remove };

// Registers the desktop words and CrashReporterTag as well, whose types come from other headers.
void RegisterVocabularyTypes(TypeRegistry& types);

}  // namespace tarvex::sdk
