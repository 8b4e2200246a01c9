#pragma once
// Cities in View: the places loaded for the view with their population,
// sorted by name.
#include <QDialog>

#include "desk/mapdata/place_point.h"

class QListWidget;
class QPushButton;

namespace quill {

class dialog_cities : public QDialog {
    Q_OBJECT
public:
    dialog_cities(QWidget* parent, const place_list& places);

    QListWidget* city_list() const { return m_list; }
    QPushButton* ok_button() const { return m_ok; }
    // Where the population column starts, in pixels from the text's left.
    int tab_stop() const { return m_tabStop; }

private:
    QListWidget* m_list;
    QPushButton* m_ok;
    int m_tabStop = 0;
};

}  // namespace quill
