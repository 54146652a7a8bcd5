/*
 * Drives a window from tests. press clicks a named button only when a user could, and otherwise
 * throws UnexpectedCall. shownRows flattens every cell of a model into one text per row.
 */
#include "WindowTesting.h"

#include <QAbstractButton>
#include <QAbstractItemModel>

void press(QWidget *window, const QString &name)
{
    auto *button = control<QAbstractButton>(window, name);
    if (!button->isVisible() || !button->isEnabled())
        throw UnexpectedCall(QStringLiteral("%1 cannot be pressed: hidden or disabled").arg(name));
    button->click();
}

QStringList shownRows(const QAbstractItemModel &model)
{
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells << model.index(r, c).data().toString();
        rows << cells.join(u'|');
    }
    return rows;
}
