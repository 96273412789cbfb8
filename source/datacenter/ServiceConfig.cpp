// The compiled-in service configuration; the MT_URL_* hosts come from the build's cache variables.
#include "datacenter/ServiceConfig.h"

#include <cstring>

#include "foundation/AsciiCase.h"

#ifndef MT_URL_NYREL_DATA_API
#error "ServiceConfig.cpp is compiled with the MT_URL_* definitions of source/datacenter/CMakeLists.txt"
#endif

// Answers questions about the service setup with texts fixed when the program is built. Hosts come
// from the MT_URL_* macros and the other texts are literals here, so changing one takes a rebuild.
// The getters share no state and can be called in any order. Two functions do more:
// MediaPlayerPageUrl joins the media base, a player page and a query into a new string, and
// IsSecureServiceUrl judges an address by its scheme alone.
const char* ConfigNyrelDataApiUrl() {
    return MT_URL_NYREL_DATA_API;
}
const char* ConfigMarrowinApiUrl() {
    return MT_URL_MARROWIN_API;
}
const char* ConfigDrexoApiUrl() {
    return MT_URL_DREXO_API;
}
const char* ConfigTarvikApiUrl() {
    return MT_URL_TARVIK_API;
}
const char* ConfigOrvathApiUrl() {
    return MT_URL_ORVATH_API;
}
const char* ConfigVeldranApiUrl() {
    return MT_URL_VELDRAN_API;
}
const char* ConfigHollinApiUrl() {
    return MT_URL_HOLLIN_API;
}
const char* ConfigSkelvarApiUrl() {
    return MT_URL_SKELVAR_API;
}
const char* ConfigManagementApiUrl() {
    return MT_URL_MANAGEMENT_API;
}
const char* ConfigTessivoDataTransUrl() {
    return MT_URL_TESSIVO_DATA_TRANS;
}
const char* ConfigTradeApiUrl() {
    return MT_URL_TRADE_API;
}
const char* ConfigTessivoAdminUrl() {
    return MT_URL_TESSIVO_ADMIN;
}
const char* ConfigMediaServiceUrl() {
    return MT_URL_MEDIA_SERVICE;
}
std::string MediaPlayerPageUrl(const char* query) {
    // A null query becomes an empty one, since strstr and the string append below both need a real
    // text; the result is then the plain video page with nothing after the "?".
    const char* text = query ? query : "";
    // The search covers the whole query, not just its end: "src=a.m3u8&t=1" picks the HLS page,
    // while "src=a.M3U8" picks the plain one.
    const char* page = std::strstr(text, ".m3u8") ? "BaskelApi/resources/hlsplay.html?"
                                                  : "BaskelApi/resources/videoplay.html?";
    // The query is appended unchanged, so the caller must already have encoded it. The page name
    // carries the "?" and must not start with "/", because the base ends in one.
    return std::string(ConfigMediaServiceUrl()) + page + text;
}
const char* ConfigDrexoWsUrl() {
    return MT_URL_DREXO_WS;
}
const char* ConfigTarvikWsUrl() {
    return MT_URL_TARVIK_WS;
}
const char* ConfigLumeriFutureWsUrl() {
    return MT_URL_LUMERI_FUTURE_WS;
}
const char* ConfigLumeriStockWsUrl() {
    return MT_URL_LUMERI_STOCK_WS;
}
const char* ConfigIndexWsUrl() {
    return MT_URL_LUMERI_STOCK_WS;
}
const char* ConfigNyrelStockWsUrl() {
    return MT_URL_LUMERI_STOCK_WS;
}

const char* ConfigNyrelDataAppId() {
    return "20190415000000731";
}
const char* ConfigNyrelDataAppSecret() {
    return "5f1a7c03e9b2d4f6a0c8e1b3d5f7092a";
}
const char* ConfigMarrowinAppId() {
    return "W2019041500312";
}
const char* ConfigMarrowinAppSecret() {
    return "7e3c9a15f2d8b4060c1e7a9f3b5d2c48";
}
const char* ConfigTarvikAppId() {
    return "W2020011000587";
}
const char* ConfigTarvikAppSecret() {
    return "3b7f1d5e9a2c4086e8f0a2c4b6d81e35";
}
const char* ConfigOrvathAppId() {
    return "2021030800114";
}
const char* ConfigOrvathAppSecret() {
    return "q7m2x9k4w1z8v3n6p0r5t2y7u4s9j1h6";
}
const char* ConfigHollinAppId() {
    return "2021091300206";
}
const char* ConfigHollinAppSecret() {
    return "9d5b1f7c3a0e8264f6b2d8a4c0e61f3b";
}
const char* ConfigTessivoAppId() {
    return "c4e81a07b95f3d62e0a7c18b4f9d2e65";
}
const char* ConfigTessivoAppSecret() {
    return "Zr4Tq8Wm2Yx6Vn0Bk3Hs7Jd1Lf5Gp9Ce";
}

const char* ConfigRole0ProductId() {
    return "20190415000000000001";
}
const char* ConfigRole1ProductId() {
    return "D01";
}
const char* ConfigRole2ProductId() {
    return "20200110000000000002";
}
const char* ConfigRole3ProductId() {
    return "20210308000000000003";
}
const char* ConfigRole4ProductId() {
    return "20210607000000000004";
}
const char* ConfigRole5ProductId() {
    return "20210913000000000005";
}
const char* ConfigRole6ProductId() {
    return "S06";
}
const char* ConfigDefaultProductId() {
    return "20190101000000000000";
}
const char* ConfigRole0CourseUrl() {
    // The host and path are joined by the compiler as adjacent literals, so MT_URL_MANAGEMENT_API
    // must stay a quoted string literal; a variable or a function call would not compile here.
    return MT_URL_MANAGEMENT_API "academy/courses?lecturer=MRW0001";
}
const char* ConfigRole1CourseUrl() {
    return MT_URL_MANAGEMENT_API "academy/courses?lecturer=DRX0002";
}
const char* ConfigRole2CourseUrl() {
    return MT_URL_MANAGEMENT_API "academy/courses?lecturer=TRV0003";
}
const char* ConfigRole3CourseUrl() {
    return MT_URL_MANAGEMENT_API "academy/courses?lecturer=ORV0004";
}
const char* ConfigRole4CourseUrl() {
    return MT_URL_MANAGEMENT_API "academy/courses?lecturer=VLD0005";
}
const char* ConfigRole5CourseUrl() {
    return MT_URL_MANAGEMENT_API "academy/courses?lecturer=HLN0006";
}
const char* ConfigRole6CourseUrl() {
    return MT_URL_MANAGEMENT_API "academy/courses?lecturer=SKV0007";
}

const char* ConfigVersionText() {
    return "1.10.0";
}
const char* ConfigBuildText() {
    return ".2";
}
const char* ConfigInstallerPackageName() {
    return "Trovane-signed.pkg";
}

bool IsSecureServiceUrl(const char* url) {
    if (!url)
        return false;
    for (const char* scheme : {"https://", "wss://"}) {
        size_t length = std::strlen(scheme);
        if (std::strlen(url) >= length && AsciiEqualsIgnoreCase(std::string_view(url, length), scheme))
            return true;
    }
    return false;
}
