// The registration of the market screens: the overview, futures quotes, institutional rankings, broker pages,
// the big K-line charts and the top-stock lists.
#pragma once

// One line per screen of the area; called once by the shell at start-up (through RegisterScreens).
void RegisterMarketScreens();
