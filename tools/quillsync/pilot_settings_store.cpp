/*
 * Keeps each setting in one per-user QSettings object under the key "section/key", where the slash
 * makes the section a group. Reads fall back to the caller's value; writes reach the disk for
 * certain only after flush.
 */
#include "pilot_settings_store.h"

namespace quill {

namespace {
QString full_key(const std::string& section, const std::string& key)
{
    return QString::fromStdString(section + "/" + key);
}
}  // namespace

pilot_settings_store::pilot_settings_store()
    : settings_(QSettings::NativeFormat, QSettings::UserScope, "U.S. Robotics", "Pilot Desktop")
{
}

long pilot_settings_store::get_int(const std::string& section, const std::string& key, long fallback) const
{
    bool ok = false;
    // Goes through text so that a number stored as a string also reads. Text that is no whole
    // number gives the fallback, as does a missing key.
    const long value = settings_.value(full_key(section, key)).toString().toLong(&ok);
    return ok ? value : fallback;
}

std::string pilot_settings_store::get_text(const std::string& section, const std::string& key,
                                           const std::string& fallback) const
{
    const QVariant value = settings_.value(full_key(section, key));
    return value.isValid() ? value.toString().toStdString() : fallback;
}

bool pilot_settings_store::has(const std::string& section, const std::string& key) const
{
    return settings_.contains(full_key(section, key));
}

void pilot_settings_store::set_int(const std::string& section, const std::string& key, long value)
{
    // A plain long is ambiguous among QVariant's constructors.
    settings_.setValue(full_key(section, key), qlonglong(value));
}

void pilot_settings_store::set_text(const std::string& section, const std::string& key, const std::string& value)
{
    settings_.setValue(full_key(section, key), QString::fromStdString(value));
}

}  // namespace quill
