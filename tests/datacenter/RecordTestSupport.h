// Helpers of the record reader tests: JSON fixtures, numbered rows and items, and tables of field checks.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"

namespace recordtest {

inline DataNode Json(const std::string& text) {
    DataNode node;
    JsonDoc doc(&node);
    EXPECT_TRUE(doc.Parse(text)) << text;
    return node;
}

// The text of cell `column` of a numbered row: every column holds a different number, so a field read from
// the wrong column shows. "1007.5" reads as 1007 into an integer and 1007.5 into a float or double.
inline std::string CellText(size_t column) {
    return std::to_string(1000 + column) + ".5";
}

// A positional row of `columns` numbered cells, as the services send it in JSON.
inline DataNode NumberedRow(size_t columns) {
    std::string text = "[";
    for (size_t k = 0; k < columns; ++k)
        text += (k ? ",\"" : "\"") + CellText(k) + "\"";
    return Json(text + "]");
}

using Value = std::variant<std::string, int32_t, uint32_t, float, double, bool, int64_t>;

// What a field of the given kind holds after reading `text`.
inline Value Expected(const Value& kind, const std::string& text) {
    double number = std::stod(text);
    switch (kind.index()) {
        case 0:
            return text;
        case 1:
            return static_cast<int32_t>(number);
        case 2:
            return static_cast<uint32_t>(number);
        case 3:
            return std::stof(text);
        case 4:
            return number;
        case 6:
            return static_cast<int64_t>(number);
        default:
            return kind;
    }
}

// One field of record type R and where it comes from: a column or a key.
template <class R>
struct Check {
    size_t column = 0;
    std::string key;
    std::function<Value(const R&)> get;
};

template <class R, class C, class T>
Check<R> At(size_t column, T C::*member) {
    return {column, {}, [member](const R& record) { return Value(record.*member); }};
}
template <class R>
Check<R> At(size_t column, std::function<Value(const R&)> get) {
    return {column, {}, std::move(get)};
}
template <class R, class C, class T>
Check<R> Key(std::string key, T C::*member) {
    return {0, std::move(key), [member](const R& record) { return Value(record.*member); }};
}
template <class R>
Check<R> Key(std::string key, std::function<Value(const R&)> get) {
    return {0, std::move(key), std::move(get)};
}

// Reads a numbered row of exactly `minimum` columns and checks every field against its column; then a row
// one column short, which must leave every field as constructed.
template <class R, class Read>
void ExpectColumns(size_t minimum, const std::vector<Check<R>>& checks, Read read) {
    const R fresh;
    {
        SCOPED_TRACE("full row");
        R record;
        read(record, NumberedRow(minimum));
        for (const Check<R>& check : checks) {
            SCOPED_TRACE(check.column);
            EXPECT_EQ(check.get(record), Expected(check.get(fresh), CellText(check.column)));
        }
    }
    {
        SCOPED_TRACE("short row");
        R record;
        read(record, NumberedRow(minimum - 1));
        for (const Check<R>& check : checks) {
            SCOPED_TRACE(check.column);
            EXPECT_EQ(check.get(record), check.get(fresh));
        }
    }
}

// Key i of the checks carries the value "2000+i.5". Reads an item with every key and checks each field; then,
// for every key, an item without it, which must leave that one field as constructed and fill the others.
template <class R, class Read>
void ExpectKeys(const std::vector<Check<R>>& checks, Read read) {
    auto item = [&checks](size_t skipped) {
        std::string text = "{";
        for (size_t i = 0; i < checks.size(); ++i) {
            if (i == skipped)
                continue;
            if (text.size() > 1)
                text += ",";
            text += "\"" + checks[i].key + "\":\"" + std::to_string(2000 + i) + ".5\"";
        }
        return Json(text + (text.size() > 1 ? "}" : "\"none\":\"\"}"));
    };
    const R fresh;
    for (size_t skipped = 0; skipped <= checks.size(); ++skipped) {
        R record;
        read(record, item(skipped));
        for (size_t i = 0; i < checks.size(); ++i) {
            SCOPED_TRACE(checks[i].key + (skipped == i ? " (missing)" : ""));
            Value expected = i == skipped ? checks[i].get(fresh)
                                          : Expected(checks[i].get(fresh), std::to_string(2000 + i) + ".5");
            EXPECT_EQ(checks[i].get(record), expected);
        }
    }
}

}  // namespace recordtest
