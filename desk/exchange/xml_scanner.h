#pragma once
// A strict pull reader of XML 1.0 with namespaces, for documents in UTF-8 or
// US-ASCII without a document type declaration, as GPS programs write them.
// It works on the document's bytes in place: names, and texts without
// references, are views into them. It checks well-formedness as a conforming
// reader does and stops at the first fault with its line. Anything it does
// not take (another encoding, a document type) it answers `unsupported`
// before giving any element, so the caller can use a general reader.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

class xml_scanner {
public:
    enum class token { none, start_element, end_element, text, end_of_document, invalid, unsupported };

    // The document must stay in place while the scanner reads it.
    explicit xml_scanner(std::string_view document);

    // Moves to the next element start, element end or piece of text;
    // comments and processing instructions are checked and passed over. A
    // long text may come in more than one piece.
    token read_next();
    token token_type() const { return token_; }
    bool at_end() const { return token_ >= token::end_of_document; }
    bool has_error() const { return token_ == token::invalid; }
    const std::string& error_string() const { return error_; }
    // The line (from 1) where the last token ends, or of the fault.
    int64_t line_number();

    // Of the element that starts or ends.
    std::string_view name() const { return name_; }  // without its prefix
    std::string_view namespace_uri() const { return namespace_uri_; }
    // The decoded value of the start tag's attribute of that qualified
    // name, empty when there is none.
    std::string_view attribute(std::string_view qualified_name) const;
    // The decoded text.
    std::string_view text() const { return text_; }

    // Whether text is an XML name (in UTF-8).
    static bool is_name(std::string_view text);

private:
    struct open_element {
        std::string_view qualified_name;
        size_t bindings_before;
    };
    struct binding {
        std::string_view prefix;
        std::string_view uri;
        std::unique_ptr<std::string> owned;  // a URI with references, decoded
    };
    struct attribute_entry {
        std::string_view qualified_name;
        std::string_view raw;  // without the quotes
        size_t decoded_at, decoded_size;
        bool decoded;
        std::string_view value;
        std::string_view uri;  // of a prefixed name
    };

    bool read_prolog_start();
    bool read_declaration();
    token read_start_tag();
    token read_end_tag();
    token read_text();
    token read_cdata();
    bool cdata_end_at(const char* p) const;
    bool skip_comment();
    bool skip_processing_instruction();
    bool skip_cdata_or_fail();
    bool skip_space();
    bool read_name(std::string_view& name);
    bool read_attribute_value(attribute_entry& entry);
    bool read_reference(const char*& p, std::string& out);
    bool bind_namespaces();
    bool resolve(std::string_view qualified_name, bool is_element, std::string_view& local, std::string_view& uri);
    bool check_unique_attributes();
    const char* find_invalid_character(const char* from) const;

    token fail(const char* at, std::string message);
    // A fault where the input ends early: the invalid character the input
    // stops at, if that is why, else message.
    token fail_at_limit(std::string message);

    std::string_view document_;
    const char* pos_;
    const char* limit_;      // where checked characters end
    const char* end_;        // of the document
    const char* counted_;    // lines are counted up to here
    int64_t line_ = 1;
    bool prev_cr_ = false;   // the last counted byte was a carriage return
    bool ascii_only_ = false;
    bool started_ = false;
    bool root_seen_ = false;
    bool pending_end_ = false;    // after an empty-element tag
    bool close_pending_ = false;  // the element that just ended leaves the stack
    bool in_cdata_ = false;
    token token_ = token::none;
    std::string error_;
    int64_t error_line_ = 0;

    std::vector<open_element> open_;
    std::vector<binding> bindings_;
    std::vector<attribute_entry> attributes_;
    std::string attribute_text_;
    std::string text_buffer_;
    std::string_view name_, namespace_uri_, text_;
};

}  // namespace quill
