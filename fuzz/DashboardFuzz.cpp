/*
 * Runs the dashboard reader over arbitrary UTF-8 text and returns the first broken rule as a
 * message, or an empty string when every rule holds. Line normalisation must be stable, each
 * parsed field must be free of line breaks, and the parsed dashboard must read back equal from its
 * own text. The HTML made from each content field and from the raw text is scanned by UnsafeMarkup
 * for anything outside a fixed set of tags and references. Every link target found in that HTML,
 * and the raw text taken as a link, then goes through UnsafeLink.
 */
#include "DashboardFuzz.h"

#include <QRegularExpression>
#include <QUrl>

#include "app/DashboardText.h"

namespace {

// The only mark-up the rich-text cards may receive: the tags the reader writes and
// the character references it lets through. Text and attribute values never hold a
// ">", so every tag ends at the next one; each piece is matched on its own, which
// keeps the check linear for long inputs.
QString UnsafeMarkup(const QString &AHtml)
{
    // Anchored at both ends, so a tag with an extra attribute or trailing text fails. Span styles
    // may hold, in this order, an optional colour, a one- or two-digit pixel size and a family of
    // letters, digits, spaces and hyphens, each closed with a semicolon.
    static const QRegularExpression tag(QStringLiteral(
        "^(<br/>|</?(b|i|u|s|p|ul|ol|li|span)>|</a>|<a href=\"[^\"<>]*\" style=\"color:#[0-9a-f]{6};\">|"
        "<span style=\"(color:(#[0-9A-Fa-f]{3,8}|[A-Za-z]{1,24});)?(font-size:[0-9]{1,2}px;)?"
        "(font-family:'[A-Za-z0-9 \\-]{1,40}';)?\">)$"));
    // Accepts decimal or hex numeric references of up to seven digits and named ones of up to
    // eight letters, such as &#169; or &amp;.
    static const QRegularExpression entity(QStringLiteral("^&(#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,7}|[A-Za-z]{1,8});$"));
    // A single pass: i jumps past each tag or reference it accepts, so no character is examined
    // twice.
    for (qsizetype i = 0; i < AHtml.size(); ++i) {
        const QChar c = AHtml[i];
        if (c == u'<') {
            // The search starts at i and finds the first '>' after the '<'. A '<' with no '>'
            // after it counts as an unexpected tag, and the message quotes up to 40 characters
            // from that point.
            const qsizetype end = AHtml.indexOf(QLatin1Char('>'), i);
            if (end < 0 || !tag.match(AHtml.mid(i, end - i + 1)).hasMatch())
                return QStringLiteral("unexpected tag at %1: %2").arg(i).arg(AHtml.mid(i, 40));
            i = end;
        } else if (c == u'&') {
            const qsizetype end = AHtml.indexOf(QLatin1Char(';'), i);
            // Spans of more than 13 characters are refused before the pattern runs. The longest
            // reference the pattern accepts is an ampersand, "#x", seven hex digits and a
            // semicolon, which spans 11 characters.
            if (end < 0 || end - i > 12 || !entity.match(AHtml.mid(i, end - i + 1)).hasMatch())
                return QStringLiteral("bare & at %1").arg(i);
            i = end;
        } else if (c == u'>') {
            return QStringLiteral("bare > at %1").arg(i);
        }
    }
    return QString();
}

// Returns a message when a browser link uses a scheme other than http, https or mailto. A file
// link is refused when it is empty, starts with '/', has a '..' segment or holds a backslash.
// Links of every other kind pass.
QString UnsafeLink(const QString &AAnchor)
{
    const TuDashboard::TLink link = TuDashboard::ClassifyLink(AAnchor);
    switch (link.Kind) {
    case TuDashboard::TLinkKind::Browser: {
        const QString scheme = QUrl(link.Target).scheme();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("mailto"))
            return QStringLiteral("browser link of scheme %1: %2").arg(scheme, AAnchor);
        break;
    }
    case TuDashboard::TLinkKind::OpenFile:
        // Splitting on '/' catches '..' only as a whole segment, so a name such as "a..b" still
        // passes.
        if (link.Target.isEmpty() || link.Target.startsWith(QLatin1Char('/')) ||
            link.Target.split(QLatin1Char('/')).contains(QStringLiteral("..")) || link.Target.contains(QLatin1Char('\\')))
            return QStringLiteral("file link leaves its folder: %1").arg(AAnchor);
        break;
    default:
        break;
    }
    return QString();
}

} // namespace

QString KvFuzzDashboard(const uint8_t *AData, size_t ASize)
{
    // Invalid UTF-8 is decoded with replacement characters rather than refused, so every input
    // reaches the checks.
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(AData), qsizetype(ASize));

    const QString lines = TuDashboard::NormalizeLines(text);
    // Normalising text that is already normalised must change nothing.
    if (TuDashboard::NormalizeLines(lines) != lines)
        return QStringLiteral("line normalisation is not stable");

    const TDashboardText d = TDashboardText::FromText(text);
    for (const QString *field : {&d.Title1, &d.Title2, &d.Content1, &d.Content2})
        if (field->contains(QLatin1Char('\r')) || field->contains(QLatin1Char('\n')))
            return QStringLiteral("a field keeps a line break");
    // Writing the parsed dashboard and parsing that text again must give an equal dashboard.
    if (!(TDashboardText::FromText(d.ToText()) == d))
        return QStringLiteral("the dashboard does not read back from its own text");

    static const QRegularExpression href(QStringLiteral("<a href=\"([^\"]*)\""));
    // The raw text is converted as well, which covers markup that parsing would otherwise split
    // across fields.
    for (const QString &markup : {d.Content1, d.Content2, text}) {
        const QString html = TuDashboard::MarkupToHtml(markup);
        if (const QString fault = UnsafeMarkup(html); !fault.isEmpty())
            return fault;
        // The tag check above has already passed, so each captured href holds no quote, '<' or
        // '>'.
        for (auto it = href.globalMatch(html); it.hasNext();) {
            // The label hands the link back with its references decoded.
            QString anchor = it.next().captured(1);
            // "&amp;" is replaced last, so an encoded "&amp;lt;" becomes "&lt;" rather than "<".
            anchor.replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            if (const QString fault = UnsafeLink(anchor); !fault.isEmpty())
                return fault;
        }
    }
    // The whole input, taken as one anchor, must also classify as a permitted link.
    return UnsafeLink(text);
}
