// The registration of the analysis screens of one stock: K-line, intraday, chips and institutional, financial
// statements, the Drexo screens and the rule commentary.
#pragma once

// One line per screen of the area; called once by the shell at start-up (through RegisterScreens).
void RegisterAnalysisScreens();
