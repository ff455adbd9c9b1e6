#pragma once
// A progress line on stderr, redrawn in place; nothing at all when stderr is not a
// terminal, so pipes and logs get only the tool's messages.
#include <QString>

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

} // namespace KvCli
