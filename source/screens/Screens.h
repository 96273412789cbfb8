// The areas' screens (stock lists, views, market, strategy, analysis, industry, bonds, watch lists and
// information): their one registration entry.
#pragma once

// Registers every area's screens by class name, so the main frame (and any screen) makes them with
// CreateUIByClassName. The shell calls it once at start-up: the libraries are static, so an area's screens
// are registered by this explicit call, never by objects that register themselves.
void RegisterScreens();
