// The registration of the convertible-bond lists, pages and analysis screens.
#pragma once

// One line per screen of the area; called once by the shell at start-up (through RegisterScreens).
void RegisterBondsScreens();
