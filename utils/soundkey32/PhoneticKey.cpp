#include "PhoneticKey.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kalmora::soundkey {
namespace {

// A set of bytes, built at compile time from the characters of a text.
struct CharSet {
    uint64_t bits[4] = {0, 0, 0, 0};
    constexpr explicit CharSet(const char* members) {
        for (const char* p = members; *p; ++p) {
            const auto c = static_cast<unsigned char>(*p);
            bits[c >> 6] |= uint64_t{1} << (c & 63);
        }
    }
    constexpr bool has(unsigned char c) const { return (bits[c >> 6] >> (c & 63)) & 1; }
};

// Pass 1, steps 1 and 2 in one table: accented letters folded by their Windows-1252 value,
// then everything but digits, capitals, vowels and the blank dropped (0).
struct FoldTable {
    unsigned char map[256] = {};
    constexpr FoldTable() {
        for (const char* p = "0123456789BCDFGHJKLMNPQRSTVWXZAEIOUY "; *p; ++p)
            map[static_cast<unsigned char>(*p)] = static_cast<unsigned char>(*p);
        auto range = [this](int from, int to, char letter) {
            for (int c = from; c <= to; ++c)
                map[c] = static_cast<unsigned char>(letter);
        };
        range(0xC0, 0xC5, 'A');
        range(0xE0, 0xE5, 'A');
        range(0xC8, 0xCB, 'E');
        range(0xE8, 0xEB, 'E');
        range(0xCC, 0xCF, 'I');
        range(0xEC, 0xEF, 'I');
        range(0xD1, 0xD1, 'N');
        range(0xD2, 0xD6, 'O');
        range(0xF2, 0xF6, 'O');
        range(0xD9, 0xDC, 'U');
        range(0xF9, 0xFC, 'U');
        range(0xDD, 0xDD, 'Y');
        range(0xFD, 0xFD, 'Y');
        range(0xFF, 0xFF, 'Y');
        range(0xC7, 0xC7, 'S'); // only the capital: the small cedilla is dropped
    }
};
constexpr FoldTable foldTable;

enum class Kind : uint8_t {
    All,      // replace every occurrence
    In,       // replace when the next character is in the set (the end of the text always is)
    NotIn,    // replace when the next character is not in the set
    WordEnd,  // the letter before a blank becomes a blank
    Remove,   // cut the character out
    Collapse, // runs of one non-blank character shrink to one
    Letters,  // one-letter replacements, in one pass
};

// After pass 1 the work text only holds bytes 0x20 (the blank) to 0x5F (digits, signs and
// capitals); a count of each tells which are present, so that most rules are skipped unread.
constexpr unsigned slot(char c) {
    return static_cast<unsigned char>(c) - 0x20u;
}

constexpr uint64_t presenceMask(const char* pattern) {
    uint64_t mask = 0;
    for (const char* p = pattern; *p; ++p)
        mask |= uint64_t{1} << slot(*p);
    return mask;
}

constexpr uint8_t length(const char* text) {
    uint8_t n = 0;
    while (text[n])
        ++n;
    return n;
}

struct Rule {
    Kind kind;
    const char* pattern;
    const char* replacement;
    const CharSet* set;
    uint8_t patternLength;
    uint8_t replacementLength;
    uint64_t needs; // the characters that must be present for the rule to do anything
};

constexpr Rule rule(Kind kind, const char* pattern, const char* replacement, const CharSet* set,
                    uint64_t extra = 0) {
    return {kind,
            pattern,
            replacement,
            set,
            length(pattern),
            length(replacement),
            presenceMask(pattern) | extra};
}
constexpr Rule all(const char* pattern, const char* replacement) {
    return rule(Kind::All, pattern, replacement, nullptr);
}
constexpr Rule in(const char* pattern, const char* replacement, const CharSet& set) {
    return rule(Kind::In, pattern, replacement, &set);
}
constexpr Rule notIn(const char* pattern, const char* replacement, const CharSet& set) {
    return rule(Kind::NotIn, pattern, replacement, &set);
}
constexpr Rule wordEnd(const char* letter) {
    return rule(Kind::WordEnd, letter, "", nullptr, presenceMask(" "));
}
constexpr Rule remove(const char* letter) {
    return rule(Kind::Remove, letter, "", nullptr);
}
constexpr Rule collapse() {
    return rule(Kind::Collapse, "", "", nullptr);
}

// A row of one-letter "all" rules, from[i] becoming to[i] in order. One pass gives the same text
// as the rules one after the other only when no rule makes a letter that a later one replaces.
constexpr bool onePassEqualsInOrder(const char* from, const char* to) {
    for (int i = 0; from[i]; ++i) {
        for (int j = i + 1; from[j]; ++j) {
            if (to[i] == from[j] || from[i] == from[j])
                return false;
        }
    }
    return length(from) == length(to);
}
constexpr Rule letters(const char* from, const char* to) {
    if (!onePassEqualsInOrder(from, to))
        throw "letters() rows must not feed one another";
    Rule r = rule(Kind::Letters, from, to, nullptr);
    r.needs = 0; // any one letter is enough
    return r;
}

// The sets are taken exactly as they are in the stored keys' rules: they differ from rule to rule.
constexpr CharSet consonants("BCDFGHJKLMNPQRSTVWXZ");
constexpr CharSet vowels("AEIOUY");
constexpr CharSet consonantsBlank("BCDFGHJKLMNPQRSTVWXZ ");
constexpr CharSet blank(" ");
constexpr CharSet vowelsBlank("AEIOUY ");
constexpr CharSet noHN("BCDFGJKLMPQRSTVWXZ ");
constexpr CharSet noHMN("BCDFGJKLPQRSTVWXZ ");
constexpr CharSet noHNBlank("BCDFGJKLMPQRSTVWXZ");
constexpr CharSet noMN("BCDFGHJKLPQRSTVWXZ ");

// Pass 2, the sound rules, in order (the leading "DE " rule comes before them).
constexpr Rule soundRules[] = {
    all(" DE ", " DE"),
    all("TION", "SION"),
    all("JOHA", "012"),
    all("AILL", "20"),
    all("ILLE", "0"),
    all("MAN", "M2N"),
    all("JOA", "012"),
    all("OIN", "46"),
    all("ENN", "5N"),
    all("OEU", "5"),
    all("EAU", "1"),
    in("GE", "JE", consonants),
    in("GE", "J", vowels),
    notIn("EIN", "6", vowels),
    notIn("EYN", "6", vowels),
    notIn("AIN", "6", vowels),
    notIn("AYN", "6", vowels),
    all("SCH", "9"),
    all("LD ", ""),
    all("LT ", ""),
    all("CE ", "S"),
    all("CE", "SE"),
    all("CI", "SI"),
    all("C1", "S1"),
    all("CY", "SY"),
    all("GE", "JE"),
    all("G5", "J5"),
    all("GI", "JI"),
    all("G1", "J1"),
    all("GY", "JY"),
    all("OI", "42"),
    in("OY", "42", consonantsBlank),
    all("GN", "N0"),
    all("OU", "4"),
    in("UM", "1M", blank),
    in("QU", "Q", vowelsBlank),
    in("GU", "G", vowelsBlank),
    all("EU", "5"),
    all("OE", "5"),
    all("AE", "5"),
    in("ET", "5", blank),
    all("AI", "5"),
    all("EI", "5"),
    all("AY", "5"),
    all("EY", "5"),
    in("ER", "5", blank),
    all("AU", "1"),
    all("OO", "1"),
    in("IN", "6", noHN),
    in("YN", "6", noHN),
    in("IM", "6", noHMN),
    in("YM", "6", noHMN),
    in("UN", "6", noHN),
    in("UM", "6", noHNBlank),
    in("EN", "7", noHN),
    in("AN", "7", noHN),
    in("EM", "7", noHMN),
    in("AM", "7", noHMN),
    in("ON", "8", noMN),
    in("OM", "8", noMN),
    all("CH", "9"),
    all("PH", "F"),
    all("TH", "TT"),
    all("Z", "S"),
    wordEnd("S"),
    all("E", "5"),
    wordEnd("5"),
    // I, Y, O, A, C, Q and G, then the letter pairs, applied from the last pair of their table
    // (M-N, U-3, W-V, B-P, D-T) to the first.
    letters("IYOACQG"
            "DBWUM",
            "0012KKK"
            "TPV3N"),
};

// Pass 3, compaction, in order.
constexpr Rule compactionRules[] = {
    in("2X", "2", blank),
    in("1X", "1", blank),
    in("3X", "3", blank),
    in("4X", "4", blank),
    in("5X", "5", blank),
    collapse(),
    remove("H"),
    wordEnd("T"),
    wordEnd("S"),
    wordEnd("5"),
    letters("SFVKJ", ":;<>@"),
    remove(" "),
};

// The work text: never longer than 199 bytes, since no rule lengthens it.
class WorkText {
public:
    WorkText(const char* name, std::size_t length) {
        text[0] = ' ';
        std::size_t n = 1;
        for (std::size_t i = 0; i < length; ++i) {
            const unsigned char kept = foldTable.map[static_cast<unsigned char>(name[i])];
            if (kept)
                text[n++] = static_cast<char>(kept);
        }
        text[n++] = ' ';
        text[n] = '\0';
        size = static_cast<int>(n);
        for (int i = 0; i < size; ++i)
            added(text[i]);
    }

    // Every occurrence of every item goes, also one that a removal brings together from the
    // text around it: the list is run again until a run removes nothing.
    void exclude(const char* list) {
        if (!list)
            return;
        for (bool again = true; again;) {
            again = false;
            const char* item = list;
            for (const char* end = std::strchr(item, ';'); end; end = std::strchr(item, ';')) {
                if (end > item)
                    again |= removeEvery(item, static_cast<int>(end - item));
                item = end + 1;
            }
        }
    }

    // "DE " opening the text (the exclusion list took the leading blank away) loses its blank.
    void joinLeadingDe() {
        if (size >= 3 && text[0] == 'D' && text[1] == 'E' && text[2] == ' ') {
            removed(' ');
            cut(2, 1);
        }
    }

    // Each rule is compiled on its own, with its pattern, set and kind as constants
    // (R::rule is one row of a rule table).
    template <class R> [[gnu::always_inline]] void apply() {
        constexpr const Rule& rule = R::rule;
        if ((presence & rule.needs) != rule.needs)
            return;
        if constexpr (rule.kind == Kind::All && rule.patternLength == 1 &&
                      rule.replacementLength == 1)
            translate(rule.pattern[0], rule.replacement[0]);
        else if constexpr (rule.kind == Kind::All || rule.kind == Kind::In ||
                           rule.kind == Kind::NotIn)
            replace<R>();
        else if constexpr (rule.kind == Kind::WordEnd)
            wordEnd(rule.pattern[0]);
        else if constexpr (rule.kind == Kind::Remove)
            removeAll(rule.pattern[0]);
        else if constexpr (rule.kind == Kind::Letters)
            translateLetters<R>();
        else
            collapseRuns();
    }

    int copyTo(char* key) const {
        std::memcpy(key, text, static_cast<std::size_t>(size) + 1);
        return size;
    }

private:
    void added(char c) {
        if (count[slot(c)]++ == 0)
            presence |= uint64_t{1} << slot(c);
    }
    void removed(char c) {
        if (--count[slot(c)] == 0)
            presence &= ~(uint64_t{1} << slot(c));
    }

    int find(const char* pattern, int patternLength, int from) const {
        const int last = size - patternLength;
        const char first = pattern[0];
        for (int i = from; i <= last; ++i) {
            if (text[i] != first)
                continue;
            int k = 1;
            while (k < patternLength && text[i + k] == pattern[k])
                ++k;
            if (k == patternLength)
                return i;
        }
        return -1;
    }

    void cut(int at, int n) {
        std::memmove(text + at, text + at + n, static_cast<std::size_t>(size - at - n) + 1);
        size -= n;
    }

    void replaceAt(int at, int patternLength, const char* replacement, int replacementLength) {
        for (int k = 0; k < patternLength; ++k)
            removed(text[at + k]);
        for (int k = 0; k < replacementLength; ++k) {
            text[at + k] = replacement[k];
            added(replacement[k]);
        }
        if (patternLength != replacementLength)
            cut(at + replacementLength, patternLength - replacementLength);
    }

    // After a cut the search starts again where an occurrence across the cut could begin, so
    // that no occurrence survives next to a removed one ("MME MME" loses both). True when
    // anything was removed.
    bool removeEvery(const char* pattern, int patternLength) {
        bool removedAny = false;
        for (int at = find(pattern, patternLength, 0); at >= 0;
             at = find(pattern, patternLength, at >= patternLength ? at - patternLength + 1 : 0)) {
            replaceAt(at, patternLength, "", 0);
            removedAny = true;
        }
        return removedAny;
    }

    // Replace all, with the rule's pattern as constants: the search goes on one position after
    // the start of the replaced occurrence, in the text as it now stands, so a replacement may
    // form a new occurrence (THH gives TTT); "in" and "not in" rules look at the
    // character after each occurrence, the end of the text counting as a member of every set.
    template <class R> [[gnu::noinline]] void replace() {
        constexpr const Rule& rule = R::rule;
        constexpr int patternLength = rule.patternLength;
        for (int at = find<R>(0); at >= 0; at = find<R>(at + 1)) {
            if constexpr (rule.kind != Kind::All) {
                const int next = at + patternLength;
                const bool member =
                    next == size || rule.set->has(static_cast<unsigned char>(text[next]));
                if (member != (rule.kind == Kind::In))
                    continue;
            }
            replaceAt(at, patternLength, rule.replacement, rule.replacementLength);
        }
    }

    // Sixteen start positions at a time: the text buffer has room for the reads past its end,
    // and the positions past the last possible start are masked out.
    template <class R> [[gnu::always_inline]] int find(int from) const {
        constexpr const Rule& rule = R::rule;
        constexpr int patternLength = rule.patternLength;
        const int last = size - patternLength;
#ifdef __SSE2__
        for (int base = from; base <= last; base += 16) {
            unsigned hits = candidates<R>(base, std::make_index_sequence<patternLength>{});
            if (last - base < 15)
                hits &= (2u << (last - base)) - 1;
            if (hits)
                return base + __builtin_ctz(hits);
        }
#else
        for (int i = from; i <= last; ++i) {
            if (matches<R>(i, std::make_index_sequence<patternLength>{}))
                return i;
        }
#endif
        return -1;
    }

#ifdef __SSE2__
    template <class R, std::size_t... k>
    [[gnu::always_inline]] unsigned candidates(int base, std::index_sequence<k...>) const {
        constexpr const Rule& rule = R::rule;
        const __m128i all = _mm_set1_epi8(-1);
        const __m128i hits =
            (all & ... &
             _mm_cmpeq_epi8(load(base + static_cast<int>(k)), _mm_set1_epi8(rule.pattern[k])));
        return static_cast<unsigned>(_mm_movemask_epi8(hits));
    }

    __m128i load(int at) const {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    }
#else
    template <class R, std::size_t... k>
    [[gnu::always_inline]] bool matches(int at, std::index_sequence<k...>) const {
        constexpr const Rule& rule = R::rule;
        return ((text[at + static_cast<int>(k)] == rule.pattern[k]) && ...);
    }
#endif

    void translate(char from, char to) {
        for (int i = 0; i < size; ++i) {
            if (text[i] == from)
                text[i] = to;
        }
        count[slot(to)] = static_cast<uint8_t>(count[slot(to)] + count[slot(from)]);
        count[slot(from)] = 0;
        presence = (presence & ~(uint64_t{1} << slot(from))) | (uint64_t{1} << slot(to));
    }

    template <class R> void translateLetters() {
        constexpr const Rule& rule = R::rule;
        static constexpr auto map = [] {
            std::array<char, 64> table{};
            for (unsigned c = 0; c < 64; ++c)
                table[c] = static_cast<char>(c + 0x20);
            for (int i = 0; R::rule.pattern[i]; ++i)
                table[slot(R::rule.pattern[i])] = R::rule.replacement[i];
            return table;
        }();
        for (int i = 0; i < size; ++i)
            text[i] = map[slot(text[i])];
        for (int i = 0; rule.pattern[i]; ++i) {
            const unsigned from = slot(rule.pattern[i]);
            const unsigned to = slot(rule.replacement[i]);
            count[to] = static_cast<uint8_t>(count[to] + count[from]);
            count[from] = 0;
            presence &= ~(uint64_t{1} << from);
            if (count[to])
                presence |= uint64_t{1} << to;
        }
    }

    // Left to right, each character is tested against the blank after it as it stood before:
    // only positions already passed are changed. The character before the first blank is kept.
    void wordEnd(char letter) {
        const char* firstBlank = static_cast<const char*>(std::memchr(text, ' ', size));
        if (!firstBlank)
            return;
        for (int i = static_cast<int>(firstBlank - text); i + 1 < size; ++i) {
            if (text[i] == letter && text[i + 1] == ' ') {
                text[i] = ' ';
                removed(letter);
                added(' ');
            }
        }
    }

    void removeAll(char letter) {
        int kept = 0;
        for (int i = 0; i < size; ++i) {
            if (text[i] != letter)
                text[kept++] = text[i];
        }
        text[kept] = '\0';
        size = kept;
        count[slot(letter)] = 0;
        presence &= ~(uint64_t{1} << slot(letter));
    }

    void collapseRuns() {
        int kept = 0;
        for (int i = 0; i < size; ++i) {
            if (text[i] != ' ' && text[i] == text[i + 1]) {
                removed(text[i]);
                continue;
            }
            text[kept++] = text[i];
        }
        text[kept] = '\0';
        size = kept;
    }

    // The work text, then room for reading 16 bytes from its last possible position.
    char text[maxInputLength + 3 + 32] = {};
    int size = 0;
    uint8_t count[64] = {}; // at most 199 of one character
    uint64_t presence = 0;
};

template <const auto& rules, std::size_t index> struct RowOf {
    static constexpr const Rule& rule = rules[index];
};

template <const auto& rules, std::size_t... index>
void applyAll(WorkText& work, std::index_sequence<index...>) {
    (work.apply<RowOf<rules, index>>(), ...);
}

template <const auto& rules> void applyAll(WorkText& work) {
    applyAll<rules>(work, std::make_index_sequence<std::size(rules)>{});
}

} // namespace

int phoneticKey(const char* name, std::size_t length, const char* exclusions, char* key) {
    if (length > maxInputLength)
        length = maxInputLength;
    WorkText work(name, length);
    work.exclude(exclusions);
    work.joinLeadingDe();
    applyAll<soundRules>(work);
    applyAll<compactionRules>(work);
    return work.copyTo(key);
}

} // namespace kalmora::soundkey
