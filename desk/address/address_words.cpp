/*
 * Turns the typed bytes into one Latin-1 string in a single pass, with words kept as offsets into
 * it. The two lambdas share the state of the pass: add opens a word when none is open, and
 * end_word closes it. The accessors then only slice that string, so what they return lives no
 * longer than the object.
 */
#include "desk/address/address_words.h"

namespace quill {

address_words::address_words(std::string_view utf8_text)
{
    bool in_word = false, comma = false;
    const auto end_word = [&] {
        if (in_word)
            words_.back().end = text_.size();
        in_word = false;
    };
    const auto add = [&](char c) {
        if (!in_word) {
            if (!words_.empty())
                text_ += ' ';
            // The end is provisional until end_word sets it. The word takes the pending comma with
            // it, so "a,, b" marks b once and a comma after the last word leaves no trace.
            words_.push_back({text_.size(), text_.size(), comma});
            comma = false;
            in_word = true;
        }
        text_ += c;
    };
    for (size_t i = 0; i < utf8_text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8_text[i]);
        if (c >= 0x80) {
            // U+0080 to U+00FF come as C2 or C3 and one continuation byte.
            const unsigned char next = i + 1 < utf8_text.size() ? static_cast<unsigned char>(utf8_text[i + 1]) : 0;
            if ((c != 0xC2 && c != 0xC3) || (next & 0xC0) != 0x80) {
                readable_ = false;
                break;
            }
            ++i;
            // C3 A9 becomes A9 + 40 = E9, the Latin-1 "é"; after C2 the second byte is already the
            // Latin-1 code.
            const unsigned char latin1 = c == 0xC2 ? next : static_cast<unsigned char>(next + 0x40);
            if (latin1 < 0xA0) {  // the C1 control characters
                readable_ = false;
                break;
            }
            if (latin1 == 0xA0)  // no-break space
                end_word();
            else
                add(static_cast<char>(latin1));
        } else if (c == ',') {
            end_word();
            comma = true;
        } else if (c <= ' ' || c == 0x7F) {
            end_word();
        } else if (c == '#') {
            end_word();
            add('#');
            end_word();
        } else if (c != '.') {
            add(static_cast<char>(c));
        }
    }
    end_word();
    if (!readable_) {
        words_.clear();
        text_.clear();
    }
}

std::string_view address_words::run(size_t first, size_t last) const
{
    if (first >= last)
        return {};
    // One slice serves for several words because text_ already holds the single spaces between
    // them.
    return std::string_view(text_).substr(words_[first].begin, words_[last - 1].end - words_[first].begin);
}

size_t address_words::next_comma(size_t first, size_t last) const
{
    for (size_t i = first + 1; i < last; ++i)
        if (words_[i].comma_before)
            return i;
    return last;
}

}  // namespace quill
