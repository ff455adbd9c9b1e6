#pragma once
// The home screen's dashboard as text: four name=value lines fetched from the maker's
// server (text from the network, so everything here takes any input), the small
// mark-up of its contents turned into safe rich text, and what a link in it asks for.
// Headless: the fuzz target calls it.
#include <QString>

struct TDashboardText
{
    QString Title1;   // title of the "Helpers" card
    QString Title2;   // title of the "News" card
    QString Content1; // mark-up of the "Helpers" card
    QString Content2; // mark-up of the "News" card

    // Reads name=value lines (names ignoring case, first match wins, missing names
    // empty); line breaks inside the contents become "<BR>".
    static TDashboardText FromText(const QString &AText);
    // The four lines Title1=, Title2=, Content1=, Content2= joined by CR LF, line
    // breaks in the contents as "<BR>".
    QString ToText() const;
    bool operator==(const TDashboardText &) const = default;
};

namespace TuDashboard {

// The lines of AText (read as a line list: CR LF, CR or LF end a line, a NUL ends the
// text) joined by CR LF, without trailing empty lines.
QString NormalizeLines(const QString &AText);
// Every line break as "<BR>".
QString LineBreaksToBR(const QString &AText);

// The mark-up as Qt rich text. Kept: BR, B, I, U, S, P, UL, OL, LI, A HREF and
// FONT COLOR/SIZE (any letter case), and the character references; other tags are
// dropped, a "<" or "&" that starts none is shown as text. Open tags are closed at
// the end. Links get ALinkColor (#RRGGBB).
QString MarkupToHtml(const QString &AMarkup, const QString &ALinkColor = QStringLiteral("#6485c3"));

enum class TLinkKind {
    None,         // an anchor of "#" that asks for nothing known
    Refused,      // a browser address of another scheme, or an unsafe file name
    Browser,      // http, https or mailto: the system browser
    OpenResource, // "#openrc#NAME": an embedded template
    OpenFile      // "#open#NAME": a layout file inside the program's folder
};

struct TLink
{
    TLinkKind Kind = TLinkKind::None;
    QString Target; // the address, the template name or the relative file name
};

// What a clicked anchor asks for ("#openrc#" and "#open#" in any letter case).
TLink ClassifyLink(const QString &AAnchor);
// A relative file name that stays inside its folder by its text: not empty, not
// rooted, no drive, no ".." part, no backslash, no control character.
bool IsSafeRelativeName(const QString &AName);

} // namespace TuDashboard
