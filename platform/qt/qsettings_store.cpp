#include "platform/qt/qsettings_store.h"

#include <climits>

#include <QSettings>
#include <QStringList>

namespace quill {

namespace {

// The slash makes the section a QSettings group: "Core" and "Path" give "Core/Path".
QString key_path(const std::string& section, const std::string& key)
{
    return QString::fromStdString(section) + '/' + QString::fromStdString(key);
}

// The ini format hands back every value as text; an unquoted value with
// commas comes back as a list.
QString value_text(const QVariant& value)
{
    // Joining puts the commas back: a,b arrives as two items and leaves as "a,b".
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(',');
    return value.toString();
}

}  // namespace

qsettings_store::qsettings_store()
    : settings_(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            settings_organisation, settings_application))
{
}

qsettings_store::qsettings_store(const char* organisation, const char* application)
    : settings_(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organisation, application))
{
}

// Defined here because deleting the QSettings needs its complete type, which the header only
// declares.
qsettings_store::~qsettings_store() = default;

long qsettings_store::get_int(const std::string& section, const std::string& key, long fallback) const
{
    const QVariant value = settings_->value(key_path(section, key));
    if (!value.isValid())
        return fallback;
    bool ok = false;
    // Text that is not a whole number gives the fallback: " 42 " is read as 42, "4x" is refused.
    const long number = value_text(value).trimmed().toLong(&ok);
    return ok ? number : fallback;
}

std::string qsettings_store::get_text(const std::string& section, const std::string& key,
                                      const std::string& fallback) const
{
    const QVariant value = settings_->value(key_path(section, key));
    if (!value.isValid())
        return fallback;
    return value_text(value).toStdString();
}

bool qsettings_store::has(const std::string& section, const std::string& key) const
{
    return settings_->contains(key_path(section, key));
}

void qsettings_store::set_int(const std::string& section, const std::string& key, long value)
{
    // An integer value (a DWORD in the registry), not a text.
    const int number = value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : int(value);
    note_change();
    settings_->setValue(key_path(section, key), number);
}

void qsettings_store::set_text(const std::string& section, const std::string& key, const std::string& value)
{
    note_change();
    settings_->setValue(key_path(section, key), QString::fromStdString(value));
}

void qsettings_store::note_change()
{
    file_at_last_change_ = identity_of(location());
    unsaved_ = true;
}

bool qsettings_store::flush()
{
    settings_->sync();
    // QSettings keeps the first error it met for good: one line it could not
    // read in a file users edit by hand would mark every later write as
    // failed, and would hide a write that failed too. So past an error a
    // write is judged by its own outcome: QSettings writes a new file and
    // renames it over the old one, which leaves another file at the path
    // than the last change saw. (The event loop may have had it written
    // before this call.)
    const bool written = settings_->status() == QSettings::NoError || !unsaved_ ||
                         identity_of(location()) != file_at_last_change_;
    if (written)
        unsaved_ = false;
    return written;
}

std::string qsettings_store::location() const
{
    return settings_->fileName().toStdString();
}

}  // namespace quill
