#pragma once
// The page settings: units, resolution, orientation, size, background colour, whether
// photos stand as their camera's orientation tag says, default output format, notes and
// placeholders, shown in a separate modal window. For a new document it starts from the
// current settings (photos upright by the tag) and leaves a page without layers or
// history.
#include <QWidget>
#include <functional>

#include "global/Types.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TDocView;

class TFormDocPage : public QWidget
{
    Q_OBJECT
public:
    explicit TFormDocPage(QWidget *AParent = nullptr);
    ~TFormDocPage() override;

    void SetDocView(TDocView *AValue) { FDocView = AValue; }
    // Opens a help page by its anchor (the designer's help).
    std::function<void(const QString &AAnchor)> OnHelp;
    // Shows the dialog; on OK applies the settings and returns true.
    bool ShowDocDialog(bool ANewDocument);

    // Loads the controls from the document (what showing does first).
    void LoadFromDocument();
    // Applies the controls to the document (what OK does).
    void ApplyToDocument(bool ANewDocument);

    // Decimals of the size boxes for a unit once the user switches to it.
    static int DecimalsOf(TuUnits AUnits);

private:
    void BuildContent();
    void UnitsChanged();
    void OrientationChanged();
    void SizeEdited(bool AWidth);
    // A paper size chosen from the list: its size in the shown unit and orientation.
    void PaperChosen();
    // The list shows the paper size the width and height make, or "Custom".
    void UpdatePaper();
    // Shows the size, with ADecimals when not negative.
    void ShowSize(int ADecimals = -1);
    void UpdateOrientation();
    void ChooseColor();
    void SetColor(TAlphaColor AColor);
    TuUnits ChosenUnits() const;

    TDocView *FDocView = nullptr;
    // The unit the size boxes show.
    TuUnits FSaveUnits = TuUnits::Pixel;
    // The size in FSaveUnits without the boxes' rounding, so switching units back and
    // forth does not move the page.
    double FWidthUnits = 0;
    double FHeightUnits = 0;
    bool FUpdating = false;
    TAlphaColor FColor = 0xFFFFFFFF;
    QString FNotesShown, FPlaceholdersShown;

    QComboBox *FUnits = nullptr;
    QSpinBox *FDPI = nullptr;
    QComboBox *FPaper = nullptr;
    QComboBox *FOrientation = nullptr;
    QDoubleSpinBox *FWidth = nullptr;
    QDoubleSpinBox *FHeight = nullptr;
    QPushButton *FColorButton = nullptr;
    QCheckBox *FRescale = nullptr;
    QCheckBox *FAutoOrient = nullptr;
    QComboBox *FOutputFormat = nullptr;
    QPlainTextEdit *FNotes = nullptr;
    QPlainTextEdit *FPlaceholders = nullptr;
    QWidget *FResetRow = nullptr;
};
