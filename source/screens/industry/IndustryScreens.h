// The registration of the industry and induction screens, the Ostrel sector induction, index contribution and
// the Brannic futures page.
#pragma once

// One line per screen of the area; called once by the shell at start-up (through RegisterScreens).
void RegisterIndustryScreens();
