#pragma once
// Person pictures, pages with team layers and pixel measurements for the team layer tests.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "document/DocLayer.h"
#include "document/DocView.h"
#include "team/TeamBuilder.h"

namespace KvTeamLayerTest {

// A standing figure on a transparent background: a head disk above a body of constant
// width, centred in a picture of AW x AH with transparent margins at both sides.
inline QImage StandingFigure(int AW, int AH, QColor AColor)
{
    QImage img(AW, AH, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(AColor);
    const int body = AW * 3 / 5;
    const int head = AW * 2 / 5;
    p.drawEllipse(QRect((AW - head) / 2, 0, head, head));
    p.drawRect(QRect((AW - body) / 2, head + AH / 90, body, AH - head - AH / 90));
    return img;
}

// A colour per person that no other person and no page shares.
inline QColor PersonColor(int AIndex, int ACount)
{
    return QColor::fromHsv(AIndex * 300 / std::max(1, ACount), 255, 210);
}

// ACount figure pictures of one shape, each in its own colour, as PNG files in ADir.
inline QStringList WritePersons(const QTemporaryDir &ADir, int ACount, int AW = 300, int AH = 900)
{
    QStringList paths;
    for (int i = 0; i < ACount; ++i) {
        const QString path = ADir.filePath(QStringLiteral("person%1.png").arg(i, 2, 10, QLatin1Char('0')));
        StandingFigure(AW, AH, PersonColor(i, ACount)).save(path, "PNG");
        paths.append(path);
    }
    return paths;
}

// A view with a white page of AW x AH.
inline std::unique_ptr<TDocView> MakeView(float AW, float AH)
{
    auto view = std::make_unique<TDocView>();
    view->InitDocument(AW, AH, true, false);
    view->SetDocumentColor(0xFFFFFFFF);
    return view;
}

inline bool Similar(QRgb A, QRgb B, int ATolerance)
{
    return std::abs(qRed(A) - qRed(B)) <= ATolerance && std::abs(qGreen(A) - qGreen(B)) <= ATolerance &&
           std::abs(qBlue(A) - qBlue(B)) <= ATolerance && std::abs(qAlpha(A) - qAlpha(B)) <= ATolerance;
}

// Bounds of the pixels (not premultiplied) for which APredicate holds; null when none.
inline QRect Bounds(const QImage &AImage, const std::function<bool(QRgb)> &APredicate)
{
    const QImage img = AImage.convertToFormat(QImage::Format_ARGB32);
    int l = img.width(), t = img.height(), r = -1, b = -1;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (APredicate(line[x])) {
                l = std::min(l, x), r = std::max(r, x);
                t = std::min(t, y), b = std::max(b, y);
            }
    }
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

} // namespace KvTeamLayerTest
