// The registration of the quote views: quote units, watch-group views, the index strip, the browser and block
// pages, the K-line detail and the Kama views.
#pragma once

// One line per screen of the area; called once by the shell at start-up (through RegisterScreens).
void RegisterViewsScreens();
