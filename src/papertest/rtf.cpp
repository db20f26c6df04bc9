#include "papertest/rtf.h"

#include <QTextDocument>

QByteArray writeRtf(const QTextDocument&)
{
    return {};
}

void readRtf(const QByteArray&, QTextDocument& document)
{
    document.clear();
}

void loadEditorDocument(const QByteArray& bytes, QTextDocument& document)
{
    document.setPlainText(QString::fromUtf8(bytes));
}
