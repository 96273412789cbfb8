// The live-feed calls the screens make, each kept in one replaceable slot so a test can put a fake feed in
// its place for every screen that reads it, and put the real client call back after.
#pragma once

#include "net/LumeriFutureStomp.h"
#include "net/LumeriStockStomp.h"
#include "net/NyrelExponentStompClient.h"

namespace kit {

template <auto Real>
struct FeedSlot {
    using Fn = decltype(Real);

    static Fn& Current() {
        static Fn fn = Real;
        return fn;
    }
    // A null call puts the real client call back.
    static void Set(Fn fn) { Current() = fn ? fn : Real; }
};

using StockSubscribeSlot = FeedSlot<&LumeriStockStomp::SubscribeSymbol>;
using IndexSubscribeSlot = FeedSlot<&NyrelExponentStompClient::SubscribeIndex>;
using IndexFindSlot = FeedSlot<&NyrelExponentStompClient::FindExponent>;
using FutureSubscribeSlot = FeedSlot<&LumeriFutureStomp::SubscribeTopic>;
using FutureFindSlot = FeedSlot<&LumeriFutureStomp::FindQuote>;

}  // namespace kit
