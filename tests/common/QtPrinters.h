/*
 * Gives gtest printers for QString, QStringList and QRectF, so failures show quoted text and
 * rectangles as (x, y, w x h).
 */
#pragma once
// Readable failure output for Qt values.
#include <QRectF>
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString &AValue, std::ostream *AOut)
{
    *AOut << '"' << AValue.toStdString() << '"';
}

// Each item is quoted and followed by a space, e.g. {"a" "b" }.
inline void PrintTo(const QStringList &AValue, std::ostream *AOut)
{
    *AOut << '{';
    for (const QString &s : AValue)
        *AOut << '"' << s.toStdString() << "\" ";
    *AOut << '}';
}

inline void PrintTo(const QRectF &AValue, std::ostream *AOut)
{
    *AOut << '(' << AValue.x() << ", " << AValue.y() << ", " << AValue.width() << " x " << AValue.height() << ')';
}
