#include "desk/address/address_text.h"

#include <algorithm>
#include <charconv>
#include <span>
#include <vector>

#include "common/state_names.h"
#include "common/street_words.h"
#include "common/text_compare.h"
#include "desk/address/address_words.h"
#include "desk/address/ordinal_words.h"

namespace quill {

namespace {

// Longer than any address; a pasted page is no address.
constexpr size_t max_address_length = 256;
// Beyond any house number, and within int32_t.
constexpr size_t max_house_digits = 9;

constexpr std::string_view message_empty =
    "Type an address: the house number and the street, such as 1600 Pennsylvania Ave NW.";
constexpr std::string_view message_too_long = "That is too long for an address.";
constexpr std::string_view message_script =
    "Type the address in Latin letters: the streets of the map are written in them.";
constexpr std::string_view message_no_number =
    "Start with the house number, such as 1600 in 1600 Pennsylvania Ave NW.";
constexpr std::string_view message_long_number = "A house number has at most 9 figures.";
constexpr std::string_view message_no_street =
    "Add the street after the house number, such as 1600 Pennsylvania Ave NW.";

// The postal secondary unit designators. Those taking no number ("Rear")
// are read only once the street has ended: "West Side Ave" is no unit.
struct unit_word {
    std::string_view word;
    bool takes_number;
};
constexpr unit_word unit_words[] = {
    {"#", true},          {"Apt", true},        {"Apartment", true}, {"Bldg", true},     {"Building", true},
    {"Dept", true},       {"Department", true}, {"Fl", true},        {"Floor", true},    {"Hngr", true},
    {"Hangar", true},     {"Lot", true},        {"Pier", true},      {"Rm", true},       {"Room", true},
    {"Slip", true},       {"Spc", true},        {"Space", true},     {"Ste", true},      {"Suite", true},
    {"Stop", true},       {"Trlr", true},       {"Trailer", true},   {"Unit", true},     {"Bsmt", false},
    {"Basement", false},  {"Frnt", false},      {"Front", false},    {"Lbby", false},    {"Lobby", false},
    {"Lowr", false},      {"Lower", false},     {"Ofc", false},      {"Office", false},  {"Ph", false},
    {"Penthouse", false}, {"Rear", false},      {"Side", false},     {"Uppr", false},    {"Upper", false},
};

constexpr std::string_view country_names[] = {"USA", "US", "United States", "United States of America"};

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// A figure or a letter, those of Latin-1 included.
bool is_name_character(char c) { return is_digit(c) || is_ascii_letter(c) || static_cast<unsigned char>(c) >= 0xC0; }

size_t leading_digits(std::string_view word)
{
    return size_t(std::find_if(word.begin(), word.end(), [](char c) { return !is_digit(c); }) - word.begin());
}

bool all_digits(std::string_view word) { return !word.empty() && leading_digits(word) == word.size(); }

bool is_type(std::string_view word) { return find_street_type(word) != nullptr; }
bool is_street_word(std::string_view word) { return is_type(word) || find_direction(word) != nullptr; }

// The number of a unit: figures in it ("2", "12A"), or a single letter.
bool is_unit_number(std::string_view word)
{
    return (word.size() == 1 && is_ascii_letter(word[0])) || std::any_of(word.begin(), word.end(), is_digit);
}

enum class number_form { none, plain, other, too_long };

// "1600", "12-34" (Queens), "221-B" and "221B".
number_form house_number_form(std::string_view word)
{
    const size_t digits = leading_digits(word);
    if (digits == 0)
        return number_form::none;
    if (digits > max_house_digits)
        return number_form::too_long;
    std::string_view rest = word.substr(digits);
    if (rest.empty())
        return number_form::plain;
    if (rest[0] == '-')
        rest.remove_prefix(1);
    if (rest.size() == 1 && is_ascii_letter(rest[0]))
        return number_form::other;
    const size_t more = leading_digits(rest);
    if (more == 0 || more != rest.size())
        return number_form::none;
    return more > max_house_digits ? number_form::too_long : number_form::other;
}

bool is_fraction(std::string_view word)
{
    const size_t slash = word.find('/');
    return slash != std::string_view::npos && all_digits(word.substr(0, slash)) && all_digits(word.substr(slash + 1));
}

bool is_zip(std::string_view word)
{
    if (word.size() == 10 && word[5] == '-')  // ZIP+4
        return all_digits(word.substr(0, 5)) && all_digits(word.substr(6));
    return word.size() == 5 && all_digits(word);
}

// The words of a name with ordinals in figures, the rest as given.
std::string name_text(std::span<const std::string_view> words)
{
    std::string text, ordinal;
    for (size_t i = 0; i < words.size();) {
        if (!text.empty())
            text += ' ';
        if (const size_t taken = read_ordinal(words.subspan(i), ordinal)) {
            text += ordinal;
            i += taken;
        } else {
            text += words[i++];
        }
    }
    return text;
}

const unit_word* find_unit(std::string_view word)
{
    for (const unit_word& unit : unit_words)
        if (equal_ignoring_ascii_case(word, unit.word))
            return &unit;
    return nullptr;
}

parsed_address failure(std::string_view why)
{
    parsed_address a;
    a.problem = why;
    return a;
}

class address_reader {
public:
    explicit address_reader(const address_words& words) : w_(words)
    {
        for (size_t i = 0; i < w_.size(); ++i)
            list_.push_back(w_[i]);
    }

    parsed_address read() const
    {
        if (w_.size() == 0)
            return failure(message_empty);
        parsed_address a;
        switch (house_number_form(w_[0])) {
        case number_form::none: return failure(message_no_number);
        case number_form::too_long: return failure(message_long_number);
        case number_form::plain: {
            int32_t value = 0;
            std::from_chars(w_[0].data(), w_[0].data() + w_[0].size(), value);
            a.house_value = value;
            break;
        }
        case number_form::other: break;
        }
        size_t b = 1, e = w_.size();
        if (b < e && is_fraction(w_[b])) {
            a.house_value.reset();
            ++b;
        }
        a.house_number = w_.run(0, b);

        e = without_country(b, e);
        if (e > b && is_zip(w_[e - 1]))
            a.zip = w_[--e].substr(0, 5);
        e = read_state(b, e, a);
        if (b == e || starts_unit(b, e, false))
            return failure(message_no_street);

        const size_t street_end = end_of_street(b, e);
        read_street(b, street_end, a);
        if (std::none_of(a.name.begin(), a.name.end(), is_name_character))
            return failure(message_no_street);
        const size_t city_start = read_unit(street_end, e, a);
        if (city_start < e)
            a.city = w_.run(last_group(city_start, e), e);
        return a;
    }

private:
    // Where the last comma group of [b, e) starts.
    size_t last_group(size_t b, size_t e) const
    {
        for (size_t i = e; i-- > b + 1;)
            if (w_.comma_before(i))
                return i;
        return b;
    }

    // A country as the last comma group ("..., DC 20500, USA") is passed over.
    size_t without_country(size_t b, size_t e) const
    {
        const size_t group = last_group(b, e);
        if (group == b)
            return e;
        for (std::string_view name : country_names)
            if (equal_ignoring_ascii_case(w_.run(group, e), name))
                return group;
        return e;
    }

    // The state at the end of [b, e), a name of up to three words or a
    // code; returns where it starts. A street word stays before it unless
    // a comma stands between them.
    size_t read_state(size_t b, size_t e, parsed_address& a) const
    {
        for (size_t n = std::min<size_t>(3, e - b); n >= 1; --n) {
            const size_t first = e - n;
            if ((first == b && !w_.comma_before(first)) || w_.next_comma(first, e) != e)
                continue;
            const int fips = find_state(w_.run(first, e));
            if (!fips || (n == 1 && is_street_word(w_[first]) && !street_word_is_state(b, first)))
                continue;
            a.state = state_postal_code(fips);
            return first;
        }
        return e;
    }

    // For a state code that is also a street word ("Ct", "NE") at word i.
    bool street_word_is_state(size_t b, size_t i) const
    {
        if (w_.comma_before(i))
            return true;
        if (is_street_word(w_[i - 1]))
            return false;
        for (size_t k = b + 1; k + 1 < i; ++k)
            if (is_type(w_[k]))
                return true;
        return false;
    }

    // Whether a unit starts at word i: a designator with its number, or
    // once the street has ended one that takes none.
    bool starts_unit(size_t i, size_t e, bool street_ended) const
    {
        const unit_word* unit = find_unit(w_[i]);
        if (!unit)
            return false;
        const size_t number = i + 1 < e && w_[i + 1] == "#" ? i + 2 : i + 1;
        if (number < e && !w_.comma_before(number) && is_unit_number(w_[number]))
            return true;
        return !unit->takes_number && street_ended;
    }

    // The unit at word i, if one starts there; returns the word after it.
    size_t read_unit(size_t i, size_t e, parsed_address& a) const
    {
        if (i >= e || !starts_unit(i, e, true))
            return i;
        size_t end = i + 1;
        if (end < e && w_[end] == "#")
            ++end;
        if (end < e && !w_.comma_before(end) && is_unit_number(w_[end]))
            ++end;
        a.unit = w_.run(i, end);
        return end;
    }

    // Where the street that starts at b ends: before a unit; else at the
    // first comma when one comes; else after its type with the numbers
    // and the direction that follow it, or at e when no type comes. The
    // first word is a name whatever it is: "Park Ave".
    size_t end_of_street(size_t b, size_t e) const
    {
        const size_t limit = w_.next_comma(b, e);
        for (size_t i = b + 1; i < limit; ++i)
            if (starts_unit(i, e, false))
                return i;
        if (limit < e)
            return limit - 1 > b && starts_unit(limit - 1, limit, true) ? limit - 1 : limit;
        for (size_t i = b + 1; i < e; ++i) {
            if (!is_type(w_[i]))
                continue;
            // A type before another is part of the name: "Old Mill Rd".
            if (i + 1 < e && is_type(w_[i + 1]) && !starts_unit(i + 1, e, true))
                continue;
            size_t j = i + 1;
            while (j < e && is_digit(w_[j][0]))
                ++j;
            if (j < e && find_direction(w_[j]))
                ++j;
            return j;
        }
        return e;
    }

    // From the end the suffix direction and the type, then the prefix
    // direction, each only while a name word stays.
    void read_street(size_t first, size_t last, parsed_address& a) const
    {
        if (last - first > 1 && find_direction(w_[last - 1]))
            a.suffix_direction = standard_direction(w_[--last]);
        if (last - first > 1 && is_type(w_[last - 1]))
            a.type = standard_street_type(w_[--last]);
        if (last - first > 1 && find_direction(w_[first]))
            a.prefix_direction = standard_direction(w_[first++]);
        a.name = name_text(std::span(list_).subspan(first, last - first));
    }

    const address_words& w_;
    std::vector<std::string_view> list_;
};

void append_key_words(std::string& key, std::string_view part)
{
    const std::vector<std::string_view> words = name_words(part);
    std::string ordinal;
    for (size_t i = 0; i < words.size();) {
        if (!key.empty())
            key += ' ';
        std::string_view word = words[i];
        if (const size_t taken = read_ordinal(std::span(words).subspan(i), ordinal)) {
            word = ordinal;
            i += taken;
        } else {
            ++i;
            if (const std::string_view direction = standard_direction(word); !direction.empty())
                word = direction;
            else if (const std::string_view type = standard_street_type(word); !type.empty())
                word = type;
        }
        for (char c : word)
            key += ascii_lower(c);
    }
}

}  // namespace

parsed_address parse_address(std::string_view text)
{
    if (text.size() > max_address_length)
        return failure(message_too_long);
    const address_words words(text);
    if (!words.readable())
        return failure(message_script);
    return address_reader(words).read();
}

std::string street_key(std::string_view prefix_direction, std::string_view name, std::string_view type,
                       std::string_view suffix_direction)
{
    std::string key;
    for (std::string_view part : {prefix_direction, name, type, suffix_direction})
        append_key_words(key, part);
    return key;
}

}  // namespace quill
