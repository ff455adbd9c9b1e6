/*
 * Renders a small HTML-like markup into a rectangle on a THtmlCanvas. HtmlOutEx trims the text and
 * wraps it in one aligned paragraph. PrepareText then decodes entities and turns line ends into BR
 * tags, and Tokenize splits the result into text runs and known tags. TLayout::Run takes one line
 * at a time: Measure walks the tokens from the current state to find the line's end and height,
 * the state is rolled back, and Draw replays the same tokens while painting. Floating images
 * narrow the lines beside them, and the canvas's font, fill and stroke are restored afterwards.
 */
#include "htmltext/HtmlBase.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QStringView>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "global/ColorNames.h"

namespace {

// Named entities decoded before tags are read. Only the exact spelling is decoded, so an
// entity upper-cased by a case change shows as typed and "&eacute;" never turns a
// neighbouring "&Eacute;" into a small letter.
const std::vector<std::pair<QString, QString>> &EntityTable()
{
    // Built once on first use by converting the UTF-16 literals into QString pairs. PrepareText
    // tries the replacements in this order.
    static const std::vector<std::pair<QString, QString>> table = [] {
        const std::pair<const char16_t *, const char16_t *> raw[] = {
            {u"&quot;", u"\""},    {u"&nbsp;", u" "},     {u"&eacute;", u"é"},  {u"&egrave;", u"è"},
            {u"&euml;", u"ë"},     {u"&ecirc;", u"ê"},    {u"&oacute;", u"ó"},  {u"&ograve;", u"ò"},
            {u"&ouml;", u"ö"},     {u"&ocirc;", u"ô"},    {u"&iacute;", u"í"},  {u"&igrave;", u"ì"},
            {u"&iuml;", u"ï"},     {u"&icirc;", u"î"},    {u"&uacute;", u"ú"},  {u"&ugrave;", u"ù"},
            {u"&uuml;", u"ü"},     {u"&ucirc;", u"û"},    {u"&aacute;", u"á"},  {u"&agrave;", u"à"},
            {u"&auml;", u"ä"},     {u"&acirc;", u"â"},    {u"&Eacute;", u"É"},  {u"&Egrave;", u"È"},
            {u"&Euml;", u"Ë"},     {u"&Ecirc;", u"Ê"},    {u"&Oacute;", u"Ó"},  {u"&Ograve;", u"Ò"},
            {u"&Ouml;", u"Ö"},     {u"&Ocirc;", u"Ô"},    {u"&Iacute;", u"Í"},  {u"&Igrave;", u"Ì"},
            {u"&Iuml;", u"Ï"},     {u"&Icirc;", u"Î"},    {u"&Uacute;", u"Ú"},  {u"&Ugrave;", u"Ù"},
            {u"&Uuml;", u"Ü"},     {u"&Ucirc;", u"Û"},    {u"&Aacute;", u"Á"},  {u"&Agrave;", u"À"},
            {u"&Auml;", u"Ä"},     {u"&Acirc;", u"Â"},    {u"&ccedil;", u"ç"},  {u"&Ccedil;", u"Ç"},
            {u"&oslash;", u"ø"},   {u"&Oslash;", u"Ø"},   {u"&aring;", u"å"},   {u"&Aring;", u"Å"},
            {u"&copy;", u"©"},     {u"&reg;", u"®"},      {u"&euro;", u"€"},    {u"&laquo;", u"«"},
            {u"&raquo;", u"»"},    {u"&atilde;", u"ã"},   {u"&Atilde;", u"Ã"},  {u"&otilde;", u"õ"},
            {u"&Otilde;", u"Õ"},   {u"&trade;", u"™"},    {u"&sect;", u"§"},    {u"&para;", u"¶"},
            {u"&szlig;", u"ß"},    {u"&pound;", u"£"},    {u"&dollar;", u"$"},  {u"&permil;", u"‰"},
            {u"&#39;", u"'"},      {u"&yen;", u"¥"},      {u"&curren;", u"¤"},  {u"&cent;", u"¢"},
            {u"&plusmn;", u"±"},   {u"&iexcl;", u"¡"},    {u"&deg;", u"°"},     {u"&#x00FD;", u"ý"},
            {u"&#221;", u"Ý"},     {u"&frac14;", u"¼"},   {u"&frac12;", u"½"},  {u"&frac34;", u"¾"},
            {u"&AElig;", u"Æ"},    {u"&aelig;", u"æ"},    {u"&Ntilde;", u"Ñ"},  {u"&ntilde;", u"ñ"},
            {u"&ETH;", u"Ð"},
        };
        std::vector<std::pair<QString, QString>> t;
        t.reserve(std::size(raw));
        for (const auto &[from, to] : raw)
            t.emplace_back(QString::fromUtf16(from), QString::fromUtf16(to));
        return t;
    }();
    return table;
}

// Control characters and every Unicode space count, so text framed by tabs, line ends or no-break
// spaces is trimmed too.
bool IsTrimChar(QChar AChar) { return AChar.unicode() <= 32 || AChar.isSpace(); }

QString TrimText(const QString &AText)
{
    qsizetype s = 0, e = AText.size();
    while (s < e && IsTrimChar(AText[s]))
        ++s;
    while (e > s && IsTrimChar(AText[e - 1]))
        --e;
    // Returns the text unchanged when there is nothing to trim.
    return (s == 0 && e == AText.size()) ? AText : AText.mid(s, e - s);
}

enum class THtmlTag : quint8 { Unknown, B, I, U, S, BR, P, Font, Sub, Sup, Shad, Hi, E, Z, A, HR, Ind, Of, UL, LI, Body, Img };

THtmlTag TagFromName(QStringView AName)
{
    static const std::pair<const char *, THtmlTag> names[] = {
        {"B", THtmlTag::B},       {"I", THtmlTag::I},     {"U", THtmlTag::U},       {"S", THtmlTag::S},
        {"BR", THtmlTag::BR},     {"P", THtmlTag::P},     {"FONT", THtmlTag::Font}, {"SUB", THtmlTag::Sub},
        {"SUP", THtmlTag::Sup},   {"SHAD", THtmlTag::Shad}, {"HI", THtmlTag::Hi},   {"E", THtmlTag::E},
        {"Z", THtmlTag::Z},       {"A", THtmlTag::A},     {"HR", THtmlTag::HR},     {"IND", THtmlTag::Ind},
        {"OF", THtmlTag::Of},     {"UL", THtmlTag::UL},   {"LI", THtmlTag::LI},     {"BODY", THtmlTag::Body},
        {"IMG", THtmlTag::Img},
    };
    // Every known name has at most four letters, so longer or empty names are rejected before the
    // scan. Matching ignores case, so "br" and "Br" both give BR.
    if (AName.isEmpty() || AName.size() > 4)
        return THtmlTag::Unknown;
    for (const auto &[name, tag] : names)
        if (AName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return tag;
    return THtmlTag::Unknown;
}

struct TToken
{
    bool IsTag = false;
    bool Closing = false;
    THtmlTag Tag = THtmlTag::Unknown;
    QString Text;                                    // a run's text, decoded
    std::vector<std::pair<QString, QString>> Attrs;  // upper-case name, value as written
    // Filled by the measuring pass, used by the drawing pass.
    double Width = 0;
    double InkWidth = 0; // without trailing spaces
    double Height = 0;
    QImage Image;
    // Set once the source has been tried, so a missing or undecodable file is loaded at most once,
    // even when Measure meets the token again on a later line.
    bool ImageTried = false;
    QSizeF ImageSize;
    // Non-null only for an image floating left or right; Draw paints it there instead of inline.
    QRectF FloatRect;
};

// ParseTag stores names upper-cased, so callers pass upper-case names. Among duplicates, the first
// occurrence wins.
const QString *Attr(const TToken &AToken, QLatin1String AName)
{
    for (const auto &[name, value] : AToken.Attrs)
        if (name == AName)
            return &value;
    return nullptr;
}

double AttrNumber(const TToken &AToken, QLatin1String AName, double ADefault)
{
    const QString *v = Attr(AToken, AName);
    if (!v)
        return ADefault;
    bool ok = false;
    // A comma is accepted as the decimal sign, so " 1,5" reads as 1.5. Unparsable or infinite
    // values fall back to ADefault.
    double d = v->trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return (ok && std::isfinite(d)) ? d : ADefault;
}

// Lengths from attributes are kept within the layout's own range.
constexpr double MaxLength = 65535;

double ClampLength(double AValue) { return qBound(-MaxLength, AValue, MaxLength); }

void ParseTag(QStringView ABody, TToken &AToken)
{
    const qsizetype n = ABody.size();
    qsizetype p = 0;
    auto skipSpace = [&] {
        while (p < n && ABody[p].isSpace())
            ++p;
    };
    skipSpace();
    // A leading "/" marks a closing tag, with spaces allowed after it, as in "</ b>".
    if (p < n && ABody[p] == QLatin1Char('/')) {
        AToken.Closing = true;
        ++p;
        skipSpace();
    }
    const qsizetype s = p;
    while (p < n && ABody[p].isLetterOrNumber())
        ++p;
    AToken.Tag = TagFromName(ABody.mid(s, p - s));
    // Attributes of unknown tags are not parsed, since Tokenize drops such tokens anyway.
    if (AToken.Tag == THtmlTag::Unknown)
        return;
    while (p < n) {
        // Slashes between attributes are skipped, so "<BR/>" and "<IMG SRC=x />" parse like their
        // open forms.
        while (p < n && (ABody[p].isSpace() || ABody[p] == QLatin1Char('/')))
            ++p;
        if (p >= n)
            break;
        const qsizetype ns = p;
        while (p < n && ABody[p] != QLatin1Char('=') && !ABody[p].isSpace() && ABody[p] != QLatin1Char('/'))
            ++p;
        QString name = ABody.mid(ns, p - ns).toString().toUpper();
        skipSpace();
        QString value;
        if (p < n && ABody[p] == QLatin1Char('=')) {
            ++p;
            skipSpace();
            // A quoted value runs to the matching quote and may hold spaces and "/". A missing
            // closing quote makes it take the rest of the tag.
            if (p < n && (ABody[p] == QLatin1Char('"') || ABody[p] == QLatin1Char('\''))) {
                const QChar quote = ABody[p++];
                const qsizetype vs = p;
                while (p < n && ABody[p] != quote)
                    ++p;
                value = ABody.mid(vs, p - vs).toString();
                if (p < n)
                    ++p;
            } else {
                const qsizetype vs = p;
                // An unquoted value ends only at a space, so it may contain "/" or "=".
                while (p < n && !ABody[p].isSpace())
                    ++p;
                value = ABody.mid(vs, p - vs).toString();
            }
        }
        // A bare attribute such as WRAP is kept with an empty value, and callers test only whether
        // it is present.
        if (!name.isEmpty())
            AToken.Attrs.emplace_back(std::move(name), std::move(value));
    }
}

QString DecodeRun(QString AText)
{
    if (AText.contains(QLatin1Char('&'))) {
        // Runs are decoded after the tags are split off, so an "&lt;" that reaches this point
        // becomes a literal "<" in the text and cannot open a tag.
        AText.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
        AText.replace(QLatin1String("&lt;"), QLatin1String("<"));
        AText.replace(QLatin1String("&gt;"), QLatin1String(">"));
    }
    return AText;
}

void AddTextRuns(std::vector<TToken> &ATokens, QStringView ASegment, bool AWordWrap)
{
    auto add = [&](QStringView ARun) {
        if (ARun.isEmpty())
            return;
        TToken &t = ATokens.emplace_back();
        t.Text = DecodeRun(ARun.toString());
    };
    // Without word wrap the whole segment is one run. With it, each run ends just after a space,
    // so "a b c" gives "a ", "b " and "c", and lines can break between them.
    if (!AWordWrap) {
        add(ASegment);
        return;
    }
    qsizetype start = 0;
    for (qsizetype i = 0; i < ASegment.size(); ++i)
        if (ASegment[i] == QLatin1Char(' ')) {
            add(ASegment.mid(start, i + 1 - start));
            start = i + 1;
        }
    add(ASegment.mid(start));
}

std::vector<TToken> Tokenize(const QString &AText, bool AWordWrap)
{
    std::vector<TToken> tokens;
    const qsizetype n = AText.size();
    qsizetype p = 0;
    // As in HTML, "<" opens a tag only before a letter, "/", "!" or "#": "a < b" and "<3"
    // are text.
    auto opensTag = [&](qsizetype APos) {
        // A "<" at the very end of the text is plain text.
        if (AText[APos] != QLatin1Char('<') || APos + 1 >= n)
            return false;
        const QChar c = AText[APos + 1];
        // Only ASCII letters count, so "<é" stays text.
        return (c.unicode() < 128 && c.isLetter()) || c == QLatin1Char('/') || c == QLatin1Char('!') ||
               c == QLatin1Char('#');
    };
    while (p < n) {
        if (opensTag(p)) {
            const qsizetype end = AText.indexOf(QLatin1Char('>'), p + 1);
            if (end < 0) { // never closed: plain text
                AddTextRuns(tokens, QStringView(AText).mid(p), AWordWrap);
                break;
            }
            TToken t;
            t.IsTag = true;
            ParseTag(QStringView(AText).mid(p + 1, end - p - 1), t);
            // Unknown tags, such as "<x>", comments and "<#...>" forms, are dropped along with
            // their brackets and show nothing.
            if (t.Tag != THtmlTag::Unknown)
                tokens.push_back(std::move(t));
            p = end + 1;
        } else {
            // Starts at p + 1 because p itself is already known not to open a tag.
            qsizetype end = p + 1;
            while (end < n && !opensTag(end))
                ++end;
            AddTextRuns(tokens, QStringView(AText).mid(p, end - p), AWordWrap);
            p = end;
        }
    }
    return tokens;
}

QImage LoadFileImage(const QString &ASource)
{
    static const QLatin1String prefix("FILE://");
    if (!ASource.startsWith(prefix, Qt::CaseInsensitive))
        return {};
    const QString path = ASource.mid(prefix.size());
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    QImageReader reader(path);
    // Orientation metadata is ignored, so the image is drawn as stored.
    reader.setAutoTransform(false);
    return reader.read(); // a file that does not decode gives a null image and is skipped
}

// The part of ARect that the painter's device can show, in the painter's coordinates.
QRectF VisiblePart(QPainter *APainter, const QRectF &ARect)
{
    QRectF r = ARect;
    if (QPaintDevice *dev = APainter->device()) {
        bool invertible = false;
        // Maps the device's pixel rectangle back into drawing coordinates. With a non-invertible
        // transform, the rectangle is returned whole.
        const QTransform inv = APainter->combinedTransform().inverted(&invertible);
        if (invertible)
            r &= inv.mapRect(QRectF(0, 0, dev->width(), dev->height()));
    }
    return r;
}

enum class TParaAlign { Left, Center, Right };

struct TState
{
    THtmlFont Font;
    TAlphaColor Color = 0xFF000000;
    TAlphaColor PrevColor = 0xFF000000;
    bool HasFontBg = false;
    TAlphaColor FontBg = 0;
    bool HasParaBg = false;
    TAlphaColor ParaBg = 0;
    TParaAlign Align = TParaAlign::Left;
    double ParaIndent = 0;
    int ListLevel = 0;
    // Open B, I, U and S tags: a style ends with its last closing tag, and never where
    // the text's own font has it (a bold layer stays bold after "</B>").
    int StyleDepth[4] = {};
    bool Sub = false, Sup = false, Shadow = false, Highlight = false, ErrorMark = false, Hidden = false,
         Anchor = false;
};

struct TLine
{
    // One past the last token of the line; the next line starts there.
    size_t End = 0;
    double Width = 0;
    double MaxH = 0;
    // Extra line height for raised or lowered text: a quarter of the height of the tallest such
    // run.
    double SupExtra = 0;
    double SubExtra = 0;
    TParaAlign Align = TParaAlign::Left;
    double Indent = 0;
    bool HasHr = false;
    double Left = 0, Right = 0; // the line's limits, narrowed by images floating on it
    // The y that the next line must start at or below, set by a floating image without WRAP. Minus
    // infinity means no limit.
    double PushBelow = -std::numeric_limits<double>::infinity();
};

} // namespace

struct TuHtmlBase::TLayout
{
    TuHtmlBase &Owner;
    THtmlCanvas &Canvas;
    THtmlFontCache &Fonts;
    QRectF Area;
    double LineGap;
    TAlphaColor LinkColor;
    bool WordWrap;
    THtmlFont InitialFont;
    std::vector<TToken> Tokens;
    TState St;
    // Room kept beside left and right floats that have WRAP. It applies while a line starts above
    // the matching bottom.
    double FloatLeftW = 0, FloatRightW = 0;
    double FloatLeftBottom = -std::numeric_limits<double>::infinity();
    double FloatRightBottom = -std::numeric_limits<double>::infinity();

    void Run();
    TLine Measure(size_t AFirst, double ATop, double ALeft, double ARight);
    void Draw(size_t AFirst, const TLine &ALine, double ATop);
    void ApplyTag(const TToken &AToken);
    bool Fits(double AX, double AWidth, bool AHasContent, double ARoom) const
    {
        // With word wrap off, or on an empty line, a token always fits. Otherwise it fits when it
        // ends within the room, and a token at least as wide as the whole room is placed anyway,
        // since no line could take it.
        return !WordWrap || !AHasContent || AX + AWidth <= ARoom || AWidth >= ARoom;
    }
    // The paragraph indent plus one ListIndent for each open UL level.
    double CurrentIndent() const { return St.ParaIndent + ListIndent * St.ListLevel; }
    bool PrepareImage(TToken &AToken);
    void DrawRun(const TToken &AToken, double AX, double ATop, double ALineH);
    void DrawBullet(const TToken &AToken, double AX, double ATop, double ALineH);
    void DrawBody(const TToken &AToken);
    void Emit(const QRectF &ARect, const QString &AText);
};

TuHtmlBase::TuHtmlBase(THtmlFontCache *AFontCache)
{
    if (!AFontCache) {
        // Without a shared cache, the instance creates and owns its own, which is released with
        // it.
        FOwnCache = std::make_unique<THtmlFontCache>();
        AFontCache = FOwnCache.get();
    }
    FFontCache = AFontCache;
}

TuHtmlBase::~TuHtmlBase() = default;

QString TuHtmlBase::PrepareText(const QString &AText)
{
    QString s = AText;
    if (s.contains(QLatin1Char('&'))) {
        static const std::pair<QLatin1String, QLatin1String> basic[] = {
            {QLatin1String("&lt;"), QLatin1String("<")},
            {QLatin1String("&gt;"), QLatin1String(">")},
            {QLatin1String("&amp;"), QLatin1String("&")},
            {QLatin1String("&quot;"), QLatin1String("\"")},
        };
        // Each basic entity is replaced until none is left, so "&amp;amp;" collapses all the way
        // to "&".
        for (const auto &[from, to] : basic)
            while (s.contains(from))
                s.replace(from, to);
        // Named entities are matched case-sensitively, in table order, after the basic four.
        for (const auto &[from, to] : EntityTable())
            if (s.contains(from))
                s.replace(from, to);
        // A final pass catches "&amp;" in any letter case, such as "&AMP;", which the
        // case-sensitive passes leave alone.
        while (s.contains(QLatin1String("&amp;"), Qt::CaseInsensitive))
            s.replace(QLatin1String("&amp;"), QLatin1String("&"), Qt::CaseInsensitive);
    }
    // Only the first "<#...>" tag is removed here; Tokenize drops later ones as unknown tags.
    const qsizetype hash = s.indexOf(QLatin1String("<#"));
    if (hash >= 0) {
        const qsizetype end = s.indexOf(QLatin1Char('>'), hash + 2);
        if (end >= 0)
            s.remove(hash, end - hash + 1);
    }
    // A lone LF breaks the line too: texts typed on this platform end lines that way.
    if (s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'))) {
        // CR LF is replaced first, so the pair gives one BR rather than two.
        s.replace(QLatin1String("\r\n"), QLatin1String("<BR>"));
        s.replace(QLatin1Char('\r'), QLatin1String("<BR>"));
        s.replace(QLatin1Char('\n'), QLatin1String("<BR>"));
    }
    return s;
}

TAlphaColor TuHtmlBase::ColorFromAttr(const QString &AValue)
{
    constexpr TAlphaColor black = 0xFF000000;
    const QString v = AValue.trimmed().toUpper();
    if (v.startsWith(QLatin1Char('#'))) {
        const QString hex = v.mid(1);
        if (hex.isEmpty() || hex.size() > 8)
            return black;
        bool ok = false;
        const uint value = hex.toUInt(&ok, 16);
        if (!ok)
            return black;
        // Up to six digits are taken as the colour value with alpha FF added, so "#FF0000" gives
        // 0xFFFF0000 and "#F00" gives 0xFF000F00. Seven or eight digits carry their own alpha.
        return hex.size() <= 6 ? (0xFF000000u | value) : value;
    }
    TAlphaColor c = black;
    // Names are looked up in lower case through TuColorNames. An unknown name or an empty value
    // gives opaque black.
    if (!v.isEmpty() && TuColorNames::NameToColor(v.toLower(), c))
        return c;
    return black;
}

double TuHtmlBase::FontSizeFromAttr(double AValue)
{
    static const double sizes[] = {8, 10, 12, 14, 16};
    // Sizes 1 to 5 map to 8, 10, 12, 14 and 16. Any other value, such as 3.5 or 20, is used as a
    // size as it is.
    for (int i = 1; i <= 5; ++i)
        if (AValue == i)
            return sizes[i - 1];
    return AValue;
}

void TuHtmlBase::HtmlOutEx(THtmlCanvas &ACanvas, const QRectF &ARectF, const QString &AText, double ALineGap,
                           TAlphaColor ALinkColor, bool AWordWrap, TTextAlign AHorzRectAlign,
                           TTextAlign /*AVertRectAlign*/)
{
    // A rectangle with an empty, negative or NaN size draws nothing and leaves the canvas
    // untouched.
    if (!(ARectF.width() > 0) || !(ARectF.height() > 0))
        return;
    const QString text = TrimText(AText);
    // The whole text becomes one paragraph carrying the horizontal alignment, so an inner "<P>"
    // without ALIGN resets the alignment to left.
    QString wrapped;
    switch (AHorzRectAlign) {
    case TTextAlign::Center: wrapped = QLatin1String("<P align=\"center\">") + text + QLatin1String("</P>"); break;
    case TTextAlign::Leading: wrapped = QLatin1String("<P align=\"left\">") + text + QLatin1String("</P>"); break;
    case TTextAlign::Trailing: wrapped = QLatin1String("<P align=\"right\">") + text + QLatin1String("</P>"); break;
    default: wrapped = QLatin1String("<P>") + text + QLatin1String("</P>"); break;
    }

    // The canvas gets its font, fill and stroke back on every exit.
    struct TRestore
    {
        THtmlCanvas &Canvas;
        // Captured on entry. The font also serves as the initial font that style and FONT resets
        // return to.
        const THtmlFont Font;
        const QBrush Fill;
        const QPen Stroke;
        ~TRestore()
        {
            Canvas.Font = Font;
            Canvas.Fill = Fill;
            Canvas.Stroke = Stroke;
        }
    } restore{ACanvas, ACanvas.Font, ACanvas.Fill, ACanvas.Stroke};

    // A NaN or infinite line gap counts as 0.
    TLayout layout{*this, ACanvas, *FFontCache, ARectF, std::isfinite(ALineGap) ? ALineGap : 0, ALinkColor,
                   AWordWrap, restore.Font, Tokenize(PrepareText(wrapped), AWordWrap), TState{}};
    layout.St.Font = restore.Font;
    // Text starts in the canvas fill colour, which is also where a first closing FONT returns to.
    layout.St.Color = layout.St.PrevColor = restore.Fill.color().rgba();
    layout.Run();
}

void TuHtmlBase::TLayout::Run()
{
    double y = Area.top();
    size_t i = 0;
    while (i < Tokens.size()) {
        // Stops once a line would start more than one unit below the area. Lines that start inside
        // the area may overhang it.
        if (!std::isfinite(y) || y > Area.bottom() + 1)
            break;
        double left = Area.left(), right = Area.right();
        // Floats with WRAP narrow every line whose top lies above their bottom.
        if (y < FloatLeftBottom)
            left += FloatLeftW;
        if (y < FloatRightBottom)
            right -= FloatRightW;
        // Keeps the room from going negative when floats cover the whole width.
        right = std::max(right, left);
        // Measure applies tags to St. Restoring St lets Draw replay the same tags from the same
        // starting state.
        const TState start = St;
        const TLine line = Measure(i, y, left, right);
        if (line.End <= i)
            break; // cannot happen: every line takes at least one token
        St = start;
        Draw(i, line, y);
        // The next top is the line height plus the gap, the sub- and superscript extras, and 2 for
        // a rule. For example, MaxH 14, gap 2 and one superscript run of height 14 give y + 19.5.
        // It is later if a non-wrapping float reaches lower.
        double next = y + line.MaxH + LineGap + line.SupExtra + line.SubExtra + (line.HasHr ? 2 : 0);
        y = std::max(next, line.PushBelow);
        i = line.End;
    }
}

TLine TuHtmlBase::TLayout::Measure(size_t AFirst, double ATop, double ALeft, double ARight)
{
    TLine line;
    line.Left = ALeft;
    line.Right = ARight;
    double avail = ARight - ALeft;
    // Starts at the current font's height, so an empty line, such as two BRs in a row, still takes
    // space.
    line.MaxH = Fonts.Get(St.Font).Height;
    // x runs from 0 at the line's start. The indent is taken off the room rather than added to x.
    double x = 0, trail = 0;
    bool content = false, indentTaken = false;
    size_t i = AFirst;
    for (; i < Tokens.size(); ++i) {
        TToken &t = Tokens[i];
        if (!t.IsTag) {
            // Text inside Z is skipped entirely: it takes no width and never ends the line.
            if (St.Hidden)
                continue;
            const THtmlFontInfo fi = Fonts.Get(St.Font);
            t.Width = fi.Metrics.horizontalAdvance(t.Text);
            qsizetype k = t.Text.size();
            while (k > 0 && t.Text[k - 1] == QLatin1Char(' '))
                --k;
            // Trailing spaces count toward the advance but not toward fitting, so "word " fits
            // wherever "word" does.
            t.InkWidth = k == t.Text.size() ? t.Width : fi.Metrics.horizontalAdvance(t.Text, int(k));
            t.Height = fi.Height;
            if (!Fits(x, t.InkWidth, content, avail - CurrentIndent()))
                break;
            x += t.Width;
            // Remembered so that the line's width leaves out the last run's trailing spaces, which
            // matters for right and centre alignment.
            trail = t.Width - t.InkWidth;
            content = true;
            line.MaxH = std::max(line.MaxH, t.Height);
            if (St.Sup)
                line.SupExtra = std::max(line.SupExtra, t.Height / 4);
            if (St.Sub)
                line.SubExtra = std::max(line.SubExtra, t.Height / 4);
            continue;
        }
        bool endLine = false;
        switch (t.Tag) {
        case THtmlTag::BR:
            // Consumed with this line, so the next line starts after it.
            ++i;
            endLine = true;
            break;
        case THtmlTag::P:
            if (t.Closing) { // the line keeps the indent of the paragraph it ends
                line.Indent = CurrentIndent();
                indentTaken = true;
                ++i;
                endLine = true;
            }
            // Both an opening and a closing P change the state here. An opening P does not break
            // the line by itself.
            ApplyTag(t);
            break;
        case THtmlTag::HR:
            // The rule is drawn under this line; a closing HR is ignored.
            if (!t.Closing) {
                line.HasHr = true;
                ++i;
                endLine = true;
            }
            break;
        case THtmlTag::LI:
        case THtmlTag::UL:
            if (content) { // a list item or level starts on a line of its own
                endLine = true;
                break;
            }
            ApplyTag(t);
            break;
        case THtmlTag::Img: {
            // Images that cannot be loaded, or whose size is empty, take no space.
            if (t.Closing || !PrepareImage(t))
                break;
            const double w = t.ImageSize.width(), h = t.ImageSize.height();
            const QString floatAttr = Attr(t, QLatin1String("FLOAT")) ? Attr(t, QLatin1String("FLOAT"))->toUpper() : QString();
            const bool floatLeft = floatAttr == QLatin1String("LEFT");
            const bool floatRight = floatAttr == QLatin1String("RIGHT");
            if (floatLeft || floatRight) {
                // A float sits at the current line's edge, starting at the line's top. The 2 units
                // are the gap between the image and the text.
                t.FloatRect = QRectF(floatLeft ? line.Left : line.Right - w, ATop, w, h);
                // The image's own line flows beside it as well.
                if (floatLeft)
                    line.Left = std::min(line.Left + w + 2, line.Right);
                else
                    line.Right = std::max(line.Right - w - 2, line.Left);
                avail = line.Right - line.Left;
                if (Attr(t, QLatin1String("WRAP"))) { // following lines flow beside the image
                    if (floatLeft) {
                        FloatLeftW = w + 2;
                        FloatLeftBottom = ATop + h;
                    } else {
                        FloatRightW = w + 2;
                        FloatRightBottom = ATop + h;
                    }
                } else {
                    // Without WRAP, only this line flows beside the image, and the next line
                    // starts below it.
                    line.PushBelow = std::max(line.PushBelow, ATop + h);
                }
                break;
            }
            // An inline image is placed like a text run and moves to a new line when it does not
            // fit.
            if (!Fits(x, w, content, avail - CurrentIndent())) {
                endLine = true;
                break;
            }
            x += w;
            trail = 0;
            content = true;
            line.MaxH = std::max(line.MaxH, h);
            break;
        }
        case THtmlTag::Ind:
            if (!t.Closing) {
                // IND only moves forward: X=40 at x 60 leaves x at 60, while OF sets x to X even
                // when that is backwards.
                x = std::max(x, ClampLength(AttrNumber(t, QLatin1String("X"), x)));
                trail = 0;
            }
            break;
        case THtmlTag::Of:
            if (!t.Closing) {
                x = ClampLength(AttrNumber(t, QLatin1String("X"), x));
                trail = 0;
            }
            break;
        default:
            ApplyTag(t);
            break;
        }
        if (endLine)
            break;
    }
    line.End = i;
    // For example, a line ending with the run "Hello " (width 40, ink 35) after 100 units of other
    // runs gets a width of 135.
    line.Width = x - trail;
    // The alignment in force at the line's end applies to the whole line, so a P ALIGN met
    // mid-line affects the text before it too.
    line.Align = St.Align;
    if (!indentTaken)
        line.Indent = CurrentIndent();
    return line;
}

void TuHtmlBase::TLayout::Draw(size_t AFirst, const TLine &ALine, double ATop)
{
    const double left = ALine.Left, right = ALine.Right;
    const double avail = right - left;
    double x0 = left;
    if (ALine.Align == TParaAlign::Right) {
        // Right and centre alignment only shift a line that is narrower than the room. A wider
        // line starts at the left edge.
        if (right - ALine.Width > left)
            x0 = right - ALine.Width;
    } else if (ALine.Align == TParaAlign::Center) {
        const double off = (avail - ALine.Width) / 2;
        if (off > 0)
            x0 = left + off;
    }
    // The indent is added after alignment, so it also shifts right-aligned and centred lines.
    x0 += ALine.Indent;
    // The line box includes the gap, and runs are centred vertically in it.
    const double lineH = ALine.MaxH + LineGap;
    QPainter *painter = Canvas.Painter;

    bool paraBgDone = false;
    // Paints the paragraph background once per line, across the whole area width. It runs either
    // at the start, for a paragraph already open, or when a P with BGCOLOR opens on this line.
    auto paraBackground = [&] {
        if (painter && St.HasParaBg && !paraBgDone) {
            painter->fillRect(QRectF(Area.left(), ATop, Area.width(), lineH), HtmlQColor(St.ParaBg));
            paraBgDone = true;
        }
    };
    paraBackground();

    // The rule colour defaults to the text colour at the line's start; an HR COLOR overrides it.
    TAlphaColor hrColor = St.Color;
    double x = x0;
    for (size_t i = AFirst; i < ALine.End; ++i) {
        TToken &t = Tokens[i];
        if (!t.IsTag) {
            if (St.Hidden)
                continue;
            DrawRun(t, x, ATop, lineH);
            x += t.Width;
            continue;
        }
        // Tags are replayed in the same order as in Measure, so the state matches each run.
        ApplyTag(t);
        if (t.Closing)
            continue;
        switch (t.Tag) {
        case THtmlTag::P: paraBackground(); break;
        // Offsets are relative to the line's start x0 here, matching the x that Measure counts
        // from 0.
        case THtmlTag::Ind: x = std::max(x, x0 + ClampLength(AttrNumber(t, QLatin1String("X"), x - x0))); break;
        case THtmlTag::Of: x = x0 + ClampLength(AttrNumber(t, QLatin1String("X"), x - x0)); break;
        case THtmlTag::LI: DrawBullet(t, x0, ATop, lineH); break;
        case THtmlTag::Body: DrawBody(t); break;
        case THtmlTag::HR:
            hrColor = Attr(t, QLatin1String("COLOR")) ? ColorFromAttr(*Attr(t, QLatin1String("COLOR"))) : St.Color;
            break;
        case THtmlTag::Img: {
            if (t.Image.isNull())
                break;
            if (!t.FloatRect.isNull()) {
                if (painter)
                    painter->drawImage(t.FloatRect, t.Image);
                break;
            }
            const double w = t.ImageSize.width(), h = t.ImageSize.height();
            const QString align = Attr(t, QLatin1String("ALIGN")) ? Attr(t, QLatin1String("ALIGN"))->toUpper() : QString();
            // By default the image's bottom sits on the bottom of the text, above the line gap.
            double top = ATop + lineH - LineGap - h; // on the text's bottom by default
            if (align == QLatin1String("TOP"))
                top = ATop;
            else if (align == QLatin1String("MIDDLE"))
                top = ATop + (lineH - h) / 2;
            if (painter)
                painter->drawImage(QRectF(x, top, w, h), t.Image);
            x += w;
            break;
        }
        default: break;
        }
    }
    if (ALine.HasHr && painter) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        // The rule is one unit high, one unit below the line box, and spans the whole area.
        // Antialiasing is off so the line stays crisp.
        painter->fillRect(QRectF(Area.left(), ATop + lineH + 1, Area.width(), 1), HtmlQColor(hrColor));
        painter->restore();
    }
}

void TuHtmlBase::TLayout::ApplyTag(const TToken &AToken)
{
    const bool on = !AToken.Closing;
    auto style = [&](TFontStyle AStyle, int ADepth) {
        int &depth = St.StyleDepth[ADepth];
        // Depth never goes below 0, so a stray "</B>" does not cancel a later opening tag.
        depth = on ? depth + 1 : std::max(0, depth - 1);
        if (depth > 0 || InitialFont.Style.Contains(AStyle))
            St.Font.Style.Include(AStyle);
        else
            St.Font.Style.Exclude(AStyle);
    };
    switch (AToken.Tag) {
    case THtmlTag::B: style(TFontStyle::Bold, 0); break;
    case THtmlTag::I: style(TFontStyle::Italic, 1); break;
    case THtmlTag::U: style(TFontStyle::Underline, 2); break;
    case THtmlTag::S: style(TFontStyle::StrikeOut, 3); break;
    case THtmlTag::Sub: St.Sub = on; break;
    case THtmlTag::Sup: St.Sup = on; break;
    case THtmlTag::Shad: St.Shadow = on; break;
    case THtmlTag::Hi: St.Highlight = on; break;
    case THtmlTag::E: St.ErrorMark = on; break;
    case THtmlTag::Z: St.Hidden = on; break;
    // The link colour applies only to an A that has an HREF attribute.
    case THtmlTag::A: St.Anchor = on && Attr(AToken, QLatin1String("HREF")); break;
    case THtmlTag::UL:
        if (on)
            ++St.ListLevel;
        else
            St.ListLevel = std::max(0, St.ListLevel - 1);
        break;
    case THtmlTag::P:
        if (on) {
            St.Align = TParaAlign::Left;
            // Checked in the order RIGHT, LEFT, CENTER, and the last match wins, so "centerright"
            // gives Center.
            if (const QString *a = Attr(AToken, QLatin1String("ALIGN"))) {
                const QString v = a->toUpper();
                if (v.contains(QLatin1String("RIGHT")))
                    St.Align = TParaAlign::Right;
                if (v.contains(QLatin1String("LEFT")))
                    St.Align = TParaAlign::Left;
                if (v.contains(QLatin1String("CENTER")))
                    St.Align = TParaAlign::Center;
            }
            // The indent is clamped to 0 to 65535. A closing P resets both the indent and the
            // background.
            St.ParaIndent = qBound(0.0, AttrNumber(AToken, QLatin1String("INDENT"), 0), MaxLength);
            const QString *bg = Attr(AToken, QLatin1String("BGCOLOR"));
            St.HasParaBg = bg != nullptr;
            St.ParaBg = bg ? ColorFromAttr(*bg) : 0;
        } else {
            St.ParaIndent = 0;
            St.HasParaBg = false;
        }
        break;
    case THtmlTag::Font:
        if (on) {
            if (const QString *face = Attr(AToken, QLatin1String("FACE")); face && !face->trimmed().isEmpty())
                St.Font.Family = face->trimmed();
            const double size = AttrNumber(AToken, QLatin1String("SIZE"), 0);
            if (size > 0)
                St.Font.Size = qBound(THtmlFontCache::MinFontSize, FontSizeFromAttr(size), THtmlFontCache::MaxFontSize);
            if (const QString *color = Attr(AToken, QLatin1String("COLOR"))) {
                // The colour in force before this FONT is kept, and a closing FONT returns to it.
                St.PrevColor = St.Color;
                St.Color = ColorFromAttr(*color);
            }
            if (const QString *bg = Attr(AToken, QLatin1String("BGCOLOR"))) {
                St.HasFontBg = true;
                St.FontBg = ColorFromAttr(*bg);
            }
        } else {
            // A closing FONT resets the family and size to the initial font of the text.
            St.Font.Family = InitialFont.Family;
            St.Font.Size = InitialFont.Size;
            St.Color = St.PrevColor;
            St.HasFontBg = false;
        }
        break;
    default: break;
    }
}

bool TuHtmlBase::TLayout::PrepareImage(TToken &AToken)
{
    if (!AToken.ImageTried) {
        AToken.ImageTried = true;
        const QString *src = Attr(AToken, QLatin1String("SRC"));
        if (src)
            AToken.Image = LoadFileImage(src->trimmed()); // "IDX:" and other sources show nothing
        if (!AToken.Image.isNull()) {
            const double iw = AToken.Image.width(), ih = AToken.Image.height();
            double w = AttrNumber(AToken, QLatin1String("WIDTH"), 0);
            double h = AttrNumber(AToken, QLatin1String("HEIGHT"), 0);
            // When one dimension is given, the other is scaled to keep the aspect: WIDTH=50 on a
            // 200x100 image gives 50x25.
            if (w > 0 && !(h > 0))
                h = w * ih / iw;
            else if (h > 0 && !(w > 0))
                w = h * iw / ih;
            else if (!(w > 0) && !(h > 0)) {
                w = iw;
                h = ih;
            }
            AToken.ImageSize = QSizeF(qBound(0.0, w, MaxLength), qBound(0.0, h, MaxLength));
            // A size clamped to 0 drops the image, so it is treated as not loaded.
            if (AToken.ImageSize.isEmpty())
                AToken.Image = QImage();
        }
    }
    return !AToken.Image.isNull();
}

void TuHtmlBase::TLayout::DrawRun(const TToken &AToken, double AX, double ATop, double ALineH)
{
    QRectF r(AX, ATop, AToken.Width, ALineH);
    // Superscript shortens the run box by a quarter of the text height and subscript lengthens it.
    // This moves the centred text up or down by an eighth.
    if (St.Sup)
        r.setBottom(r.bottom() - AToken.Height / 4);
    if (St.Sub)
        r.setBottom(r.bottom() + AToken.Height / 4);
    const double textTop = r.top() + (r.height() - AToken.Height) / 2;
    QPainter *painter = Canvas.Painter;
    // The font background and the highlight fill the text's own height across the run's full
    // width, trailing spaces included.
    if (painter && St.HasFontBg)
        painter->fillRect(QRectF(AX, textTop, AToken.Width, AToken.Height), HtmlQColor(St.FontBg));
    if (painter && St.Highlight)
        painter->fillRect(QRectF(AX, textTop, AToken.Width, AToken.Height), HtmlQColor(HighlightColor));

    Canvas.Font = St.Font;
    // The shadow copy is drawn first, one unit right and down, so the text covers it.
    if (St.Shadow) {
        Canvas.Fill.setColor(HtmlQColor(ShadowColor));
        Emit(r.translated(1, 1), AToken.Text);
    }
    // Links use the link colour instead of the text colour.
    Canvas.Fill.setColor(HtmlQColor(St.Anchor ? LinkColor : St.Color));
    Emit(r, AToken.Text);

    if (painter && St.ErrorMark && AToken.InkWidth > 0) {
        const double base = textTop + AToken.Height - 1;
        QPolygonF zigzag;
        // Builds a zigzag with a point every 2 units along the ink width, alternating between the
        // baseline and 1.5 units above it.
        for (double zx = 0; zx <= AToken.InkWidth; zx += 2)
            zigzag << QPointF(AX + zx, base - (int(zx / 2) % 2 ? 1.5 : 0));
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(QPen(HtmlQColor(ErrorMarkColor), 1));
        painter->drawPolyline(zigzag);
        painter->restore();
    }
}

void TuHtmlBase::TLayout::DrawBullet(const TToken &AToken, double AX, double ATop, double ALineH)
{
    QPainter *painter = Canvas.Painter;
    if (!painter)
        return;
    const QString *colorAttr = Attr(AToken, QLatin1String("COLOR"));
    const QColor color = HtmlQColor(colorAttr ? ColorFromAttr(*colorAttr) : St.Color);
    const QString type = Attr(AToken, QLatin1String("TYPE")) ? Attr(AToken, QLatin1String("TYPE"))->toUpper() : QString();
    // The bullet sits in the list indent just left of the item's start, but never left of the
    // area.
    const double bx = std::max(Area.left(), AX - ListIndent + 2);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (type == QLatin1String("SQUARE")) {
        painter->fillRect(QRectF(bx, ATop + 2, 8, 8), color);
    } else if (type == QLatin1String("CIRCLE")) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(color);
        painter->drawEllipse(QRectF(bx, ATop + 2, 8, 8));
    } else {
        // The symbol font's middle dot is a bullet; drawn as such in the current font.
        const bool firstKind = (std::max(St.ListLevel, 1) - 1) % 2 == 0;
        THtmlFont bulletFont = St.Font; // small enough for the list indent
        bulletFont.Size = std::min(bulletFont.Size, ListIndent);
        const THtmlFontInfo fi = Fonts.Get(bulletFont);
        QPainterPath path;
        path.addText(QPointF(bx, ATop + (ALineH - LineGap - fi.Height) / 2 + fi.Ascent), fi.Font,
                     firstKind ? QString(QChar(0x2022)) : QStringLiteral("o"));
        painter->fillPath(path, color);
    }
    painter->restore();
}

void TuHtmlBase::TLayout::DrawBody(const TToken &AToken)
{
    QPainter *painter = Canvas.Painter;
    if (!painter)
        return;
    // BODY colours and tiles only the part of the area that the device can show.
    const QRectF area = VisiblePart(painter, Area);
    if (area.isEmpty())
        return;
    if (const QString *bg = Attr(AToken, QLatin1String("BGCOLOR")))
        painter->fillRect(area, HtmlQColor(ColorFromAttr(*bg)));
    if (const QString *file = Attr(AToken, QLatin1String("BACKGROUND"))) {
        const QImage image = LoadFileImage(file->trimmed());
        if (!image.isNull()) {
            QBrush tiles(image);
            // Tiles are anchored at the area's top-left corner rather than at the device's origin.
            tiles.setTransform(QTransform::fromTranslate(Area.left(), Area.top()));
            painter->fillRect(area, tiles);
        }
    }
}

void TuHtmlBase::TLayout::Emit(const QRectF &ARect, const QString &AText)
{
    // When the owner has a handler set, it takes over all text drawing and nothing is painted
    // here.
    if (Owner.OnFillText) {
        Owner.OnFillText(Canvas, ARect, AText, WordWrap, 1.0, 0, TTextAlign::Leading, TTextAlign::Center);
        return;
    }
    QPainter *painter = Canvas.Painter;
    if (!painter)
        return;
    // Through a path, so that the size does not depend on the device's resolution.
    const THtmlFontInfo fi = Fonts.Get(Canvas.Font);
    QPainterPath path;
    // The baseline is placed so the font's height is centred vertically in ARect.
    Fonts.AddText(path, QPointF(ARect.left(), ARect.top() + (ARect.height() - fi.Height) / 2 + fi.Ascent), Canvas.Font,
                  AText);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->fillPath(path, Canvas.Fill);
    if (Canvas.Stroke.style() != Qt::NoPen)
        painter->strokePath(path, Canvas.Stroke);
    painter->restore();
}
