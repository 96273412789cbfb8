// The body of the stock-futures match request, which the futures board (market) and the Brannic futures page
// (industry) both send.
#pragma once

#include <string>
#include <vector>

// {"codes":["CDF","DHF"]}: every code a JSON string, written without blanks.
std::string FuturesMatchBody(const std::vector<std::string>& codes);
