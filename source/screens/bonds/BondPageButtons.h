// The page buttons of the bond pages' top bar. A bond page's own bond-panel button is its page button 12,
// which its fitting chains just left of page button 1, with page button 0 left of it. The page frame's
// arrangement for a selected stock knows only the stock page's bond button (CbButton) and puts page button 0
// just left of that or of page button 1, which on a bond page is where button 12 stands.
#pragma once

#include "controls/VCButton.h"

namespace bonds {

// Puts `first` (page button 0) back just left of `bond` (page button 12) and `plus` one and a half of its
// widths left of `first`, as the fitting places them. Nothing when either button is missing or `bond` is
// hidden; `plus` may be missing.
inline void KeepFirstPageButtonBeforeBond(VCButton* first, VCButton* bond, VCButton* plus) {
    if (!first || !bond || !bond->visible)
        return;
    first->left = bond->left - first->width;
    if (plus)
        plus->left = first->left - (3 * plus->width) / 2;
}

}  // namespace bonds
