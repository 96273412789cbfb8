// The broker a panel shows the trading of, and the broker search dialog's answer: interfaces between the
// broker page (market), the broker panel (analysis) and the broker search (watch lists), so none of them
// names another's class.
#pragma once

#include <string>

// The broker a panel shows the trading of: its owner chooses it and gives its code on each request.
class BrokerCodeSource {
public:
    virtual ~BrokerCodeSource() = default;
    // The code of the broker chosen now (a copy); empty while none is chosen.
    virtual std::string GetBrokerCode() const = 0;
};

// A panel that shows a broker's trading; the page that hosts it hands it the source of its broker.
class BrokerCodeReader {
public:
    virtual ~BrokerCodeReader() = default;
    // Null: none (the panel then shows the candles only). Not owned.
    virtual void SetBrokerCodeSource(const BrokerCodeSource* source) = 0;
};

// What the broker search dialog hands back when it closes with result 1: the picked line, the broker's code,
// a blank and its name.
class BrokerLinePicker {
public:
    virtual ~BrokerLinePicker() = default;
    virtual std::string GetPickedLine() const = 0;
};
