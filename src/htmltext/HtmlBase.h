#pragma once
// The markup layout engine: lays a small HTML-like markup out into lines and reports
// every piece of text (a run) through OnFillText; backgrounds, rules, bullets and
// images go straight to the canvas painter.
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>

#include "global/Types.h"
#include "htmltext/HtmlCanvas.h"

// Receiver of one text run: the canvas (its font and fill are those of the run), the
// run rectangle, the text, word wrap, opacity, text flags (bit 0: right to left) and the
// horizontal and vertical alignment of the text in the rectangle.
using TuHtmlFillTextProc =
    std::function<void(THtmlCanvas &ACanvas, const QRectF &ARect, const QString &AText,
                       bool AWordWrap, double AOpacity, int AFlags, TTextAlign ATextAlign,
                       TTextAlign AVTextAlign)>;

class TuHtmlBase
{
public:
    // AFontCache is borrowed (may be null: the engine then keeps its own).
    explicit TuHtmlBase(THtmlFontCache *AFontCache = nullptr);
    ~TuHtmlBase();
    TuHtmlBase(const TuHtmlBase &) = delete;
    TuHtmlBase &operator=(const TuHtmlBase &) = delete;

    // Without a receiver, runs are drawn directly with the canvas font and fill.
    TuHtmlFillTextProc OnFillText;

    // Lays AText out over ARectF. AVertRectAlign has no effect: vertical placement is
    // the caller's business. The canvas font, fill and stroke are restored afterwards.
    void HtmlOutEx(THtmlCanvas &ACanvas, const QRectF &ARectF, const QString &AText,
                   double ALineGap, TAlphaColor ALinkColor, bool AWordWrap,
                   TTextAlign AHorzRectAlign, TTextAlign AVertRectAlign);

    // The text as the engine reads it: entities decoded, the first "<#...>" removed,
    // line ends turned into "<BR>".
    static QString PrepareText(const QString &AText);
    // A colour attribute: "#RRGGBB" (opaque), "#AARRGGBB", or a colour name; anything
    // unreadable gives black.
    static TAlphaColor ColorFromAttr(const QString &AValue);
    // FONT size: 1..5 give 8, 10, 12, 14, 16; any other number is the size itself.
    static double FontSizeFromAttr(double AValue);

    static constexpr TAlphaColor ShadowColor = 0xFFA9A9A9;
    static constexpr TAlphaColor HighlightColor = 0xFFFFFF00;
    static constexpr TAlphaColor ErrorMarkColor = 0xFFFF0000;
    static constexpr double ListIndent = 12;

private:
    struct TLayout;
    std::unique_ptr<THtmlFontCache> FOwnCache;
    THtmlFontCache *FFontCache;
};
