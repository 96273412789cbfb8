// The registration of the stock lists: the page frames with their live stock list, its records and the
// indicator kit.
#pragma once

// One line per screen of the area; called once by the shell at start-up (through RegisterScreens).
void RegisterListsScreens();
