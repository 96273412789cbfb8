// The index strip's figures, shared by the index bar and the Kama view: the stock-exchange and
// over-the-counter indices and the index future, each a price and a change label coloured by the change's
// direction.
#pragma once

#include <string>

class VCLabel;
struct VCColor;

namespace indexstrip {

struct Figures {
    double value = 0.0;
    double delta = 0.0;
    double percent = 0.0;
    bool referenced = true;  // false: the future has no reference price, so no change to show
};

// The index feed's latest figures of `symbol`; false while it has no quote. Between 08:25 and 08:59 the index
// still shows the previous close: no change yet. `time` and `turnover`, when given, take the quote's.
bool ReadIndex(const std::string& symbol, Figures& figures, std::string* time = nullptr,
               double* turnover = nullptr);
// The futures feed's last match of `symbol` against its reference; false while it has no quote. Between 08:25
// and 08:44 (the futures open at 08:45) the figures are the night's: no change shown.
bool ReadFutures(const std::string& symbol, Figures& figures);

// The label's caption in `colour` (nothing without a label).
void ShowLabel(VCLabel* label, const std::string& caption, const VCColor& colour);

// The price as "%.02f" and the change as "0.00(0.00%)" in white, then signed with its mark and coloured by
// the change's direction (the price too); without a reference the change label shows `noReference` in white.
void ShowChange(VCLabel* price, VCLabel* change, const Figures& figures, const char* noReference);

}  // namespace indexstrip
