#pragma once
// The first page of the Configuration sheet: display options, the display
// cut-off, the trail labels, the handheld's memory, user and folders, and
// the folders of the map files.
#include <map>

#include <QWidget>

#include "desk/mapdata/quill_settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace quill {

class page_settings : public QWidget {
    Q_OBJECT
public:
    // Loads the page from settings. The user name and the pilot folder are
    // written into settings as they change; the rest only by save().
    explicit page_settings(quill_settings& settings, QWidget* parent = nullptr);

    void save();

    // The control of a template id (1005, 1042, 1020...), or null.
    template <class Widget>
    Widget* control(int id) const
    {
        auto it = m_controls.find(id);
        return it == m_controls.end() ? nullptr : qobject_cast<Widget*>(it->second);
    }
    // The map folder edits and their Browse buttons.
    QLineEdit* street_folder_edit() const { return m_tigerDir; }
    QLineEdit* map_folder_edit() const { return m_dataDir; }
    QWidget* street_folder_browse() const { return m_tigerBrowse; }
    QWidget* map_folder_browse() const { return m_dataBrowse; }

signals:
    void help_requested();

private:
    void load();
    void refresh_directories();
    void browse_pilot_dir();
    void browse_map_folder(QLineEdit* edit);
    template <class Widget>
    Widget* add(int id, Widget* widget)
    {
        m_controls[id] = widget;
        return widget;
    }

    quill_settings& m_settings;
    std::map<int, QWidget*> m_controls;
    QLineEdit* m_tigerDir;
    QLineEdit* m_dataDir;
    QWidget* m_tigerBrowse;
    QWidget* m_dataBrowse;
};

}  // namespace quill
