// Service configuration: the compiled-in endpoints, application credentials, product codes and version texts.
#pragma once

#include <string>

// Each returns a constant, zero-terminated UTF-8 text that lives for the whole process. Hosts are deployment
// settings chosen at configure time (CMake cache variables MT_SERVICE_ORIGIN, MT_SERVICE_WS_ORIGIN and the
// per-service MT_URL_*); every base URL ends in "/" and callers append their paths.

// --- Service endpoints ---
const char* ConfigNyrelDataApiUrl();
const char* ConfigMarrowinApiUrl();
const char* ConfigDrexoApiUrl();
const char* ConfigTarvikApiUrl();
const char* ConfigOrvathApiUrl();
const char* ConfigVeldranApiUrl();
const char* ConfigHollinApiUrl();
const char* ConfigSkelvarApiUrl();
const char* ConfigManagementApiUrl();
// A complete dataTrans.do URL, not a base.
const char* ConfigTessivoDataTransUrl();
// Served over HTTPS like every other base: its requests carry the back-office token.
const char* ConfigTradeApiUrl();
// Ends in the "memberToken=" query key; the page is opened in the application's own web view only, never
// handed to the system browser with the token appended.
const char* ConfigTessivoAdminUrl();
// The in-house media service, whose player pages show the information screens' videos.
const char* ConfigMediaServiceUrl();
// The media service's player page for a video query: the HLS page when the query holds ".m3u8" (that case
// exactly), the plain video page otherwise, with the query after "?". The video bridge and the information
// screens open the same address.
std::string MediaPlayerPageUrl(const char* query);
const char* ConfigDrexoWsUrl();
const char* ConfigTarvikWsUrl();
const char* ConfigLumeriFutureWsUrl();
// The three stock-feed functions name one endpoint, so a deployment that moves one moves all three.
const char* ConfigLumeriStockWsUrl();
const char* ConfigIndexWsUrl();
const char* ConfigNyrelStockWsUrl();

// --- Application credentials, sent as appId / appSecret with each service's token request ---
const char* ConfigNyrelDataAppId();
const char* ConfigNyrelDataAppSecret();
const char* ConfigMarrowinAppId();
const char* ConfigMarrowinAppSecret();
const char* ConfigTarvikAppId();
const char* ConfigTarvikAppSecret();
const char* ConfigOrvathAppId();
const char* ConfigOrvathAppSecret();
const char* ConfigHollinAppId();
const char* ConfigHollinAppSecret();
const char* ConfigTessivoAppId();
const char* ConfigTessivoAppSecret();

// --- Member roles: product code and academy course link of each ---
const char* ConfigRole0ProductId();
const char* ConfigRole1ProductId();
const char* ConfigRole2ProductId();
const char* ConfigRole3ProductId();
const char* ConfigRole4ProductId();
const char* ConfigRole5ProductId();
const char* ConfigRole6ProductId();
const char* ConfigDefaultProductId();
const char* ConfigRole0CourseUrl();
const char* ConfigRole1CourseUrl();
const char* ConfigRole2CourseUrl();
const char* ConfigRole3CourseUrl();
const char* ConfigRole4CourseUrl();
const char* ConfigRole5CourseUrl();
const char* ConfigRole6CourseUrl();

// --- Version texts ---
const char* ConfigVersionText();
const char* ConfigBuildText();
const char* ConfigInstallerPackageName();

// True when `url` starts with "https://" or "wss://" (ASCII case ignored): the only schemes over which
// secrets and tokens may travel.
bool IsSecureServiceUrl(const char* url);
