#pragma once
// A progress line on stderr, redrawn in place; nothing at all when stderr is not a
// terminal, so pipes and logs get only the tool's messages.
#include <QString>

#include "global/ProgressSink.h"

namespace KvCli {

class TTerminalBar
{
public:
    TTerminalBar();
    bool Shown() const { return FShow; }
    // Replaces the line by ATitle, a bar for ADone of ATotal and AText.
    void Draw(const QString &ATitle, int ADone, int ATotal, const QString &AText);
    // Removes the line.
    void Clear();

private:
    bool FShow;
    bool FDrawn = false;
};

// The bar as a progress sink: the tiles of a page while they render.
class TTerminalProgress final : public IProgressSink
{
public:
    void Start(const QString &ATitle, const QString &AMessage, int ATotal) override;
    void Step(const QString &AText) override;
    void SetMessage(const QString &AText) override { FMessage = AText; }
    bool Cancelled() override { return false; }
    void ProcessEvents() override {}
    QString RemainingTimeText() override { return FClock.RemainingText(); }
    void Finish() override { FBar.Clear(); }

private:
    void Draw();

    TTerminalBar FBar;
    TProgressClock FClock;
    QString FTitle;
    QString FMessage;
    QString FText;
};

} // namespace KvCli
