#pragma once
// The sync software's own settings: QSettings under "U.S. Robotics" /
// "Pilot Desktop" (the registry on Windows, a .conf file elsewhere); a
// section is a group.
#include "platform/settings_store.h"

#include <QSettings>

namespace quill {

class pilot_settings_store : public settings_store {
public:
    pilot_settings_store();

    long get_int(const std::string& section, const std::string& key, long fallback) const override;
    std::string get_text(const std::string& section, const std::string& key,
                         const std::string& fallback) const override;
    bool has(const std::string& section, const std::string& key) const override;
    void set_int(const std::string& section, const std::string& key, long value) override;
    void set_text(const std::string& section, const std::string& key, const std::string& value) override;
    bool flush() override
    {
        settings_.sync();
        return settings_.status() == QSettings::NoError;
    }

private:
    mutable QSettings settings_;
};

}  // namespace quill
