// The broker a panel shows the trading of: its owner chooses it and gives its code on each request.
#pragma once

#include <string>

class BrokerCodeSource {
public:
    virtual ~BrokerCodeSource() = default;
    // The code of the broker chosen now (a copy); empty while none is chosen.
    virtual std::string GetBrokerCode() const = 0;
};
