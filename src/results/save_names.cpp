/*
 * Asks, through the shared file dialogs, for the name to save a table as CSV or a chart as PNG,
 * and adds the extension when the name chosen has none.
 */
#include "results/save_names.h"

#include "common/dialog_seams.h"

#include <QFileInfo>

namespace
{
QString withSuffix(const QString& name, const QString& suffix)
{
    // An empty name stays empty, and any suffix is kept: "a.txt" stays "a.txt", while "marks"
    // becomes "marks.csv".
    if (name.isEmpty() || !QFileInfo(name).suffix().isEmpty())
        return name;
    return name + u'.' + suffix;
}
} // namespace

QString askCsvFileName(QWidget* parent, const QString& suggested)
{
    return withSuffix(fileDialogs().saveFileName(parent, QStringLiteral("Сохранить как CSV"),
                                                 QStringLiteral("Таблица CSV (*.csv)"), suggested),
                      QStringLiteral("csv"));
}

QString askPngFileName(QWidget* parent, const QString& suggested)
{
    return withSuffix(fileDialogs().saveFileName(parent, QStringLiteral("Сохранить диаграмму"),
                                                 QStringLiteral("Рисунок PNG (*.png)"), suggested),
                      QStringLiteral("png"));
}
