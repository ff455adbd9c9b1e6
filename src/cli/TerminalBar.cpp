/*
 * Draws a one-line progress bar on stderr and drives it from the progress-sink calls: Start sets
 * the title and restarts the clock, each Step advances the clock and redraws, and Finish clears
 * the line. TTerminalBar checks once whether stderr is a terminal, and when it is not, every draw
 * and clear is skipped.
 */
#include "TerminalBar.h"

#include <algorithm>
#include <cstdio>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace KvCli {

namespace {

bool StderrIsTerminal()
{
#ifdef Q_OS_UNIX
    return isatty(fileno(stderr)) != 0;
#else
    return false;
#endif
}

} // namespace

TTerminalBar::TTerminalBar() : FShow(StderrIsTerminal()) {}

void TTerminalBar::Draw(const QString &ATitle, int ADone, int ATotal, const QString &AText)
{
    if (!FShow)
        return;
    const int width = 30;
    // The bar is 30 cells wide, and done cells scale with ADone clamped to 0..ATotal: for example,
    // 5 of 20 gives 5 * 30 / 20 = 7 "#" and 23 "-".
    const int done = ATotal > 0 ? std::clamp(ADone, 0, ATotal) * width / ATotal : 0;
    // "\r" returns to the start of the line, and "\033[K" erases whatever a longer earlier line
    // left to the right.
    const QString line = QStringLiteral("\r%1 [%2%3] %4\033[K")
                             .arg(ATitle, QString(done, QLatin1Char('#')), QString(width - done, QLatin1Char('-')),
                                  AText);
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    FDrawn = true;
}

void TTerminalBar::Clear()
{
    if (FShow && FDrawn) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
    }
    FDrawn = false;
}

void TTerminalProgress::Start(const QString &ATitle, const QString &AMessage, int ATotal)
{
    FTitle = ATitle;
    FMessage = AMessage;
    // A zero or negative total still gives the clock one step.
    FClock.Start(std::max(1, ATotal));
    Draw();
}

void TTerminalProgress::Step(const QString &AText)
{
    FClock.Inc();
    FText = AText;
    Draw();
}

void TTerminalProgress::Draw()
{
    FBar.Draw(FTitle, FClock.Value(), FClock.Max(),
              QStringLiteral("%1/%2 %3").arg(FClock.Value()).arg(FClock.Max()).arg(FText));
}

} // namespace KvCli
