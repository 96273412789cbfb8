// Every text-table id the program names, in its sources or its layouts, has a row in media/string.txt: a
// missing row shows as an empty text, which nothing else would catch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Where the sources name a text id: the argument of a text lookup, given as a number or a named constant.
struct Lookup {
    const char* function;
    size_t argument;
};

const Lookup kLookups[] = {
    {"GetText", 1},                            // (out, id, format arguments...)
    {"ShowErrorCode", 0},                      // a status code is shown as the text of that id
    {"Text", 0},                               // the readers' and the registry's helpers around GetText
    {"IsText", 1},        {"MatchesText", 1},  // a destination or a word compared with a text
    {"ShowError", 1},     {"ShowTextBox", 1},  // the account and mail screens' message boxes
};

// The sources' own naming of text ids: constants "kText..." hold one, except counts and limits.
bool NamesATextId(std::string_view name) {
    if (!name.starts_with("kText") || name.size() == 5 || !std::isupper(static_cast<unsigned char>(name[5])))
        return false;
    return !name.ends_with("Count") && !name.ends_with("Limit");
}

// ---- Reading the sources ----

bool IsWordChar(const std::string& text, size_t at) {
    return at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_');
}

// The code alone: comments blanked, and string and character literals emptied, so that neither is read as
// code.
std::string CodeOnly(const std::string& text) {
    std::string code;
    code.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n')
                ++i;
            code += '\n';
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            i = std::min(text.find("*/", i + 2), text.size() - 2) + 1;
            code += ' ';
        } else if (c == 'R' && i + 1 < text.size() && text[i + 1] == '"' && !IsWordChar(text, i - 1)) {
            const size_t open = text.find('(', i);
            const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
            i = text.find(close, open) + close.size() - 1;
            code += "\"\"";
        } else if (c == '\'' && IsWordChar(text, i - 1) && IsWordChar(text, i + 1)) {
            continue;  // a digit separator: 15'000'000
        } else if (c == '"' || c == '\'') {
            for (++i; i < text.size() && text[i] != c; ++i)
                i += text[i] == '\\' ? 1 : 0;
            code += c;
            code += c;
        } else {
            code += c;
        }
    }
    return code;
}

// Identifiers, numbers and single punctuation characters ("::" and "->" kept whole).
std::vector<std::string> Tokens(const std::string& code) {
    std::vector<std::string> tokens;
    for (size_t i = 0; i < code.size();) {
        const unsigned char c = static_cast<unsigned char>(code[i]);
        if (std::isspace(c)) {
            ++i;
        } else if (std::isalnum(c) || c == '_') {
            size_t end = i;
            while (end < code.size() &&
                   (std::isalnum(static_cast<unsigned char>(code[end])) || code[end] == '_'))
                ++end;
            tokens.push_back(code.substr(i, end - i));
            i = end;
        } else if (code.compare(i, 2, "::") == 0 || code.compare(i, 2, "->") == 0) {
            tokens.push_back(code.substr(i, 2));
            i += 2;
        } else {
            tokens.push_back(std::string(1, code[i]));
            ++i;
        }
    }
    return tokens;
}

bool IsNumber(const std::string& token) {
    return !token.empty() &&
           std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsConstantName(const std::string& token) {
    return token.size() > 1 && token[0] == 'k' && std::isupper(static_cast<unsigned char>(token[1]));
}

struct SourceFile {
    std::string path;  // relative to source/
    std::string stem;  // the path without its extension: a header and its source share it
    std::vector<std::string> tokens;
};

std::vector<SourceFile> ReadSources() {
    std::vector<SourceFile> files;
    const fs::path root = testsupport::SourcePath("source");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        SourceFile file;
        file.path = fs::relative(entry.path(), root).string();
        file.stem = fs::relative(entry.path(), root).replace_extension().string();
        file.tokens = Tokens(CodeOnly(testsupport::ReadFileBytes(entry.path().string())));
        files.push_back(std::move(file));
    }
    return files;
}

// The integer constants of the sources: "kName = 12" (constexpr or enumerator) and "kName[] = {1, 2}", by
// name and then by the stem of the file that defines them.
using Constants = std::map<std::string, std::map<std::string, std::set<int>>>;

Constants ReadConstants(const std::vector<SourceFile>& files) {
    Constants constants;
    for (const SourceFile& file : files) {
        const std::vector<std::string>& t = file.tokens;
        for (size_t i = 0; i + 2 < t.size(); ++i) {
            if (!IsConstantName(t[i]))
                continue;
            size_t at = i + 1;
            if (t[at] == "[") {
                while (at < t.size() && t[at] != "]")
                    ++at;
                ++at;
            }
            if (at + 1 >= t.size() || t[at] != "=")
                continue;
            std::set<int> values;
            if (t[at + 1] == "{") {
                for (at += 2; at < t.size() && t[at] != "}"; ++at) {
                    if (IsNumber(t[at]))
                        values.insert(std::stoi(t[at]));
                    else if (t[at] != ",")
                        break;
                }
                if (at >= t.size() || t[at] != "}")
                    values.clear();  // not a plain list of numbers
            } else if (IsNumber(t[at + 1]) &&
                       (at + 2 >= t.size() || t[at + 2] == ";" || t[at + 2] == "," || t[at + 2] == "}")) {
                values.insert(std::stoi(t[at + 1]));
            }
            if (!values.empty())
                constants[t[i]][file.stem].insert(values.begin(), values.end());
        }
    }
    return constants;
}

// The values of a constant as `file` sees it: its own definition or its header's, else every definition.
std::set<int> Resolve(const Constants& constants, const std::string& name, const SourceFile& file) {
    const auto found = constants.find(name);
    if (found == constants.end())
        return {};
    const auto own = found->second.find(file.stem);
    if (own != found->second.end())
        return own->second;
    std::set<int> all;
    for (const auto& [stem, values] : found->second)
        all.insert(values.begin(), values.end());
    return all;
}

// The argument tokens of the call whose "(" is at `open`, split at the commas of its own level.
std::vector<std::vector<std::string>> Arguments(const std::vector<std::string>& t, size_t open) {
    std::vector<std::vector<std::string>> arguments(1);
    int depth = 0;
    for (size_t i = open; i < t.size(); ++i) {
        if (t[i] == "(" || t[i] == "[" || t[i] == "{")
            ++depth;
        else if (t[i] == ")" || t[i] == "]" || t[i] == "}")
            --depth;
        if (depth == 0)
            break;
        if (i == open)
            continue;
        if (depth == 1 && t[i] == ",")
            arguments.emplace_back();
        else
            arguments.back().push_back(t[i]);
    }
    return arguments;
}

struct Named {
    std::map<int, std::set<std::string>> ids;  // id -> the files or layouts that name it
    std::set<std::string> unresolved;          // constants given to a lookup whose value could not be read
};

// One lookup argument: a number, or a (qualified) constant with an optional "+ number"; a variable or an
// expression of variables names no fixed id.
void ReadArgument(const std::vector<std::string>& argument, const SourceFile& file,
                  const Constants& constants, Named& named) {
    if (argument.empty())
        return;
    if (argument.size() == 1 && IsNumber(argument[0])) {
        named.ids[std::stoi(argument[0])].insert(file.path);
        return;
    }
    size_t at = 0;
    while (at + 2 < argument.size() && argument[at + 1] == "::")
        at += 2;
    if (!IsConstantName(argument[at]))
        return;
    int offset = 0;
    if (at + 2 < argument.size() && argument[at + 1] == "+" && IsNumber(argument[at + 2]))
        offset = std::stoi(argument[at + 2]);
    const std::set<int> values = Resolve(constants, argument[at], file);
    if (values.empty())
        named.unresolved.insert(file.path + ": " + argument[at]);
    for (int value : values)
        named.ids[value + offset].insert(file.path);
}

Named NamedInSources() {
    const std::vector<SourceFile> files = ReadSources();
    const Constants constants = ReadConstants(files);
    Named named;
    for (const SourceFile& file : files) {
        const std::vector<std::string>& t = file.tokens;
        for (size_t i = 0; i + 1 < t.size(); ++i) {
            if (NamesATextId(t[i]) && t[i + 1] == "=" && i + 2 < t.size() && IsNumber(t[i + 2]))
                named.ids[std::stoi(t[i + 2])].insert(file.path);
            if (t[i + 1] != "(" || (i > 0 && (t[i - 1] == "." || t[i - 1] == "->")))
                continue;
            for (const Lookup& lookup : kLookups) {
                if (t[i] != lookup.function)
                    continue;
                const std::vector<std::vector<std::string>> arguments = Arguments(t, i + 1);
                if (lookup.argument < arguments.size())
                    ReadArgument(arguments[lookup.argument], file, constants, named);
            }
        }
    }
    return named;
}

// ---- Reading the layouts ----

// The text between <tag> and </tag> from `from` on, or empty; `from` moves past it.
std::string Element(const std::string& xml, const std::string& tag, size_t& from, size_t end) {
    const std::string open = "<" + tag + ">";
    const size_t start = xml.find(open, from);
    if (start == std::string::npos || start >= end)
        return std::string();
    const size_t stop = xml.find("</" + tag + ">", start);
    from = stop;
    return xml.substr(start + open.size(), stop - start - open.size());
}

// Information buttons keep the id of their text in the layout: the leading number of their Hint.
void NamedInLayouts(Named& named, size_t& layouts) {
    const fs::path root = testsupport::SourcePath("media/ui");
    for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
        if (entry.path().extension() != ".xml")
            continue;
        ++layouts;
        const std::string xml = testsupport::ReadFileBytes(entry.path().string());
        for (size_t object = xml.find("<Object>"); object != std::string::npos;) {
            const size_t next = xml.find("<Object>", object + 1);
            const size_t end = next == std::string::npos ? xml.size() : next;
            size_t at = object;
            const std::string name = Element(xml, "Name", at, end);
            at = object;
            const std::string hint = Element(xml, "Hint", at, end);
            if (name.find("InfoButton") != std::string::npos && !hint.empty() &&
                std::isdigit(static_cast<unsigned char>(hint[0])))
                named.ids[std::stoi(hint)].insert(entry.path().filename().string() + " " + name);
            object = next;
        }
    }
}

// The ids of media/string.txt whose row has a text in every language column (an empty column shows as no
// text in that language).
std::set<int> TableIds() {
    std::set<int> ids;
    const std::string table = testsupport::ReadFileBytes(testsupport::SourcePath("media/string.txt"));
    for (size_t line = table.find('\n'); line != std::string::npos; line = table.find('\n', line + 1)) {
        const size_t start = line + 1;
        const size_t end = std::min(table.find('\r', start), table.size());
        if (start >= end || !std::isdigit(static_cast<unsigned char>(table[start])))
            continue;
        std::vector<std::string> columns;
        for (size_t at = start; at <= end;) {
            const size_t tab = std::min(table.find('\t', at), end);
            columns.push_back(table.substr(at, tab - at));
            at = tab + 1;
        }
        // id, type, then the three languages
        if (columns.size() == 5 && !columns[2].empty() && !columns[3].empty() && !columns[4].empty())
            ids.insert(std::stoi(columns[0]));
    }
    return ids;
}

TEST(TextTableIdsTest, EveryIdTheSourcesOrLayoutsNameHasARow) {
    Named named = NamedInSources();
    // The scan must see through constants: these are named only that way.
    ASSERT_TRUE(named.ids.count(1013)) << "kTextLogoutAsk";
    ASSERT_TRUE(named.ids.count(35)) << "kTenThousandWord";
    EXPECT_TRUE(named.unresolved.empty())
        << "constants given to a text lookup whose value the scan cannot read: "
        << ::testing::PrintToString(named.unresolved);
    size_t layouts = 0;
    NamedInLayouts(named, layouts);
    ASSERT_GT(layouts, 0u);

    const std::set<int> table = TableIds();
    for (const auto& [id, where] : named.ids)
        EXPECT_TRUE(table.count(id)) << "text " << id << " is missing or empty; named in "
                                     << ::testing::PrintToString(where);
}

}  // namespace
