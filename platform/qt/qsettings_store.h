#pragma once
// The settings store of the desktop program: QSettings in the native format
// (the registry on Windows, ~/.config/Larchmere/quilldesk.conf on Linux).
#include <memory>

#include "platform/file_access.h"
#include "platform/settings_store.h"

class QSettings;

namespace quill {

constexpr const char* settings_organisation = "Larchmere";
constexpr const char* settings_application = "quilldesk";
// Where the handheld's sync software keeps its settings.
constexpr const char* pilot_settings_organisation = "U.S. Robotics";
constexpr const char* pilot_settings_application = "Pilot Desktop";

class qsettings_store : public settings_store {
public:
    // The per-user store of organisation "Larchmere", application "quilldesk".
    qsettings_store();
    // The per-user store of another program (the handheld's sync software:
    // pilot_settings_organisation, pilot_settings_application).
    qsettings_store(const char* organisation, const char* application);
    ~qsettings_store() override;

    long get_int(const std::string& section, const std::string& key, long fallback) const override;
    std::string get_text(const std::string& section, const std::string& key,
                         const std::string& fallback) const override;
    bool has(const std::string& section, const std::string& key) const override;
    void set_int(const std::string& section, const std::string& key, long value) override;
    void set_text(const std::string& section, const std::string& key, const std::string& value) override;
    bool flush() override;
    std::string location() const override;

private:
    void note_change();

    std::unique_ptr<QSettings> settings_;
    // Values are set that no flush has reported written; the file as it was
    // when the last of them was set.
    bool unsaved_ = false;
    file_identity file_at_last_change_;
};

}  // namespace quill
