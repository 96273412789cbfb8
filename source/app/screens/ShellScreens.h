// The registration of the shell's own pages, the ones the main frame opens by class name.
#pragma once

// Called once by the start-up, beside the areas' registration.
void RegisterShellScreens();
