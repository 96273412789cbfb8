/*
 * Joins the codes into the request's JSON text, escaping each one; without codes the array is
 * empty.
 */
#include "screens/stock/FuturesMatchBody.h"

#include "foundation/JsonDoc.h"

std::string FuturesMatchBody(const std::vector<std::string>& codes) {
    std::string body = "{\"codes\":[";
    for (size_t i = 0; i < codes.size(); ++i) {
        if (i > 0)
            body += ',';
        body += '"' + JsonEscape(codes[i]) + '"';
    }
    return body + "]}";
}
