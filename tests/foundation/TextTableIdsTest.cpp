// Every text-table id the program asks for, in its sources or its layouts, has a row in media/string.txt: a
// missing row shows as an empty text, which nothing else would catch. The ids are read from the code itself:
// the lookups (GetText and every helper that hands one of its parameters on to a lookup, found from the
// sources), the constants, ranges, choices and locals their id arguments are made of, and the layouts' hints
// that hold text ids.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/TestSupport.h"

// Named, so that the scanner's helpers never meet another test's file-local names in a unity batch.
namespace texttableids {
namespace {

namespace fs = std::filesystem;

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

// ---- Functions, calls and their arguments ----

bool IsIdentifier(const std::string& token) {
    return !token.empty() && (std::isalpha(static_cast<unsigned char>(token[0])) || token[0] == '_');
}

// The index of the bracket that closes the one at `open`, or the end.
size_t Closing(const std::vector<std::string>& t, size_t open) {
    int depth = 0;
    for (size_t i = open; i < t.size(); ++i) {
        if (t[i] == "(" || t[i] == "[" || t[i] == "{")
            ++depth;
        else if (t[i] == ")" || t[i] == "]" || t[i] == "}")
            --depth;
        if (depth == 0)
            return i;
    }
    return t.size();
}

// The index of the bracket that opens the one closing at `close`, or the end.
size_t Opening(const std::vector<std::string>& t, size_t close) {
    int depth = 0;
    for (size_t i = close + 1; i-- > 0;) {
        if (t[i] == ")" || t[i] == "]" || t[i] == "}")
            ++depth;
        else if (t[i] == "(" || t[i] == "[" || t[i] == "{")
            --depth;
        if (depth == 0)
            return i;
    }
    return t.size();
}

// A half-open run of tokens.
struct Span {
    size_t begin = 0;
    size_t end = 0;
    bool Empty() const { return begin >= end; }
};

// The arguments of the call whose "(" is at `open`, split at the commas of its own level.
std::vector<Span> Arguments(const std::vector<std::string>& t, size_t open) {
    const size_t close = Closing(t, open);
    std::vector<Span> arguments;
    if (close >= t.size() || close == open + 1)
        return arguments;
    size_t start = open + 1;
    int depth = 0;
    for (size_t i = open + 1; i < close; ++i) {
        if (t[i] == "(" || t[i] == "[" || t[i] == "{")
            ++depth;
        else if (t[i] == ")" || t[i] == "]" || t[i] == "}")
            --depth;
        else if (depth == 0 && t[i] == ",") {
            arguments.push_back({start, i});
            start = i + 1;
        }
    }
    arguments.push_back({start, close});
    return arguments;
}

// A function body (or a lambda's) with its name and the names of its parameters.
struct Definition {
    std::string name;
    bool fileLocal = false;  // a free function of a .cpp file, or a lambda: called from that file only
    std::vector<std::string> parameters;
    size_t bodyBegin = 0;  // the "{"
    size_t bodyEnd = 0;    // the "}"
};

const std::set<std::string> kNotFunctions = {"if", "for", "while", "switch", "catch", "return", "sizeof",
                                             "decltype", "alignof", "noexcept", "requires"};

// The parameter names of the list whose "(" is at `open`: the last identifier of each before any default.
std::vector<std::string> ParameterNames(const std::vector<std::string>& t, size_t open) {
    std::vector<std::string> names;
    for (const Span& parameter : Arguments(t, open)) {
        std::string name;
        for (size_t i = parameter.begin; i < parameter.end && t[i] != "="; ++i)
            if (IsIdentifier(t[i]))
                name = t[i];
        names.push_back(name);
    }
    return names;
}

std::vector<Definition> ReadDefinitions(const std::vector<std::string>& t, bool header) {
    static const std::set<std::string> kAfterParameters = {"const", "override", "final", "noexcept", "mutable"};
    std::vector<Definition> definitions;
    for (size_t i = 1; i < t.size(); ++i) {
        if (t[i] != "{")
            continue;
        size_t at = i - 1;
        // A trailing return type: "(...) -> Type {".
        for (size_t k = at; k > 0 && i - k < 12; --k) {
            if (t[k] == "->") {
                at = k - 1;
                break;
            }
            if (t[k] == ";" || t[k] == "{" || t[k] == "}" || t[k] == ")" || t[k] == "(")
                break;
        }
        while (at > 0 && kAfterParameters.count(t[at]))
            --at;
        if (t[at] != ")")
            continue;
        const size_t open = Opening(t, at);
        if (open >= t.size() || open == 0)
            continue;
        Definition definition;
        const std::string& before = t[open - 1];
        if (before == "]") {
            // A lambda keeps the name of the variable it is stored in: "auto name = [...](...) {".
            const size_t capture = Opening(t, open - 1);
            if (capture < 2 || capture >= t.size() || t[capture - 1] != "=" || !IsIdentifier(t[capture - 2]))
                continue;
            definition.name = t[capture - 2];
            definition.fileLocal = true;
        } else {
            if (!IsIdentifier(before) || kNotFunctions.count(before))
                continue;
            definition.name = before;
            definition.fileLocal = !header && !(open >= 2 && t[open - 2] == "::");
        }
        definition.parameters = ParameterNames(t, open);
        definition.bodyBegin = i;
        definition.bodyEnd = Closing(t, i);
        definitions.push_back(std::move(definition));
    }
    return definitions;
}

struct SourceFile {
    std::string path;  // relative to source/
    std::string stem;  // the path without its extension: a header and its source share it
    std::vector<std::string> tokens;
    std::vector<Definition> definitions;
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
        file.definitions = ReadDefinitions(file.tokens, extension == ".h");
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

// ---- Text ids of the sources ----

// How a lookup takes its text id: the value of one argument plus an offset.
struct IdArgument {
    size_t argument = 0;
    int offset = 0;
    auto operator<=>(const IdArgument&) const = default;
};
using Signature = std::set<IdArgument>;

// The lookups by name. GetText is the one the table offers; every function that hands one of its parameters
// on to a lookup as the id is a lookup too. A name that another definition in reach uses otherwise (an overload,
// another class's method) is not followed, so that a code or an index given to that one is never read as an id.
struct Lookups {
    std::map<std::string, Signature> global;
    std::map<std::string, std::map<std::string, Signature>> local;  // by file, then name
    std::map<std::string, std::set<std::string>> localNames;        // every file-local definition's name

    // A call through "." or "->" reaches class members only, never a file's own helpers.
    const Signature* Find(const std::string& name, const std::string& path, bool member) const {
        const auto file = localNames.find(path);
        if (!member && file != localNames.end() && file->second.count(name)) {
            const auto own = local.find(path);
            if (own == local.end())
                return nullptr;
            const auto found = own->second.find(name);
            return found == own->second.end() ? nullptr : &found->second;
        }
        const auto found = global.find(name);
        return found == global.end() ? nullptr : &found->second;
    }
};

const char* const kTableLookup = "GetText";
const Signature kTableSignature = {{1, 0}};  // (out, id, format arguments...)

using Values = std::optional<std::set<int>>;  // nullopt: not fixed by the code

struct Named {
    std::map<int, std::set<std::string>> ids;  // id -> the files or layouts that name it
    std::set<std::string> unresolved;          // constants given to a lookup whose value could not be read
};

// Where a call stands: its file, the bodies around it and the names of their parameters.
struct Scope {
    const SourceFile* file = nullptr;
    const Constants* constants = nullptr;
    size_t call = 0;
    size_t from = 0;  // the outermost enclosing body's "{": locals are looked for after it
    std::set<std::string> parameters;
    std::set<std::string>* unresolved = nullptr;
};

Scope ScopeOf(const SourceFile& file, const Constants& constants, size_t call, std::set<std::string>* unresolved) {
    Scope scope{&file, &constants, call, call, {}, unresolved};
    for (const Definition& definition : file.definitions) {
        if (definition.bodyBegin < call && call < definition.bodyEnd) {
            scope.from = std::min(scope.from, definition.bodyBegin);
            scope.parameters.insert(definition.parameters.begin(), definition.parameters.end());
        }
    }
    if (scope.from == call)
        scope.from = 0;
    return scope;
}

// The end of the statement that starts at `at`: its block's "}" or its ";".
size_t StatementEnd(const std::vector<std::string>& t, size_t at) {
    if (at < t.size() && t[at] == "{")
        return Closing(t, at);
    int depth = 0;
    for (size_t i = at; i < t.size(); ++i) {
        if (t[i] == "(" || t[i] == "[" || t[i] == "{")
            ++depth;
        else if (t[i] == ")" || t[i] == "]" || t[i] == "}")
            --depth;
        else if (depth == 0 && t[i] == ";")
            return i;
        if (depth < 0)
            return i;
    }
    return t.size();
}

// The "(" of the for statement whose header has `at` before its first ";" (where a loop declares its variable),
// or the end.
size_t ForHeaderAround(const std::vector<std::string>& t, size_t from, size_t at) {
    for (size_t k = at; k-- > from;) {
        if (t[k] == ";" || t[k] == "{" || t[k] == "}")
            break;
        if (t[k] == "(" && k > 0 && t[k - 1] == "for" && Closing(t, k) > at)
            return k;
    }
    return t.size();
}

constexpr size_t kMostValues = 2000;

Values ValuesOf(const Scope& scope, Span span, int depth);

// A single value, or nothing.
std::optional<int> SingleValue(const Scope& scope, Span span, int depth) {
    const Values values = ValuesOf(scope, span, depth);
    if (!values || values->size() != 1)
        return std::nullopt;
    return *values->begin();
}

// The values a variable holds where the call stands: a for loop's range, a range-for's list, or what its
// declaration and assignments before the call give it.
Values VariableValues(const Scope& scope, const std::string& name, int depth) {
    const std::vector<std::string>& t = scope.file->tokens;
    if (scope.parameters.count(name) || depth > 4)
        return std::nullopt;
    std::set<int> values;
    bool fixed = false;
    for (size_t j = scope.call; j-- > scope.from + 1;) {
        if (t[j] != name || j + 2 >= t.size())
            continue;
        const size_t header = ForHeaderAround(t, scope.from, j);
        if (header < t.size()) {
            const size_t close = Closing(t, header);
            // A loop's own variable counts only inside the loop.
            if (scope.call > StatementEnd(t, close + 1))
                continue;
            if (t[j + 1] == ":")
                return ValuesOf(scope, {j + 2, close}, depth + 1);
            if (t[j + 1] != "=")
                continue;
            const size_t first = StatementEnd(t, j);
            const size_t second = first < close ? StatementEnd(t, first + 1) : close;
            const std::optional<int> start = SingleValue(scope, {j + 2, first}, depth + 1);
            if (!start || second >= close || first + 3 >= second || t[first + 1] != name || t[first + 2] != "<")
                return std::nullopt;
            const bool inclusive = t[first + 3] == "=";
            const std::optional<int> bound = SingleValue(scope, {first + (inclusive ? 4 : 3), second}, depth + 1);
            int step = 0;
            const std::vector<std::string> increment(t.begin() + static_cast<std::ptrdiff_t>(second + 1),
                                                     t.begin() + static_cast<std::ptrdiff_t>(close));
            if (increment == std::vector<std::string>{"+", "+", name} ||
                increment == std::vector<std::string>{name, "+", "+"})
                step = 1;
            else if (increment.size() == 4 && increment[0] == name && increment[1] == "+" && increment[2] == "=" &&
                     IsNumber(increment[3]))
                step = std::stoi(increment[3]);
            const int last = bound ? *bound - (inclusive ? 0 : 1) : *start - 1;
            if (!bound || step <= 0 || last < *start || static_cast<size_t>((last - *start) / step) >= kMostValues)
                return std::nullopt;
            for (int v = *start; v <= last; v += step)
                values.insert(v);
            return values;
        }
        // A declaration or an assignment ("==", "<=" and the like are other tokens around the "=").
        if (t[j + 1] != "=" || t[j + 2] == "=" || t[j - 1] == "." || t[j - 1] == "->")
            continue;
        if (const Values assigned = ValuesOf(scope, {j + 2, StatementEnd(t, j + 2)}, depth + 1)) {
            values.insert(assigned->begin(), assigned->end());
            fixed = true;
        }
    }
    if (!fixed)
        return std::nullopt;
    return values;
}

// One term of a sum: a number, a constant (an array's constant gives all its values), a variable, or an
// expression in brackets or a cast. `named` tells whether a named constant gave it.
Values TermValues(const Scope& scope, Span span, int depth, bool& named) {
    const std::vector<std::string>& t = scope.file->tokens;
    named = false;
    if (span.Empty())
        return std::nullopt;
    if (span.end - span.begin == 1 && IsNumber(t[span.begin]))
        return std::set<int>{std::stoi(t[span.begin])};
    if (t[span.begin] == "(" && Closing(t, span.begin) == span.end - 1)
        return ValuesOf(scope, {span.begin + 1, span.end - 1}, depth);
    if (t[span.begin] == "static_cast" && t[span.end - 1] == ")") {
        const size_t open = Opening(t, span.end - 1);
        return open > span.begin ? ValuesOf(scope, {open + 1, span.end - 1}, depth) : std::nullopt;
    }
    if (t[span.begin] == "{") {
        std::set<int> all;
        for (const Span& element : Arguments(t, span.begin))
            if (const Values values = ValuesOf(scope, element, depth))
                all.insert(values->begin(), values->end());
        return all.empty() ? std::nullopt : Values(all);
    }
    size_t at = span.begin;
    while (at + 2 < span.end && t[at + 1] == "::")
        at += 2;
    const bool indexed = at + 1 < span.end && t[at + 1] == "[" && Closing(t, at + 1) == span.end - 1;
    if (at + 1 != span.end && !indexed)
        return std::nullopt;
    if (IsConstantName(t[at])) {
        const std::set<int> values = Resolve(*scope.constants, t[at], *scope.file);
        if (values.empty()) {
            scope.unresolved->insert(scope.file->path + ": " + t[at]);
            return std::nullopt;
        }
        named = true;
        return values;
    }
    if (at == span.begin && !indexed && IsIdentifier(t[at]))
        return VariableValues(scope, t[at], depth);
    return std::nullopt;
}

// A product of terms ("2 * role" over a loop): every factor must be fixed.
Values ProductValues(const Scope& scope, Span span, int depth, bool& named) {
    const std::vector<std::string>& t = scope.file->tokens;
    std::vector<Span> factors;
    int level = 0;
    size_t start = span.begin;
    for (size_t i = span.begin; i < span.end; ++i) {
        if (t[i] == "(" || t[i] == "[" || t[i] == "{")
            ++level;
        else if (t[i] == ")" || t[i] == "]" || t[i] == "}")
            --level;
        else if (level == 0 && t[i] == "*" && i > start) {
            factors.push_back({start, i});
            start = i + 1;
        }
    }
    factors.push_back({start, span.end});
    if (factors.size() == 1)
        return TermValues(scope, span, depth, named);
    std::set<int> products = {1};
    named = false;
    for (const Span& factor : factors) {
        bool factorNamed = false;
        const Values values = TermValues(scope, factor, depth, factorNamed);
        if (!values)
            return std::nullopt;
        named = named || factorNamed;
        std::set<int> next;
        for (int a : products)
            for (int b : *values)
                next.insert(a * b);
        if (next.size() > kMostValues)
            return std::nullopt;
        products = std::move(next);
    }
    return products;
}

// The values an expression can take: a choice gives both sides; a sum adds its terms. A term the code does not
// fix (a call, a member, a variable of unknown value) counts as 0 beside a named constant, so "kFirst + i"
// still gives the first id; without a named constant the sum is not fixed. A parameter leaves the sum to the
// function's callers, the function being a lookup of its own (FindLookups).
Values ValuesOf(const Scope& scope, Span span, int depth) {
    const std::vector<std::string>& t = scope.file->tokens;
    if (span.Empty() || depth > 8)
        return std::nullopt;
    int level = 0;
    for (size_t i = span.begin; i < span.end; ++i) {
        if (t[i] == "(" || t[i] == "[" || t[i] == "{")
            ++level;
        else if (t[i] == ")" || t[i] == "]" || t[i] == "}")
            --level;
        else if (level == 0 && t[i] == "?") {
            int nested = 0;
            for (size_t c = i + 1; c < span.end; ++c) {
                if (t[c] == "(" || t[c] == "[" || t[c] == "{")
                    ++level;
                else if (t[c] == ")" || t[c] == "]" || t[c] == "}")
                    --level;
                else if (level == 0 && t[c] == "?")
                    ++nested;
                else if (level == 0 && t[c] == ":" && nested-- == 0) {
                    Values first = ValuesOf(scope, {i + 1, c}, depth + 1);
                    const Values second = ValuesOf(scope, {c + 1, span.end}, depth + 1);
                    if (!first)
                        return second;
                    if (second)
                        first->insert(second->begin(), second->end());
                    return first;
                }
            }
            return std::nullopt;
        }
    }
    std::set<int> sums = {0};
    bool anyNamed = false, anyLoose = false;
    size_t start = span.begin;
    int sign = 1;
    level = 0;
    for (size_t i = span.begin; i <= span.end; ++i) {
        const bool last = i == span.end;
        if (!last) {
            if (t[i] == "(" || t[i] == "[" || t[i] == "{")
                ++level;
            else if (t[i] == ")" || t[i] == "]" || t[i] == "}")
                --level;
        }
        if (!last && !(level == 0 && i > start && (t[i] == "+" || t[i] == "-")))
            continue;
        if (i == start + 1 && scope.parameters.count(t[start]))
            return std::nullopt;
        bool named = false;
        const Values term = ProductValues(scope, {start, i}, depth, named);
        if (!term) {
            anyLoose = true;
        } else {
            anyNamed = anyNamed || named;
            std::set<int> next;
            for (int a : sums)
                for (int b : *term)
                    next.insert(a + sign * b);
            if (next.size() > kMostValues)
                return std::nullopt;
            sums = std::move(next);
        }
        if (!last)
            sign = t[i] == "+" ? 1 : -1;
        start = i + 1;
    }
    if (anyLoose && !anyNamed)
        return std::nullopt;
    return sums;
}

// Each lookup call in the file: its name's signature and the "(" of its arguments.
template <class Visit>
void ForEachLookupCall(const SourceFile& file, const Lookups& lookups, Visit visit) {
    const std::vector<std::string>& t = file.tokens;
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i + 1] != "(" || !IsIdentifier(t[i]))
            continue;
        const bool member = i > 0 && (t[i - 1] == "." || t[i - 1] == "->");
        if (const Signature* signature = lookups.Find(t[i], file.path, member))
            visit(i, *signature);
    }
}

// The lookups a set of sources offers: GetText, then the helpers around it, over and over, until no more
// come to light.
Lookups FindLookups(const std::vector<SourceFile>& files, const Constants& constants) {
    Lookups lookups;
    lookups.global[kTableLookup] = kTableSignature;
    for (const SourceFile& file : files)
        for (const Definition& definition : file.definitions)
            if (definition.fileLocal)
                lookups.localNames[file.path].insert(definition.name);
    std::set<std::string> ignored;
    for (int round = 0; round < 10; ++round) {
        std::map<std::string, std::vector<Signature>> global;
        std::map<std::string, std::map<std::string, std::vector<Signature>>> local;
        for (const SourceFile& file : files) {
            const std::vector<std::string>& t = file.tokens;
            std::vector<std::pair<size_t, Signature>> calls;
            ForEachLookupCall(file, lookups, [&](size_t call, const Signature& callee) { calls.push_back({call, callee}); });
            for (const Definition& definition : file.definitions) {
                if (definition.name == kTableLookup)
                    continue;
                Signature signature;
                for (const auto& [call, callee] : calls) {
                    if (call <= definition.bodyBegin || call >= definition.bodyEnd)
                        continue;
                    const std::vector<Span> arguments = Arguments(t, call + 1);
                    const Scope scope = ScopeOf(file, constants, call, &ignored);
                    for (const IdArgument& id : callee) {
                        if (id.argument >= arguments.size())
                            continue;
                        // The parameter alone, or with a fixed offset on either side.
                        const Span a = arguments[id.argument];
                        const size_t length = a.end - a.begin;
                        if (length != 1 && !(length == 3 && t[a.begin + 1] == "+"))
                            continue;
                        auto parameter = std::find(definition.parameters.begin(), definition.parameters.end(), t[a.begin]);
                        Span offset = length == 3 ? Span{a.begin + 2, a.end} : Span{};
                        if (parameter == definition.parameters.end() && length == 3) {
                            parameter = std::find(definition.parameters.begin(), definition.parameters.end(),
                                                  t[a.begin + 2]);
                            offset = Span{a.begin, a.begin + 1};
                        }
                        if (parameter == definition.parameters.end())
                            continue;
                        const std::optional<int> added =
                            offset.Empty() ? std::optional<int>(0) : SingleValue(scope, offset, 0);
                        if (added)
                            signature.insert(
                                {static_cast<size_t>(parameter - definition.parameters.begin()), id.offset + *added});
                    }
                }
                if (definition.fileLocal)
                    local[file.path][definition.name].push_back(signature);
                else
                    global[definition.name].push_back(signature);
            }
        }
        // A name is followed only when every definition in reach hands its id on the same way.
        auto agreed = [](const std::vector<Signature>& signatures) -> std::optional<Signature> {
            if (signatures.empty() || signatures.front().empty())
                return std::nullopt;
            for (const Signature& signature : signatures)
                if (signature != signatures.front())
                    return std::nullopt;
            return signatures.front();
        };
        Lookups next;
        next.localNames = lookups.localNames;
        next.global[kTableLookup] = kTableSignature;
        for (const auto& [name, signatures] : global)
            if (const std::optional<Signature> signature = agreed(signatures))
                next.global[name] = *signature;
        for (const auto& [path, names] : local)
            for (const auto& [name, signatures] : names)
                if (const std::optional<Signature> signature = agreed(signatures))
                    next.local[path][name] = *signature;
        if (next.global == lookups.global && next.local == lookups.local)
            break;
        lookups = std::move(next);
    }
    return lookups;
}

Named NamedInSources() {
    const std::vector<SourceFile> files = ReadSources();
    const Constants constants = ReadConstants(files);
    const Lookups lookups = FindLookups(files, constants);
    Named named;
    for (const SourceFile& file : files) {
        const std::vector<std::string>& t = file.tokens;
        for (size_t i = 0; i + 2 < t.size(); ++i)
            if (NamesATextId(t[i]) && t[i + 1] == "=" && IsNumber(t[i + 2]))
                named.ids[std::stoi(t[i + 2])].insert(file.path);
        ForEachLookupCall(file, lookups, [&](size_t call, const Signature& signature) {
            const std::vector<Span> arguments = Arguments(t, call + 1);
            const Scope scope = ScopeOf(file, constants, call, &named.unresolved);
            for (const IdArgument& id : signature) {
                if (id.argument >= arguments.size())
                    continue;
                if (const Values values = ValuesOf(scope, arguments[id.argument], 0))
                    for (int value : *values)
                        if (value + id.offset > 0)  // 0 and below stand for "no text"
                            named.ids[value + id.offset].insert(file.path);
            }
        });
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

// The numbers of a hint made of numbers and blanks only; none for any other hint.
std::vector<int> HintNumbers(const std::string& hint) {
    std::vector<int> numbers;
    size_t at = 0;
    while (at < hint.size()) {
        if (hint[at] == ' ') {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < hint.size() && std::isdigit(static_cast<unsigned char>(hint[end])))
            ++end;
        if (end == at || end - at > 9)
            return {};
        numbers.push_back(std::stoi(hint.substr(at, end - at)));
        at = end;
    }
    return numbers;
}

// Layouts keep text ids in hints: an information button's Hint starts with the id of its text, and a page
// button of the report holds the ids of the texts its page's two information buttons show.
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
            const std::string where = entry.path().filename().string() + " " + name;
            if (name.find("InfoButton") != std::string::npos && !hint.empty() &&
                std::isdigit(static_cast<unsigned char>(hint[0])))
                named.ids[std::stoi(hint)].insert(where);
            if (name.find("FuncButton") != std::string::npos)
                for (int id : HintNumbers(hint))
                    named.ids[id].insert(where);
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

TEST(TextTableIdsTest, EveryIdTheSourcesOrLayoutsAskForHasARow) {
    Named named = NamedInSources();
    // The scan must see through what the code makes its ids of; each of these is asked for only that way.
    struct Reached {
        int id;
        const char* file;
        const char* how;
    };
    const Reached reached[] = {
        {1013, "app/screens/mainframe/MainFrameUI.h", "a kText constant: kTextLogoutAsk"},
        {35, "globalfunc/NumberFormat.cpp", "a constant of another name given to GetText: kTenThousandWord"},
        {237, "ui/TimePickUI.cpp", "a loop over the week from kTextSunday"},
        {30012, "app/screens/LoginUI.cpp", "every second id over a loop: kTextServiceName + 2 * role"},
        {109, "screens/views/ViewDetailUISeries.cpp", "a number given to the shared helper around GetText: texts::Of"},
        {7030, "screens/stock/IndicatorLegends.cpp", "a helper that adds its own base: ColourText(29)"},
    };
    for (const Reached& r : reached)
        EXPECT_TRUE(named.ids[r.id].count(r.file)) << r.how;
    EXPECT_TRUE(named.unresolved.empty())
        << "constants given to a text lookup whose value the scan cannot read: "
        << ::testing::PrintToString(named.unresolved);
    size_t layouts = 0;
    NamedInLayouts(named, layouts);
    ASSERT_GT(layouts, 0u);
    EXPECT_TRUE(named.ids[7105].count("analysereportui.xml FuncButton0")) << "a page button's hint";

    const std::set<int> table = TableIds();
    for (const auto& [id, where] : named.ids)
        EXPECT_TRUE(table.count(id)) << "text " << id << " is missing or empty; named in "
                                     << ::testing::PrintToString(where);
}

}  // namespace
}  // namespace texttableids
