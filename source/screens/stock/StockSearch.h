// The type-ahead stock search of an edit over its result list, as the group editors and the comparison page
// run it: typing lists the listed and over-the-counter stocks whose number starts with the text (a leading
// digit) or whose name holds it, and Up and Down wrap over the results, putting the chosen one in the edit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class VCEdit;
class VCListBox;

namespace stocksearch {

// Typing inside the text cuts off what stood after the caret (the rest was the last completion); the text.
std::string CutAtCaret(VCEdit& edit);

// "number name" of each listed or over-the-counter stock whose number starts with `typed` (a leading digit)
// or whose name holds it, in the stock table's order.
std::vector<std::string> Matches(const std::string& typed);

// Lists the stocks matching `typed` and shows the list over the others, nothing chosen, scrolled to the top.
void ListMatches(VCListBox& list, const std::string& typed);

// Chooses result `index`, scrolls the list just enough to show it and puts its text in the edit directly:
// the caret stays, so the member's next key cuts the completion off again.
void Choose(VCListBox& list, VCEdit& edit, int32_t index);

// Up or Down moves the choice, wrapping at either end; another key or an empty list changes nothing.
void Step(VCListBox& list, VCEdit& edit, int32_t key);

// Without a result chosen the first one goes into the edit; the list holds at least one.
void TakeFirstUnlessChosen(const VCListBox& list, VCEdit& edit);

// A press on the edit starts the search again: the edit emptied, the results hidden.
void Restart(VCListBox& list, VCEdit& edit);

// A pick in the result list puts the chosen result in the edit directly (the caret stays) and hides the list;
// whether a result was chosen. Without one nothing changes.
bool TakeChosen(VCListBox& list, VCEdit& edit);

}  // namespace stocksearch
