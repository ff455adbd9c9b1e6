/*
 * Parses the dashboard's Name=Value text into two titles and two contents, and renders content
 * markup into a restricted HTML subset. MarkupToHtml scans the text once. Text runs are escaped,
 * known character references are copied as they are, line breaks become <br/>, and tags go to
 * TMarkupWriter. The writer keeps a fixed set of tags and checked attributes and tracks open
 * elements, so every element it opens is closed. ClassifyLink and IsSafeRelativeName decide what a
 * clicked anchor may do.
 */
#include "app/DashboardText.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include "global/Str.h"
#include "global/StringList.h"

namespace {

// Line breaks inside a content are stored in this form so that each content stays a single
// Name=Value line.
const QString CLineBreakTag = QStringLiteral("<BR>");

QString Escaped(QStringView AText)
{
    return AText.toString().toHtmlEscaped();
}

// --- tags --------------------------------------------------------------------------------------

struct TAttr
{
    QString Name; // lower case
    QString Value;
};

// A tag as ParseTag read it; ParseTag refuses a closing tag that carries attributes, so a closing
// tag never has any.
struct TTag
{
    QString Name; // lower case
    bool Closing = false;
    QList<TAttr> Attrs;

    // The first attribute of that name wins; names are stored in lower case, so AName must be
    // lower case too.
    QString Attr(const char *AName) const
    {
        for (const TAttr &a : Attrs)
            if (a.Name == QLatin1String(AName))
                return a.Value;
        return QString();
    }
};

// ASCII only; QChar::isLetter alone would also accept letters of other scripts.
bool IsNameChar(QChar C)
{
    return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z') || (C >= u'0' && C <= u'9') || C == u'-' ||
           C == u'_' || C == u':';
}

// Reads the tag that begins at APos ("<"). Returns the index after its ">", or -1 when
// the text there is no tag. A scan never passes another "<", so the whole text is read
// in linear time whatever it holds.
qsizetype ParseTag(const QString &S, qsizetype APos, TTag &ATag)
{
    const qsizetype n = S.size();
    qsizetype i = APos + 1;
    ATag = TTag();
    if (i < n && S[i] == u'/') {
        ATag.Closing = true;
        ++i;
    }
    const qsizetype nameStart = i;
    // The first name character must be an ASCII letter, so "<1>", "< b>" and "<é>" stay text.
    if (i >= n || !S[i].isLetter() || S[i].unicode() > 127)
        return -1;
    while (i < n && IsNameChar(S[i]))
        ++i;
    ATag.Name = S.mid(nameStart, i - nameStart).toLower();
    for (;;) {
        while (i < n && S[i].isSpace())
            ++i;
        // Reaching the end or another "<" means no tag; the caller then shows this "<" as text and
        // scans on from the next character.
        if (i >= n || S[i] == u'<')
            return -1;
        if (S[i] == u'>')
            return i + 1;
        // Accepts self-closing forms such as "<br/>".
        if (S[i] == u'/' && i + 1 < n && S[i + 1] == u'>')
            return i + 2;
        const qsizetype attrStart = i;
        while (i < n && IsNameChar(S[i]))
            ++i;
        // A character that can start neither an attribute nor the tag's end, such as "=" or a
        // quote, turns the whole thing into text.
        if (i == attrStart)
            return -1;
        TAttr attr{S.mid(attrStart, i - attrStart).toLower(), QString()};
        while (i < n && S[i].isSpace())
            ++i;
        if (i < n && S[i] == u'=') {
            ++i;
            while (i < n && S[i].isSpace())
                ++i;
            if (i >= n)
                return -1;
            if (S[i] == u'"' || S[i] == u'\'') {
                const QChar quote = S[i++];
                const qsizetype valueStart = i;
                // A quoted value may not contain "<", which keeps every scan short of the next tag
                // start.
                while (i < n && S[i] != quote && S[i] != u'<')
                    ++i;
                if (i >= n || S[i] != quote)
                    return -1;
                attr.Value = S.mid(valueStart, i - valueStart);
                ++i;
            } else {
                const qsizetype valueStart = i;
                // An unquoted value ends at a space, ">", "<" or a quote, so href=a.html> gives
                // "a.html".
                while (i < n && !S[i].isSpace() && S[i] != u'>' && S[i] != u'<' && S[i] != u'"' && S[i] != u'\'')
                    ++i;
                attr.Value = S.mid(valueStart, i - valueStart);
            }
        }
        // Attributes on a closing tag, as in "</b x>", make it text.
        if (ATag.Closing)
            return -1;
        ATag.Attrs.append(attr);
    }
}

// "#RGB", "#RRGGBB", "#AARRGGBB" or a colour name of letters.
QString SafeColor(const QString &AValue)
{
    // Any other value, such as a quoted word or CSS, gives empty, and no colour style is written.
    static const QRegularExpression hex(QStringLiteral("^#([0-9A-Fa-f]{3}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"));
    static const QRegularExpression name(QStringLiteral("^[A-Za-z]{1,24}$"));
    const QString v = AValue.trimmed();
    return hex.match(v).hasMatch() || name.match(v).hasMatch() ? v : QString();
}

QString SafeFontFace(const QString &AValue)
{
    // Only letters, digits, spaces and hyphens are kept, so the value cannot end the quoted
    // font-family early.
    static const QRegularExpression face(QStringLiteral("^[A-Za-z0-9 \\-]{1,40}$"));
    const QString v = AValue.trimmed();
    return face.match(v).hasMatch() ? v : QString();
}

int SafeFontSize(const QString &AValue)
{
    bool ok = false;
    const int size = AValue.trimmed().toInt(&ok);
    // "12" gives 12, which becomes font-size:12px; out of range or not a number gives 0, which
    // means no size.
    return ok && size >= 6 && size <= 48 ? size : 0;
}

// --- character references ------------------------------------------------------------------------

bool IsKnownEntity(QStringView AName)
{
    // Named references outside this list are escaped like text, so "&foo;" shows as typed.
    static const QStringList names{"amp",  "lt",    "gt",    "quot",   "apos",  "nbsp",  "copy",  "reg",   "trade",
                                   "euro", "mdash", "ndash", "hellip", "laquo", "raquo", "bull",  "middot"};
    return names.contains(AName.toString());
}

// Length of the character reference at APos ("&"), or 0 when there is none.
qsizetype EntityLength(const QString &S, qsizetype APos)
{
    const qsizetype n = S.size();
    qsizetype i = APos + 1;
    if (i < n && S[i] == u'#') {
        ++i;
        const bool hex = i < n && (S[i] == u'x' || S[i] == u'X');
        if (hex)
            ++i;
        const qsizetype digitsStart = i;
        auto isDigit = [hex](QChar C) {
            return (C >= u'0' && C <= u'9') || (hex && ((C >= u'a' && C <= u'f') || (C >= u'A' && C <= u'F')));
        };
        // At most 7 digits are read, so a longer run fails at the missing ";" instead of reaching
        // toUInt; "&#x1F600;" stops at index 8 and gives length 9.
        while (i < n && i - digitsStart < 7 && isDigit(S[i]))
            ++i;
        if (i == digitsStart || i >= n || S[i] != u';')
            return 0;
        bool ok = false;
        const uint code = S.mid(digitsStart, i - digitsStart).toUInt(&ok, hex ? 16 : 10);
        // Zero, values past U+10FFFF and surrogate halves are refused, so a copied reference
        // always names a valid character.
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return 0;
        return i + 1 - APos;
    }
    const qsizetype nameStart = i;
    while (i < n && i - nameStart < 8 && ((S[i] >= u'a' && S[i] <= u'z') || (S[i] >= u'A' && S[i] <= u'Z')))
        ++i;
    if (i == nameStart || i >= n || S[i] != u';' || !IsKnownEntity(QStringView(S).mid(nameStart, i - nameStart)))
        return 0;
    return i + 1 - APos;
}

// --- the writer -----------------------------------------------------------------------------------

class TMarkupWriter
{
public:
    explicit TMarkupWriter(const QString &ALinkColor) : FLinkColor(ALinkColor) {}

    // Unknown tags are dropped, but the text between them stays.
    void Tag(const TTag &ATag)
    {
        static const QStringList plain{"b", "i", "u", "s", "p", "ul", "ol", "li"};
        const QString &name = ATag.Name;
        if (name == QLatin1String("br")) {
            FOut += QStringLiteral("<br/>");
        } else if (ATag.Closing) {
            // "</font>" closes the span that its opener produced.
            Close(name == QLatin1String("font") ? QStringLiteral("span") : name);
        } else if (plain.contains(name)) {
            Open(name, QString());
        } else if (name == QLatin1String("a")) {
            const QString href = ATag.Attr("href").trimmed();
            // An <a> without href is dropped; its "</a>" then finds no opener and is dropped too.
            if (href.isEmpty())
                return;
            // Links never nest: a new <a> first closes an open one and everything opened inside
            // it.
            Close(QStringLiteral("a"));
            // The href is escaped so that a quote cannot end the attribute.
            Open(QStringLiteral("a"), QStringLiteral(" href=\"%1\" style=\"color:%2;\"").arg(href.toHtmlEscaped(), FLinkColor));
        } else if (name == QLatin1String("font")) {
            QString style;
            if (const QString color = SafeColor(ATag.Attr("color")); !color.isEmpty())
                style += QStringLiteral("color:%1;").arg(color);
            if (const int size = SafeFontSize(ATag.Attr("size")); size > 0)
                style += QStringLiteral("font-size:%1px;").arg(size);
            if (const QString face = SafeFontFace(ATag.Attr("face")); !face.isEmpty())
                style += QStringLiteral("font-family:'%1';").arg(face);
            // A <font> with no accepted attribute still opens a plain span, so its closer has a
            // match.
            Open(QStringLiteral("span"), style.isEmpty() ? QString() : QStringLiteral(" style=\"%1\"").arg(style));
        }
    }

    void Text(QStringView AText) { FOut += Escaped(AText); }
    // Used only for references EntityLength accepted and for <br/>.
    void Raw(QStringView AText) { FOut += AText; }

    QString Finish()
    {
        // Leftover elements are closed innermost first, so the output stays well nested.
        while (!FOpen.isEmpty())
            FOut += QStringLiteral("</%1>").arg(FOpen.takeLast());
        return FOut;
    }

private:
    void Open(const QString &AName, const QString &AAttrs)
    {
        // Deep nesting from the network stays shallow here.
        if (FOpen.size() >= 32)
            return;
        FOut += QStringLiteral("<%1%2>").arg(AName, AAttrs);
        FOpen.append(AName);
    }

    // Closes AName and whatever was opened inside it; a closer without an opener goes.
    void Close(const QString &AName)
    {
        // The innermost element of that name: with b and i open, "</b>" writes "</i></b>".
        const qsizetype i = FOpen.lastIndexOf(AName);
        if (i < 0)
            return;
        while (FOpen.size() > i)
            FOut += QStringLiteral("</%1>").arg(FOpen.takeLast());
    }

    QString FLinkColor;
    QString FOut;
    QStringList FOpen;
};

} // namespace

// --- TDashboardText -------------------------------------------------------------------------------

TDashboardText TDashboardText::FromText(const QString &AText)
{
    TStringList lines;
    lines.SetText(AText);
    TDashboardText d;
    d.Title1 = lines.Value(QStringLiteral("Title1"));
    d.Title2 = lines.Value(QStringLiteral("Title2"));
    d.Content1 = TuDashboard::LineBreaksToBR(lines.Value(QStringLiteral("Content1")));
    d.Content2 = TuDashboard::LineBreaksToBR(lines.Value(QStringLiteral("Content2")));
    return d;
}

QString TDashboardText::ToText() const
{
    // A fixed order joined by CRLF without a final break, the same form NormalizeLines gives, so
    // the dashboard compares the two texts directly.
    return QStringList{QStringLiteral("Title1=") + Title1, QStringLiteral("Title2=") + Title2,
                       QStringLiteral("Content1=") + TuDashboard::LineBreaksToBR(Content1),
                       QStringLiteral("Content2=") + TuDashboard::LineBreaksToBR(Content2)}
        .join(QStringLiteral("\r\n"));
}

// --- TuDashboard ----------------------------------------------------------------------------------

QString TuDashboard::NormalizeLines(const QString &AText)
{
    // Read as a line list reads it; trailing empty lines carry nothing.
    QStringList lines = TuStr::TextToLines(AText);
    // Trailing blank lines are dropped, so an answer ending in blank lines equals one without
    // them.
    while (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines.join(QStringLiteral("\r\n"));
}

QString TuDashboard::LineBreaksToBR(const QString &AText)
{
    QString text = AText;
    // CRLF is replaced first so it becomes one <BR>, not two: "a\r\nb" gives "a<BR>b".
    return text.replace(QStringLiteral("\r\n"), CLineBreakTag)
        .replace(QLatin1Char('\r'), CLineBreakTag)
        .replace(QLatin1Char('\n'), CLineBreakTag);
}

QString TuDashboard::MarkupToHtml(const QString &AMarkup, const QString &ALinkColor)
{
    TMarkupWriter out(ALinkColor);
    const qsizetype n = AMarkup.size();
    qsizetype textStart = 0;
    qsizetype i = 0;
    auto flush = [&](qsizetype AEnd) {
        if (AEnd > textStart)
            out.Text(QStringView(AMarkup).mid(textStart, AEnd - textStart));
    };
    while (i < n) {
        const QChar c = AMarkup[i];
        if (c == u'<') {
            TTag tag;
            const qsizetype end = ParseTag(AMarkup, i, tag);
            if (end < 0) {
                // Not a tag: the "<" stays in the text run, which flush escapes later.
                ++i;
                continue; // shown as text
            }
            flush(i);
            out.Tag(tag);
            i = textStart = end;
        } else if (c == u'&') {
            const qsizetype length = EntityLength(AMarkup, i);
            if (length == 0) {
                ++i;
                continue;
            }
            flush(i);
            out.Raw(QStringView(AMarkup).mid(i, length));
            i = textStart = i + length;
        } else if (c == u'\r' || c == u'\n') {
            flush(i);
            // CRLF counts as one break.
            if (c == u'\r' && i + 1 < n && AMarkup[i + 1] == u'\n')
                ++i;
            out.Raw(u"<br/>");
            i = textStart = i + 1;
        } else {
            ++i;
        }
    }
    // Writes the text after the last tag, reference or break.
    flush(n);
    return out.Finish();
}

TuDashboard::TLink TuDashboard::ClassifyLink(const QString &AAnchor)
{
    if (!AAnchor.startsWith(QLatin1Char('#'))) {
        // StrictMode makes QUrl refuse malformed input instead of repairing it.
        const QUrl url(AAnchor.trimmed(), QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        // http and https need a host and mailto a path, so "http:foo" and "mailto:" are refused.
        const bool web = (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
        const bool mail = scheme == QLatin1String("mailto") && !url.path().isEmpty();
        if (url.isValid() && (web || mail))
            return {TLinkKind::Browser, url.toString(QUrl::FullyEncoded)};
        return {TLinkKind::Refused, AAnchor};
    }
    const QStringView rest = QStringView(AAnchor).mid(1);
    if (rest.startsWith(QLatin1String("openrc#"), Qt::CaseInsensitive))
        return {TLinkKind::OpenResource, rest.mid(7).toString()};
    if (rest.startsWith(QLatin1String("open#"), Qt::CaseInsensitive)) {
        const QString name = rest.mid(5).toString();
        // "#open#../x" is refused here, before any path is built.
        return {IsSafeRelativeName(name) ? TLinkKind::OpenFile : TLinkKind::Refused, name};
    }
    // Any other "#" anchor does nothing and is not reported.
    return {TLinkKind::None, QString()};
}

bool TuDashboard::IsSafeRelativeName(const QString &AName)
{
    if (AName.isEmpty() || AName.startsWith(QLatin1Char('/')))
        return false;
    // Backslashes and colons are refused, which keeps out drive letters and other separators.
    for (const QChar c : AName)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == u'\\' || c == u':')
            return false;
    const QStringList parts = AName.split(QLatin1Char('/'));
    // Only ".." as a whole part is refused, so "a..b" passes.
    return !parts.contains(QStringLiteral(".."));
}
