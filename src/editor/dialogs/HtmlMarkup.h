#pragma once
// The tag operations of the HTML text editor on a text with a caret and a selection:
// whether the caret lies inside a tag pair, wrapping the selection in a pair, removing
// the pair around the caret and setting an attribute of the enclosing FONT tag. Tags
// are compared without regard to letter case. Positions count UTF-16 code units.
#include <QString>

struct THtmlEditState
{
    QString Text;
    int SelStart = 0; // the caret: where the selection begins
    int SelLength = 0;

    bool operator==(const THtmlEditState &) const = default;
};

namespace TuHtmlMarkup {

// Tags the editor writes.
inline const QString CBoldOpen = QStringLiteral("<B>");
inline const QString CBoldClose = QStringLiteral("</B>");
inline const QString CItalicOpen = QStringLiteral("<I>");
inline const QString CItalicClose = QStringLiteral("</I>");
inline const QString CUnderlineOpen = QStringLiteral("<U>");
inline const QString CUnderlineClose = QStringLiteral("</U>");
inline const QString CLeftOpen = QStringLiteral("<P align=\"left\">");
inline const QString CCenterOpen = QStringLiteral("<P align=\"center\">");
inline const QString CRightOpen = QStringLiteral("<P align=\"right\">");
inline const QString CParagraphClose = QStringLiteral("</P>");
inline const QString CFontOpen = QStringLiteral("<FONT ");
inline const QString CFontClose = QStringLiteral("</FONT>");

// Where AOpen begins in the text before ACaret when that opening is still open there
// (no close text follows it up to the caret), or -1. An opening without ">" (such as
// "<FONT ") counts only once its tag is complete before the caret.
int OpenBefore(const QString &AText, int ACaret, const QString &AOpen, const QString &AClose);
// Whether a close text follows the caret before any further opening.
bool CloseAfter(const QString &AText, int ACaret, const QString &AOpen, const QString &AClose);
bool InsidePair(const QString &AText, int ACaret, const QString &AOpen, const QString &AClose);
inline bool InsidePair(const THtmlEditState &AState, const QString &AOpen, const QString &AClose)
{
    return InsidePair(AState.Text, AState.SelStart, AOpen, AClose);
}

// AOpen at the caret, AClose after the selection; the same characters stay selected.
void Wrap(THtmlEditState &AState, const QString &AOpen, const QString &AClose);
// Removes the opening before the caret (for an opening without ">" the whole tag) and
// the first close text after it; the selection keeps its characters.
void Unwrap(THtmlEditState &AState, const QString &AOpen, const QString &AClose);
// In the FONT tag that encloses the caret: drops AName's attribute if there is one and
// writes AName="AValue" first; the caret keeps its distance to the end of the text.
// False (nothing changed) outside a FONT pair.
bool SetFontAttribute(THtmlEditState &AState, const QString &AName, const QString &AValue);
// Inside a FONT pair sets the attribute, otherwise wraps the selection in a new FONT
// tag that carries it.
void ApplyFontAttribute(THtmlEditState &AState, const QString &AName, const QString &AValue);

// Bold, italic, underline: removes the pair around the caret, or wraps the selection.
void TogglePair(THtmlEditState &AState, const QString &AOpen, const QString &AClose);
// The paragraph alignment pairs other than AOpen are removed where the caret lies in
// them, then the selection is wrapped in AOpen ... "</P>".
void SetParagraph(THtmlEditState &AState, const QString &AOpen);

} // namespace TuHtmlMarkup
