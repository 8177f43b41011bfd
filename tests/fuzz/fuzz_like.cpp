// The old LIKE wildcards as the engine runs them, against a reference built on std::regex, for short patterns and
// texts of a small alphabet: * any run, ? one character, # one digit, [abc] [!abc] [a-z] one of a set, a "[" without
// its "]" itself, letter case ignored.
#include "FuzzInput.h"
#include "data/SqlFunctions.h"

#include <cctype>
#include <regex>
#include <sqlite3.h>
#include <string>

namespace {
sqlite3* db = nullptr;
sqlite3_stmt* st = nullptr;
const char alphabet[] = "abAB09*?#[]!-.^\\$(";

// A character standing for itself inside or outside a set.
std::string escaped(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) ? std::string(1, c) : std::string("\\") + c;
}

// The pattern as a regular expression, built from the rules above, not from the program's matcher.
std::string reference(const std::string& pattern) {
    std::string re;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char p = pattern[i];
        const size_t close = p == '[' ? pattern.find(']', i + 1) : std::string::npos;
        if (p == '*') {
            re += "[\\s\\S]*";
        } else if (p == '?') {
            re += "[\\s\\S]";
        } else if (p == '#') {
            re += "[0-9]";
        } else if (close != std::string::npos) {
            std::string set = pattern.substr(i + 1, close - i - 1);
            const bool negate = !set.empty() && set[0] == '!';
            if (negate) set.erase(0, 1);
            std::string cls;
            for (size_t k = 0; k < set.size(); ++k) {
                if (k + 2 < set.size() && set[k + 1] == '-') {
                    if (set[k] <= set[k + 2]) cls += escaped(set[k]) + "-" + escaped(set[k + 2]);
                    k += 2;
                } else {
                    cls += escaped(set[k]);
                }
            }
            if (cls.empty())
                re += negate ? "[\\s\\S]" : "(?!)";
            else
                re += (negate ? "[^" : "[") + cls + "]";
            i = close;
        } else {
            re += escaped(p);
        }
    }
    return re;
}

std::string lower(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) abort();
    registerDialectFunctions(db);
    if (sqlite3_prepare_v2(db, "SELECT ?1 LIKE ?2", -1, &st, nullptr) != SQLITE_OK) abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    std::string pattern, text;
    const int patternLength = in.byte() % 9;
    for (int i = 0; i < patternLength; ++i)
        pattern += alphabet[in.byte() % (sizeof alphabet - 1)];
    while (!in.empty() && text.size() < 16)
        text += alphabet[in.byte() % (sizeof alphabet - 1)];

    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, text.c_str(), int(text.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, pattern.c_str(), int(pattern.size()), SQLITE_TRANSIENT);
    FUZZ_CHECK(sqlite3_step(st) == SQLITE_ROW, "LIKE did not run");
    const bool ours = sqlite3_column_int(st, 0) == 1;
    const bool expected = std::regex_match(lower(text), std::regex(reference(lower(pattern))));
    if (ours != expected) {
        fprintf(stderr, "text \"%s\" pattern \"%s\": ours %d, reference %d\n", text.c_str(), pattern.c_str(), ours,
                expected);
        abort();
    }
    return 0;
}
