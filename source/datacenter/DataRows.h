// DataRows: the positional rows of a data-API reply read straight from its text, for the large series that
// would otherwise be built into a whole document tree first.
#pragma once

#include <functional>
#include <string_view>

class DataNode;
class HTTPRequest;

// Calls `visit` with each row of a reply text of exactly the form {"Data":[[...],...]} (white space between
// tokens, none before the "{"), every cell a JSON string of printable ASCII without escapes. The row is a
// node named "Data" whose children are its cells, as the document tree would hold it, reused from row to
// row. False for a text of any other form, which the caller then parses whole; rows before the place where
// the form broke may have been visited, so the caller drops what it made of them.
bool ReadDataRows(std::string_view text, const std::function<void(const DataNode&)>& visit);

// ReadDataRows on a completed request's reply. On success the window's busy indicator is switched off, as
// the envelope readers do. False when the transfer did not complete or the body has another form: the caller
// reads it through its envelope reader then, which also reports the failure.
bool ReadDataRowsFast(HTTPRequest* request, const std::function<void(const DataNode&)>& visit);
