// The registration of the news and information pages, the calendars, the audio and video players and the
// photo editor.
#pragma once

// One line per screen of the area; called once by the shell at start-up (through RegisterScreens).
void RegisterInformationScreens();
