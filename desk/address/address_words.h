#pragma once
// A typed address cut into words. The map's names are Latin-1 and the
// typed text UTF-8: letters Latin-1 has are turned into its bytes, and any
// other character outside ASCII makes the text unreadable for a search.
#include <string>
#include <string_view>
#include <vector>

namespace quill {

class address_words {
public:
    // Splits at spaces, tabs, line ends and commas; periods are dropped
    // ("N.W." is "NW") and "#" is a word of its own ("#2" is "#" "2").
    explicit address_words(std::string_view utf8_text);

    // False when the text holds a character Latin-1 lacks or bytes that
    // are no UTF-8; the words are then empty.
    bool readable() const { return readable_; }

    size_t size() const { return words_.size(); }
    std::string_view operator[](size_t i) const { return run(i, i + 1); }
    // Words [first, last) with one space between each two.
    std::string_view run(size_t first, size_t last) const;
    // Whether a comma stands between word i - 1 and word i.
    bool comma_before(size_t i) const { return words_[i].comma_before; }
    // The first i in (first, last) with a comma before it, else last.
    size_t next_comma(size_t first, size_t last) const;

private:
    struct word {
        size_t begin, end;
        bool comma_before;
    };
    std::string text_;  // the words, one space between each two
    std::vector<word> words_;
    bool readable_ = true;
};

}  // namespace quill
