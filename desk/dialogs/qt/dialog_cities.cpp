/*
 * Lists cities with their populations in an aligned column. The constructor fills the list,
 * measures the widest name to find the tab stop and then installs a delegate that paints each row
 * in two parts around that stop. OK just closes the dialog.
 */
#include "desk/dialogs/qt/dialog_cities.h"

#include <QFontMetrics>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "desk/dialogs/place_rows.h"
#include "desk/dialogs/qt/list_dialog_parts.h"

namespace quill {

namespace {

// Draws a row's text before its first tab at the left and the text after
// its last tab at the tab stop, so the populations form a column.
class tab_stop_delegate : public QStyledItemDelegate {
public:
    // Keeps a reference to the dialog's m_tabStop rather than a copy, so the integer must outlive
    // any use of the delegate.
    tab_stop_delegate(const int& stop, QObject* parent) : QStyledItemDelegate(parent), m_stop(stop) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem item(option);
        initStyleOption(&item, index);
        const QStringList fields = item.text.split('\t');
        // With the text emptied, the style draws the rest of the item, such as the background and
        // selection; the two fields are painted over that.
        item.text.clear();
        QStyle* style = item.widget ? item.widget->style() : nullptr;
        if (!style)
            return QStyledItemDelegate::paint(painter, option, index);
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
        const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
        painter->save();
        painter->setPen(item.palette.color(
            item.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, fields.first());
        // The two tabs between name and population give three fields, the middle one empty, so the
        // last is taken, not the second.
        if (fields.size() > 1)
            painter->drawText(text.adjusted(m_stop, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, fields.last());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base class measures the raw text with its tabs; the width needed is the stop, the
        // population and one M as margin.
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QString last = index.data().toString().section('\t', -1);
        size.setWidth(m_stop + option.fontMetrics.horizontalAdvance(last) + option.fontMetrics.horizontalAdvance("M"));
        return size;
    }

private:
    const int& m_stop;
};

}  // namespace

dialog_cities::dialog_cities(QWidget* parent, const place_list& places) : QDialog(parent)
{
    setWindowTitle("Cities in View");
    m_list = new QListWidget(this);
    set_control_id(m_list, 1025);
    m_ok = make_button(this, "OK", 1);
    m_ok->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(m_ok, 0, Qt::AlignHCenter);
    resize(dialog_units(180, 215));

    fill_rows(m_list, cities_in_view_rows(places));
    // The stop lies a little past the widest name.
    const QFontMetrics metrics(m_list->font());
    // The rows have to be in the list by now. With a widest name of 90 pixels and 20 for "MM", the
    // column starts at 110; an empty list gives 20.
    for (int i = 0; i < m_list->count(); ++i)
        m_tabStop = std::max(m_tabStop, metrics.horizontalAdvance(m_list->item(i)->text().section('\t', 0, 0)));
    m_tabStop += metrics.horizontalAdvance("MM");
    m_list->setItemDelegate(new tab_stop_delegate(m_tabStop, m_list));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace quill
