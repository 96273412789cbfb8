// The shell's services for the screens: the core's window entries and the platform bridges behind them.
#pragma once

class ShellServices;

// The shell's one instance, alive for the whole process. The start-up installs it (SetShellServices) and the
// shut-down removes it; a test that drives a screen without the core installs it itself.
ShellServices& AppShellServices();
