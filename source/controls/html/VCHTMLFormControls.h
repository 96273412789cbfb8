// The controls the HTML viewer puts over a document's form fields: submit button, text field, text area and
// check box, each writing its value back into its field item.
#pragma once

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCEdit.h"
#include "controls/VCRichEdit.h"

#include <memory>
#include <string>

class VCHTMLViewer;
struct HTMLItem;

// The field name of an item's "name=value" text (before the first "="), and its value (after it).
std::string HtmlFieldName(const std::string& text);
std::string HtmlFieldValue(const std::string& text);
// Percent-encoding of a form name or value: every byte but A-Z, a-z, 0-9 and "-._~" as %XX.
std::string HtmlFormEncode(const std::string& text);

// Each control is a child of its viewer, placed over its item at every update and draw and clipped to the
// viewer. `item` is null while the viewer's fields no longer match the controls (they are then rebuilt).

class VCHTMLButton : public VCBitButton {
public:
    VCHTMLButton(VCHTMLViewer* viewer, HTMLItem* item);
    ~VCHTMLButton() override = default;

    void Update() override;
    void Draw() override;
    // Submits the form through the viewer's handler 18, then the button's own click.
    void OnClick() override;
    // The query: form name, "?", then name=value of every text field, text area, hidden field and check box
    // of the form, encoded and joined by "&" (page fills take no part).
    std::string BuildQuery();

    VCHTMLViewer* viewer;  // not owned: the viewer owns its form controls
    HTMLItem* item;        // not owned: the document's
    std::string fieldName;
    std::string formName;

private:
    std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};

class VCHTMLEdit : public VCEdit {
public:
    VCHTMLEdit(VCHTMLViewer* viewer, HTMLItem* item);
    ~VCHTMLEdit() override = default;

    void Update() override;
    void Draw() override;
    // Item text = field name "=" the edit's text, then the base report.
    void OnTextChanged() override;

    VCHTMLViewer* viewer;
    HTMLItem* item;
    std::string fieldName;
};

class VCHTMLRichEdit : public VCRichEdit {
public:
    VCHTMLRichEdit(VCHTMLViewer* viewer, HTMLItem* item);
    ~VCHTMLRichEdit() override = default;

    void Update() override;
    void Draw() override;
    // Item text = field name "=" the lines joined (their own line feeds kept), then the base report.
    void OnTextChanged() override;

    VCHTMLViewer* viewer;
    HTMLItem* item;
    std::string fieldName;
};

class VCHTMLCheckBox : public VCCheckBox {
public:
    VCHTMLCheckBox(VCHTMLViewer* viewer, HTMLItem* item);
    ~VCHTMLCheckBox() override = default;

    void Update() override;
    void Draw() override;
    // The base click (which flips the state), then item text = field name "=" "on" or "off".
    void OnClick() override;

    VCHTMLViewer* viewer;
    HTMLItem* item;
    std::string fieldName;
};
