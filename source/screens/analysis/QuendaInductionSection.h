// One titled group of rules of the rule commentary screen: its rule entries, the evaluators' output columns
// and where the screen lays it out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/html/HTMLDocument.h"

struct InductionSection {
    int32_t top = 0;            // y inside its scroll area, from the area's content origin
    int32_t height = 0;         // pixels
    std::string title;          // link prefix removed
    int32_t infoTextId = 0;     // explanation linked to the title; 0 = none
    int32_t rowInfoTextId = 0;  // explanation linked to one rule row; 0 = none
    int32_t rowInfoIndex = 0;   // the row that carries rowInfoTextId
    // Two characters of rule code (a leading integer), then the row label.
    std::vector<std::string> ruleCodes;
    std::vector<std::string> valueTexts;    // state rules
    std::vector<std::string> commentTexts;  // state rules' comment, intro rules' cell text
    std::vector<std::string> gradeTexts;    // "1", "2", "3" or "-"
    std::vector<std::string> noteTexts;     // state rules' note; intro rules' mark "1", "2" or "-"
    std::vector<std::unique_ptr<HTMLDocument>>
        rowDocuments;  // one per rule, null as the evaluators append it
};
