/*
 * Keeps settings in one map keyed by the section and key pair, each entry tagged as integer or
 * text. Lookups go through find, and the getters convert when the stored kind is not the one asked
 * for.
 */
#include "platform/settings_store.h"

#include <cstdlib>

namespace quill {

const memory_settings_store::value* memory_settings_store::find(const std::string& section,
                                                                const std::string& key) const
{
    auto it = values_.find({section, key});
    return it == values_.end() ? nullptr : &it->second;
}

long memory_settings_store::get_int(const std::string& section, const std::string& key, long fallback) const
{
    const value* v = find(section, key);
    if (!v)
        return fallback;
    if (v->is_int)
        return v->number;
    // A text that holds a number reads as that number, as the registry does.
    char* end = nullptr;
    // strtol stops at the first character it cannot use, so "12 km" reads as 12; with no digits
    // end stays at the start, and "abc" or an empty text gives fallback.
    const long parsed = std::strtol(v->text.c_str(), &end, 10);
    return (end && end != v->text.c_str()) ? parsed : fallback;
}

std::string memory_settings_store::get_text(const std::string& section, const std::string& key,
                                            const std::string& fallback) const
{
    const value* v = find(section, key);
    if (!v)
        return fallback;
    return v->is_int ? std::to_string(v->number) : v->text;
}

bool memory_settings_store::has(const std::string& section, const std::string& key) const
{
    return find(section, key) != nullptr;
}

void memory_settings_store::set_int(const std::string& section, const std::string& key, long number)
{
    // Replaces the whole entry, so a key that held a text becomes an integer and the old text is
    // gone.
    values_[{section, key}] = value{true, number, {}};
}

void memory_settings_store::set_text(const std::string& section, const std::string& key, const std::string& text)
{
    values_[{section, key}] = value{false, 0, text};
}

}  // namespace quill
