/*
 * Shows one row of controls for each road layer. The constructor fills them from the settings and
 * save writes them back, so edits stay in the widgets until save is called. Layers count from 1
 * and the arrays from 0, hence the index k - 1 throughout.
 */
#include "desk/app/page_appearance.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "desk/app/float_edit.h"

namespace quill {

page_appearance::page_appearance(quill_settings& settings, QWidget* parent) : QWidget(parent), m_settings(settings)
{
    setWindowTitle("Street Appearance");
    auto* group = new QGroupBox("TIGER Data Layers", this);
    auto* grid = new QGridLayout(group);
    // The heading takes row 0, which leaves grid row k for layer k.
    grid->addWidget(new QLabel("Font Size", group), 0, 2);
    for (int k = first_layer; k <= last_layer; ++k) {
        auto* title = new QLabel(layer_title(k), group);
        m_show[k - 1] = new QCheckBox("Show", group);
        // The object name carries the template id, so a control can be found by it: layer 5's box
        // is named "1007".
        m_show[k - 1]->setObjectName(QString::number(show_layer_ids[k - 1]));
        m_font[k - 1] = new float_edit(group);
        m_font[k - 1]->setObjectName(QString::number(font_size_ids[k - 1]));
        grid->addWidget(title, k, 0);
        grid->addWidget(m_show[k - 1], k, 1);
        grid->addWidget(m_font[k - 1], k, 2);
        m_show[k - 1]->setChecked(settings.layer_on[k - 1]);
        m_font[k - 1]->set_value(settings.font_size[k - 1], 1);
    }
    grid->setColumnStretch(0, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch();
}

void page_appearance::save()
{
    for (int k = first_layer; k <= last_layer; ++k) {
        m_settings.layer_on[k - 1] = m_show[k - 1]->isChecked();
        m_settings.font_size[k - 1] = font_size_points(m_font[k - 1]->value());
    }
}

}  // namespace quill
