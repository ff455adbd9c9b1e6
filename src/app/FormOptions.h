#pragma once
// The "Application Settings" content: one tab "Common" with the JPEG quality of
// created images, the interval of the recovery copies and whether the Layer tab offers
// team layers. ShowDialog embeds it in a
// dialog of the given builder.
#include <QWidget>

class QCheckBox;
class QSpinBox;
class TStringListEx;
class TuDlgEx;

class TFormOptions : public QWidget
{
    Q_OBJECT
public:
    // AOpt is borrowed: the options list the dialog reads and writes.
    explicit TFormOptions(TStringListEx &AOpt, QWidget *AParent = nullptr);

    // Loads the spin boxes (90 and 60 when the stored text is not a number), shows the
    // dialog with Cancel and OK sized to 80 % of the main window, and on OK stores the
    // values. True when confirmed.
    bool ShowDialog(TuDlgEx &ADlg);

    QSpinBox *SpinJpgQuality() const { return FSpinJpgQuality; }
    QSpinBox *SpinAutosaveSeconds() const { return FSpinAutosaveSeconds; }
    QCheckBox *CheckTeamLayer() const { return FCheckTeamLayer; }
    QCheckBox *CheckSnapping() const { return FCheckSnapping; }

private:
    TStringListEx &FOpt;
    QSpinBox *FSpinJpgQuality;
    QSpinBox *FSpinAutosaveSeconds;
    QCheckBox *FCheckTeamLayer;
    QCheckBox *FCheckSnapping;
};
