// The registration of the watch lists and simulated trading.
#pragma once

// One line per screen of the area; called once by the shell at start-up (through RegisterScreens).
void RegisterWatchlistsScreens();
