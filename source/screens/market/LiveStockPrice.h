// The reference and last price of a live stock record, as the overview's stock lists rank them.
#pragma once

class LumeriStock;

namespace livestock {

// The reference (third number of "bullBearRefPx", 0 when missing) and the last match's price, both finite; a
// price of 0 or below (no trade yet) is the reference. False, with nothing read, for a record without a
// quote. The caller holds the registry's lock.
bool ReadReferenceAndPrice(const LumeriStock& record, double& reference, double& price);

}  // namespace livestock
