#pragma once
// What poppler's tools (an independent reader) see in a PDF: its pages with their
// media boxes and the pictures each page holds.
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace KvTest {

struct TPdfInfo
{
    bool Valid = false;
    QList<QSizeF> PageSizes; // points
    QList<QSize> Images;     // pixels, in page order
    QList<int> ImagePages;   // the page of each picture, from 1
    QList<int> ImagePpi;     // its resolution on the page
};

inline QString RunPoppler(const QString &ATool, const QStringList &AArgs)
{
    QProcess p;
    p.start(ATool, AArgs);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline TPdfInfo ReadPdfInfo(const QString &AFileName)
{
    TPdfInfo info;
    const QString pages = RunPoppler(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                                 QStringLiteral("-l"), QStringLiteral("9999"), AFileName});
    const QString images = RunPoppler(QStringLiteral("pdfimages"), {QStringLiteral("-list"), AFileName});
    if (pages.isEmpty() || images.isEmpty())
        return info;
    static const QRegularExpression size(QStringLiteral("^Page +\\d+ size: +([\\d.]+) x ([\\d.]+) pts"),
                                         QRegularExpression::MultilineOption);
    for (auto it = size.globalMatch(pages); it.hasNext();) {
        const auto m = it.next();
        info.PageSizes.append(QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()));
    }
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    for (const QString &line : images.split(QLatin1Char('\n')).mid(2)) {
        const QStringList cells = line.simplified().split(QLatin1Char(' '));
        if (cells.size() < 14 || cells.at(2) != QLatin1String("image"))
            continue;
        info.ImagePages.append(cells.at(0).toInt());
        info.Images.append(QSize(cells.at(3).toInt(), cells.at(4).toInt()));
        info.ImagePpi.append(cells.at(12).toInt());
    }
    info.Valid = !info.PageSizes.isEmpty();
    return info;
}

} // namespace KvTest
