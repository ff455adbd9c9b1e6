#include "editor/dialogs/HtmlMarkup.h"

#include <QList>
#include <algorithm>

namespace {

// Start positions of ANeedle lying wholly inside [0, AEnd) of AText, ascending.
QList<int> Occurrences(const QString &AText, int AEnd, const QString &ANeedle)
{
    QList<int> list;
    if (ANeedle.isEmpty())
        return list;
    for (int i = AText.indexOf(ANeedle, 0, Qt::CaseInsensitive); i >= 0 && i + ANeedle.size() <= AEnd;
         i = AText.indexOf(ANeedle, i + 1, Qt::CaseInsensitive))
        list.append(i);
    return list;
}

int Clamp(const QString &AText, int APos)
{
    return std::clamp(APos, 0, int(AText.size()));
}

// Where a position ends up once ACount characters at APos are removed.
int AfterRemoval(int APosition, int APos, int ACount)
{
    if (APosition <= APos)
        return APosition;
    return std::max(APos, APosition - ACount);
}

} // namespace

int TuHtmlMarkup::OpenBefore(const QString &AText, int ACaret, const QString &AOpen, const QString &AClose)
{
    ACaret = Clamp(AText, ACaret);
    // Walking back from the caret, the part from a start k to the caret qualifies when
    // it holds the opening and either no close text or a close text before the first
    // opening. That only changes where an opening or a close text begins.
    const QList<int> opens = Occurrences(AText, ACaret, AOpen);
    const QList<int> closes = Occurrences(AText, ACaret, AClose);
    int o = int(opens.size()) - 1, c = int(closes.size()) - 1;
    int firstOpen = -1, firstClose = -1;
    while (o >= 0 || c >= 0) {
        const int k = std::max(o >= 0 ? opens[o] : -1, c >= 0 ? closes[c] : -1);
        if (o >= 0 && opens[o] == k)
            firstOpen = opens[o--];
        if (c >= 0 && closes[c] == k)
            firstClose = closes[c--];
        if (firstOpen >= 0 && (firstClose < 0 || firstClose < firstOpen)) {
            if (AOpen.contains(QLatin1Char('>')))
                return firstOpen;
            // An opening such as "<FONT " counts once its tag is closed before the caret.
            return AText.mid(firstOpen, ACaret - firstOpen).contains(QLatin1Char('>')) ? firstOpen : -1;
        }
    }
    return -1;
}

bool TuHtmlMarkup::CloseAfter(const QString &AText, int ACaret, const QString &AOpen, const QString &AClose)
{
    ACaret = Clamp(AText, ACaret);
    const int close = AText.indexOf(AClose, ACaret, Qt::CaseInsensitive);
    if (close < 0)
        return false;
    const int open = AText.indexOf(AOpen, ACaret, Qt::CaseInsensitive);
    return open < 0 || close < open;
}

bool TuHtmlMarkup::InsidePair(const QString &AText, int ACaret, const QString &AOpen, const QString &AClose)
{
    return OpenBefore(AText, ACaret, AOpen, AClose) >= 0 && CloseAfter(AText, ACaret, AOpen, AClose);
}

void TuHtmlMarkup::Wrap(THtmlEditState &AState, const QString &AOpen, const QString &AClose)
{
    const int start = Clamp(AState.Text, AState.SelStart);
    const int end = Clamp(AState.Text, start + AState.SelLength);
    AState.Text.insert(end, AClose);
    AState.Text.insert(start, AOpen);
    AState.SelStart = start + int(AOpen.size());
    AState.SelLength = end - start;
}

void TuHtmlMarkup::Unwrap(THtmlEditState &AState, const QString &AOpen, const QString &AClose)
{
    const int open = OpenBefore(AState.Text, AState.SelStart, AOpen, AClose);
    if (open < 0)
        return;
    int openLength = int(AOpen.size());
    if (!AOpen.contains(QLatin1Char('>'))) {
        const int gt = AState.Text.indexOf(QLatin1Char('>'), open);
        openLength = (gt < 0 ? int(AState.Text.size()) : gt + 1) - open;
    }
    int start = Clamp(AState.Text, AState.SelStart);
    int end = Clamp(AState.Text, start + AState.SelLength);
    AState.Text.remove(open, openLength);
    start = AfterRemoval(start, open, openLength);
    end = AfterRemoval(end, open, openLength);
    const int close = AState.Text.indexOf(AClose, open, Qt::CaseInsensitive);
    if (close >= 0) {
        AState.Text.remove(close, AClose.size());
        start = AfterRemoval(start, close, int(AClose.size()));
        end = AfterRemoval(end, close, int(AClose.size()));
    }
    AState.SelStart = start;
    AState.SelLength = end - start;
}

bool TuHtmlMarkup::SetFontAttribute(THtmlEditState &AState, const QString &AName, const QString &AValue)
{
    if (!InsidePair(AState, CFontOpen, CFontClose))
        return false;
    const int open = OpenBefore(AState.Text, AState.SelStart, CFontOpen, CFontClose);
    QString &t = AState.Text;
    const int fromEnd = int(t.size()) - Clamp(t, AState.SelStart);
    int tagEnd = t.indexOf(QLatin1Char('>'), open);
    if (tagEnd < 0)
        tagEnd = int(t.size());
    // The attribute as " name=" inside the tag; its value runs to the closing quote,
    // or, when unquoted, to the next blank or the end of the tag.
    const int attr = t.indexOf(QLatin1Char(' ') + AName + QLatin1Char('='), open, Qt::CaseInsensitive);
    if (attr >= 0 && attr < tagEnd) {
        int valueStart = attr + 1 + int(AName.size()) + 1;
        int valueEnd;
        if (valueStart < tagEnd && t.at(valueStart) == QLatin1Char('"')) {
            valueEnd = t.indexOf(QLatin1Char('"'), valueStart + 1);
            valueEnd = valueEnd < 0 || valueEnd >= tagEnd ? tagEnd : valueEnd + 1;
        } else {
            valueEnd = valueStart;
            while (valueEnd < tagEnd && t.at(valueEnd) != QLatin1Char(' '))
                ++valueEnd;
        }
        // The blank before the attribute stays unless another one follows, or the tag
        // ends there and the blank is not the one of "<FONT ".
        t.remove(attr + 1, valueEnd - attr - 1);
        if (attr + 1 < t.size() && t.at(attr + 1) == QLatin1Char(' '))
            t.remove(attr + 1, 1);
        else if (attr + 1 < t.size() && t.at(attr + 1) == QLatin1Char('>') && attr > open + CFontOpen.size() - 1)
            t.remove(attr, 1);
    }
    const int insertAt = open + int(CFontOpen.size());
    QString attribute = AName + QStringLiteral("=\"") + AValue + QLatin1Char('"');
    if (insertAt < t.size() && t.at(insertAt) != QLatin1Char('>') && t.at(insertAt) != QLatin1Char(' '))
        attribute += QLatin1Char(' ');
    t.insert(insertAt, attribute);
    AState.SelStart = std::max(0, int(t.size()) - fromEnd);
    return true;
}

void TuHtmlMarkup::ApplyFontAttribute(THtmlEditState &AState, const QString &AName, const QString &AValue)
{
    if (!SetFontAttribute(AState, AName, AValue))
        Wrap(AState, CFontOpen + AName + QStringLiteral("=\"") + AValue + QStringLiteral("\">"), CFontClose);
}

void TuHtmlMarkup::TogglePair(THtmlEditState &AState, const QString &AOpen, const QString &AClose)
{
    if (InsidePair(AState, AOpen, AClose))
        Unwrap(AState, AOpen, AClose);
    else
        Wrap(AState, AOpen, AClose);
}

void TuHtmlMarkup::SetParagraph(THtmlEditState &AState, const QString &AOpen)
{
    for (const QString &other : {CLeftOpen, CCenterOpen, CRightOpen})
        if (other != AOpen && InsidePair(AState, other, CParagraphClose))
            Unwrap(AState, other, CParagraphClose);
    Wrap(AState, AOpen, CParagraphClose);
}
