#pragma once
// What a list of a dialog shows, and clicking one of its rows as a user does.
#include <QListWidget>
#include <QTest>

#include <string>
#include <vector>

namespace quill::test {

inline std::vector<std::string> row_texts(const QListWidget* list)
{
    std::vector<std::string> rows;
    for (int i = 0; i < list->count(); ++i)
        rows.push_back(list->item(i)->text().toStdString());
    return rows;
}

inline void click_row(QListWidget* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

}  // namespace quill::test
