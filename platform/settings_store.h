#pragma once
// The per-user settings: values by section and key, each an integer or a
// text, as the program's types say. The desktop program stores them with
// QSettings under the company key; tests use memory_settings_store.
#include <map>
#include <string>
#include <utility>

namespace quill {

class settings_store {
public:
    virtual ~settings_store() = default;

    // The stored value, or fallback when there is none (or it is no integer).
    virtual long get_int(const std::string& section, const std::string& key, long fallback) const = 0;
    virtual std::string get_text(const std::string& section, const std::string& key,
                                 const std::string& fallback) const = 0;
    virtual bool has(const std::string& section, const std::string& key) const = 0;

    virtual void set_int(const std::string& section, const std::string& key, long value) = 0;
    virtual void set_text(const std::string& section, const std::string& key, const std::string& value) = 0;
    // Makes the values written so far durable; false when they could not be
    // written (an unwritable folder, a full disk).
    virtual bool flush() { return true; }
    // Where the values are kept, for messages (a file name or a registry path).
    virtual std::string location() const { return {}; }
};

// Settings held in memory; keeps the kind of every value so tests can check
// that integers are written as integers and texts as texts.
class memory_settings_store : public settings_store {
public:
    struct value {
        bool is_int = false;
        long number = 0;
        std::string text;
    };

    long get_int(const std::string& section, const std::string& key, long fallback) const override;
    std::string get_text(const std::string& section, const std::string& key,
                         const std::string& fallback) const override;
    bool has(const std::string& section, const std::string& key) const override;
    void set_int(const std::string& section, const std::string& key, long value) override;
    void set_text(const std::string& section, const std::string& key, const std::string& value) override;

    // The raw entry, or null.
    const value* find(const std::string& section, const std::string& key) const;
    const std::map<std::pair<std::string, std::string>, value>& values() const { return values_; }

private:
    std::map<std::pair<std::string, std::string>, value> values_;
};

}  // namespace quill
