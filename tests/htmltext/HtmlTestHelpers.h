#pragma once
// Helpers for the text painter tests: a run recorder and pixel measurements.
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <vector>

#include "TestSupport.h"
#include "htmltext/HtmlBase.h"
#include "htmltext/HtmlText.h"

namespace KvHtmlTest {

struct TRun
{
    QRectF Rect;
    QString Text;
    THtmlFont Font;
    TAlphaColor Color;
};

inline THtmlCanvas MakeCanvas(double ASize = 20, QPainter *APainter = nullptr)
{
    THtmlCanvas c;
    c.Painter = APainter;
    c.Font.Family = KvTest::LoadTestFonts();
    c.Font.Size = ASize;
    return c;
}

// Lays AText out as a text layer does and records every run reported.
inline std::vector<TRun> LayoutRuns(const QString &AText, double AWidth = 1000, bool AWordWrap = false,
                                    TTextAlign AAlign = TTextAlign::Leading, double ASize = 20,
                                    THtmlCanvas *ACanvas = nullptr)
{
    std::vector<TRun> runs;
    THtmlCanvas own = MakeCanvas(ASize);
    THtmlCanvas &canvas = ACanvas ? *ACanvas : own;
    TuHtmlBase html;
    html.OnFillText = [&](THtmlCanvas &C, const QRectF &R, const QString &T, bool, double, int, TTextAlign, TTextAlign) {
        runs.push_back({R, T, C.Font, C.Fill.color().rgba()});
    };
    html.HtmlOutEx(canvas, QRectF(0, 0, AWidth, 65535), AText, 1, 0xFF87CEEB, AWordWrap, AAlign, TTextAlign::Center);
    return runs;
}

inline QString JoinedText(const std::vector<TRun> &ARuns)
{
    QString s;
    for (const TRun &r : ARuns)
        s += r.Text;
    return s;
}

inline QImage BlankImage(int AW, int AH, QRgb AColor = 0xFFFFFFFF)
{
    QImage img(AW, AH, QImage::Format_ARGB32_Premultiplied);
    img.fill(AColor);
    return img;
}

// Bounds of every pixel that differs from ABackground; empty when there is none.
inline QRect InkRect(const QImage &AImage, QRgb ABackground = 0xFFFFFFFF)
{
    int l = AImage.width(), t = AImage.height(), r = -1, b = -1;
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0; x < AImage.width(); ++x)
            if (AImage.pixel(x, y) != ABackground) {
                l = std::min(l, x), r = std::max(r, x);
                t = std::min(t, y), b = std::max(b, y);
            }
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

// Draws AText through FillHtmlText into a white image of the destination's size.
inline QImage RenderText(THtmlText &AHtml, const QString &AText, int AW, int AH, bool AWordWrap,
                         TTextAlign AH_, TTextAlign AV, double ASize = 20, QSizeF *AResult = nullptr)
{
    QImage img = BlankImage(AW, AH);
    QPainter p(&img);
    THtmlCanvas c = MakeCanvas(ASize, &p);
    const QSizeF s = AHtml.FillHtmlText(c, QRectF(0, 0, AW, AH), AText, AWordWrap, 1, AH_, AV, false);
    p.end();
    if (AResult)
        *AResult = s;
    return img;
}

} // namespace KvHtmlTest
