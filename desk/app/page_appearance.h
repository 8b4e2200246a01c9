#pragma once
// The second page of the Configuration sheet ("Street Appearance"): for
// each road layer whether it is shown and the size of its labels.
#include <QWidget>

#include "common/road_layer.h"
#include "desk/mapdata/quill_settings.h"

class QCheckBox;

namespace quill {

class float_edit;

// The template ids of layer 1..7's "Show" box and "Font Size" edit.
constexpr int show_layer_ids[layer_count] = {1001, 1002, 1003, 1004, 1007, 1008, 1009};
constexpr int font_size_ids[layer_count] = {1044, 1045, 1046, 1047, 1048, 1049, 1050};

class page_appearance : public QWidget {
    Q_OBJECT
public:
    explicit page_appearance(quill_settings& settings, QWidget* parent = nullptr);

    void save();

    QCheckBox* show_box(int layer) const { return m_show[layer - 1]; }
    float_edit* font_edit(int layer) const { return m_font[layer - 1]; }

private:
    quill_settings& m_settings;
    QCheckBox* m_show[layer_count];
    float_edit* m_font[layer_count];
};

}  // namespace quill
