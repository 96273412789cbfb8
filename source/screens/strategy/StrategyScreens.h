// The registration of the strategy and screening page frames with their live alerts and the filter editor.
#pragma once

// One line per screen of the area; called once by the shell at start-up (through RegisterScreens).
void RegisterStrategyScreens();
