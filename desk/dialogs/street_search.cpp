#include "desk/dialogs/street_search.h"

#include <algorithm>
#include <memory>

#include "common/text_compare.h"
#include "common/text_format.h"
#include "desk/mapdata/county_index.h"
#include "desk/mapdata/layer_reader.h"

namespace quill {

namespace {

// Passes the reader's status lines on and pumps the window with each one,
// so that Cancel is seen while a layer file is read. The reader itself
// finishes the layer it is in; the search stops before the next one.
class cancel_watch : public progress_sink {
public:
    explicit cancel_watch(progress_sink* window) : window_(window) {}
    void set_status(const std::string& text) override
    {
        if (!window_)
            return;
        window_->set_status(text);
        poll();
    }
    bool poll() override
    {
        if (window_ && !cancelled_)
            cancelled_ = window_->poll();
        return cancelled_;
    }

private:
    progress_sink* window_;
    bool cancelled_ = false;
};

size_t line_count(const std::string& text)
{
    return size_t(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

std::string street_search_text(const std::string& typed)
{
    return typed.substr(0, std::min(typed.size(), street_search_max));
}

bool street_name_matches(const char* name, const std::string& text)
{
    // The first letters first: most names differ there.
    if (ascii_lower(name[0]) != ascii_lower(text.c_str()[0]))
        return false;
    return equal_ignoring_ascii_case(name, text);
}

street_search_outcome find_streets(const doc_quilldesk& document, const std::string& text, int layer,
                                   street_layers& results, std::vector<std::string>& rows, std::string& error_text,
                                   progress_sink* progress)
{
    street_search_outcome outcome;
    rows.clear();
    for (street_list& list : results)
        list.clear();
    const int first = layer == any_layer ? first_layer : layer;
    const int last = layer == any_layer ? last_layer : layer;
    if (first < first_layer || last > last_layer)
        return outcome;

    county_list counties;
    if (match_counties(document.counties, document.view_box, counties) == 0)
        return outcome;  // nothing of the map lies in the view
    cancel_watch watch(progress);
    for (int k = first; k <= last; ++k) {
        street_list read;
        std::string layer_text;
        long total = 0;
        const bool opened = read_layer_streets(document.settings().tiger_dir, layer_file_name(k), k,
                                               document.view_box, read, counties, layer_text, total,
                                               street_search_cutoff, &watch);
        // A layer read in full adds its one log line and nothing else.
        if (!opened || line_count(layer_text) > 1)
            outcome.read_failed = true;
        error_text += layer_text;

        street_list& matches = results[size_t(k - 1)];
        tiger_street* tail = nullptr;
        for (const tiger_street& street : read) {
            if (!street_name_matches(street.name, text))
                continue;
            auto copy = std::make_unique<tiger_street>();
            copy->copy_from(street);
            tail = matches.insert_after(std::move(copy), tail);
            rows.push_back(found_street_row(*tail));
            ++outcome.found;
        }
        if (watch.poll()) {
            outcome.cancelled = true;
            break;
        }
    }
    return outcome;
}

std::string found_street_row(const tiger_street& street)
{
    return format_text("%d %d %s", int(street.state), int(street.county), street.name);
}

}  // namespace quill
