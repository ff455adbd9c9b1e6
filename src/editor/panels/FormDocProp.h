#pragma once
// The property editor at the right of the designer: the selection's size, position,
// rotation and opacity, and one tab per group of layer properties, shown by the kind of
// the selected layer. FromView loads the controls from the selection; ToView writes
// the one control that changed to every selected layer. Every control is bound to its
// layer field by a pair of functions (load, apply) registered under the control.
//
// Object names: TabBasic (Basic, Info), EdW, EdH, EdX, EdY, EdRotation, EdOpacity,
// MemoInfo, BtnHelp, TabProps with the pages TabFile, TabMode, TabText, TabCode, TabFill,
// TabStroke, TabCorners, TabEffects, TabComposite, TabTeam, TabNotes; the controls of
// each page are named in FormDocPropBuild.cpp and FormDocPropTeam.cpp.
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QSlider;
class TBrush;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class IEditorServices;
class TDocLayer;
class TDocView;
class TPropColorButton;
class TPropRows;
class TuDlg;

// The property tabs in display order.
enum class TPropTab { File, Mode, Text, Code, Fill, Stroke, Corners, Effects, Composite, Team, Notes };

class TFormDocProp : public QWidget
{
    Q_OBJECT
public:
    static constexpr int CWidth = 340;

    // Attaches to the editor's signals and loads itself from the selection.
    explicit TFormDocProp(IEditorServices &AEditor, QWidget *AParent = nullptr);
    ~TFormDocProp() override;

    IEditorServices &Editor() const { return FEditor; }
    TDocView &View() const;
    // Its own dialog builder: separate windows, no host.
    TuDlg &Dlg() const { return *FDlg; }

    // Both do nothing while either runs.
    void FromView();
    void ToView(QObject *ASender);

    QWidget *Page(TPropTab ATab) const { return FPages[int(ATab)]; }
    bool TabVisible(TPropTab ATab) const;
    // The active property tab, or Notes when no property tab shows.
    TPropTab ActiveTab() const;
    // The help page anchor of the active property tab.
    QString HelpAnchor() const;

    // The buttons' actions.
    void InsertPlaceholder(QWidget *ATarget);
    void BrowseImageFile();
    void ChooseFont();
    void OpenTextEditor();
    void EditTile();
    void ChooseColor(TPropColorButton *AButton);
    // What the drop areas do with the files dropped on them.
    void DropImageFiles(const QStringList &APaths);
    void DropCompositeFiles(const QStringList &APaths);
    void DropTeamFiles(const QStringList &APaths);
    // Photos (or folders of them) dropped on the canvas fill the composite layer there.
    bool DropOnCanvas(const QStringList &APaths, const QPointF &APagePoint);

    // A memo's text with every character the user sees (no-break spaces, line and
    // paragraph separators), its lines ended by LF.
    static QString MemoText(const QPlainTextEdit *AMemo);

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;

private:
    enum class TAfter { Nothing, Effects, Selection, Reload };
    struct TBinding
    {
        std::function<void(const TDocLayer &)> Load;
        std::function<void(TDocLayer &)> Apply;
        TAfter After = TAfter::Nothing;
    };
    struct TBrushControls
    {
        QComboBox *Kind = nullptr;
        TPropColorButton *Color = nullptr;
        TPropColorButton *Color2 = nullptr;
        QDoubleSpinBox *Angle = nullptr;
    };

    // Building (FormDocPropBuild.cpp, FormDocPropTeam.cpp).
    void BuildBasic();
    void BuildFile();
    void BuildMode();
    void BuildText();
    void BuildCode();
    TBrushControls BuildBrush(TPropRows *ARows, const QString &APrefix, const std::function<TBrush &(TDocLayer &)> &ABrush);
    void BuildFill();
    void BuildStroke();
    void BuildCorners();
    void BuildEffects();
    void BuildComposite();
    void BuildTeam();
    void BuildNotes();
    TPropRows *AddPage(TPropTab ATab, const QString &ACaption, const QString &AName);

    // Controls, connected to the change handling of their kind.
    QDoubleSpinBox *Spin(const QString &AName, double AMin, double AMax, double AStep, int ADecimals);
    QComboBox *Choice(const QString &AName, const QString &AItemsCommaText);
    QCheckBox *Check(const QString &AName, const QString &ACaption);
    QLineEdit *Edit(const QString &AName);
    QPlainTextEdit *Memo(const QString &AName, bool AWordWrap, bool ASmallFont);
    TPropColorButton *ColorButton(const QString &AName);
    QToolButton *Button(const QString &AName, const QString &ACaption, std::function<void()> AOnClick);
    void Bind(QObject *AControl, std::function<void(const TDocLayer &)> ALoad, std::function<void(TDocLayer &)> AApply,
              TAfter AAfter = TAfter::Nothing);
    // A choice's index is the enumeration value; numbers scaled by AFactor for display.
    template <typename E, typename C>
    void BindChoice(QComboBox *ACombo, E C::*AField);
    template <typename C>
    void BindNumber(QDoubleSpinBox *ASpin, float C::*AField, double AFactor = 1);
    template <typename C>
    void BindFlag(QCheckBox *ACheck, bool C::*AField);
    void BindEffectCheck(QCheckBox *ACheck, const QString &AKey);
    void BindEffectNumber(QDoubleSpinBox *ASpin, const QString &AKey, double AFactor, bool AInteger, double ADefault);

    // The table of control events: what applies and what adds an undo snapshot.
    void Changed(QObject *ASender, bool ASnapshot);
    // A snapshot after an edit; ASender's burst of edits (a typed number) is one step,
    // which ends with AEndBurst (the field was left or Enter pressed).
    void Committed(QObject *ASender = nullptr, bool AEndBurst = false);
    void Snapshot(QObject *ASender);
    // What a control shows, comparable with what it showed when the panel loaded it: a
    // change applies only when the control says something new.
    static QVariant Shown(const QObject *AControl);
    void RememberShown();
    void Guarded(const std::function<void()> &AAction);
    void ShowError(const QString &AMessage);

    QList<TDocLayer *> SelectedLayers() const;
    void ShowTabs(const TDocLayer &ALayer);
    void LoadPosition();
    // False when the typed value was not applied (a size under one pixel).
    bool ApplyPosition(QObject *ASender);
    void AdjustImageModeRows();
    void SetDecimals();
    void ShowNothingSelected();
    // The team controls' enabled states and the person count.
    void AdjustTeamControls();
    void TeamButton(const std::function<void(TDocLayer &)> &AAction);
    // Photos into every selected composite layer (or ALayer), then the tiles.
    void FillComposite(const QStringList &APhotos, TDocLayer *ALayer);
    // One message naming the photos given an image layer that are stored rotated while
    // the page is not upright by the camera's tag.
    void TellTurned(const QStringList &APhotos);

    IEditorServices &FEditor;
    std::unique_ptr<TuDlg> FDlg;
    bool FFromViewActive = false;
    bool FToViewActive = false;
    bool FFromViewPending = false;
    QList<QPair<QObject *, bool>> FPendingChanges;
    QHash<const QObject *, TBinding> FBindings;
    QHash<const QObject *, QVariant> FShown;
    QList<QObject *> FPositionControls;

    QTabWidget *FTabBasic = nullptr;
    QTabWidget *FTabProps = nullptr;
    TPropTab FLastTab = TPropTab::File;
    QWidget *FPages[int(TPropTab::Notes) + 1] = {};
    QToolButton *FBtnHelp = nullptr;
    QDoubleSpinBox *FEdW = nullptr, *FEdH = nullptr, *FEdX = nullptr, *FEdY = nullptr;
    QDoubleSpinBox *FEdRotation = nullptr, *FEdOpacity = nullptr;
    QPlainTextEdit *FMemoInfo = nullptr;
    QLineEdit *FEdFilename = nullptr;
    QPlainTextEdit *FMemoImages = nullptr;
    QComboBox *FCbPaintMode = nullptr;
    TPropRows *FModeRows = nullptr;
    QWidget *FRowImageAlign = nullptr, *FRowImageScale = nullptr, *FRowImageOffset = nullptr;
    QCheckBox *FChkFaceAlign = nullptr;
    QList<QWidget *> FRowFaceParams;
    QPlainTextEdit *FMemoText = nullptr;
    QComboBox *FCbFontSize = nullptr, *FCbFontName = nullptr;
    QPlainTextEdit *FMemoCode = nullptr;
    QList<QCheckBox *> FCornerChecks, FSideChecks;
    QPlainTextEdit *FMemoComposite = nullptr;
    QPlainTextEdit *FMemoNotes = nullptr;

    struct TTeamControls
    {
        QCheckBox *AutoPlacement = nullptr;
        QComboBox *Presets = nullptr;
        QDoubleSpinBox *PresetN = nullptr;
        QCheckBox *TextMode = nullptr;
        QLineEdit *Text = nullptr;
        QPlainTextEdit *Files = nullptr;
        QWidget *Count = nullptr;
        QSlider *Scale = nullptr;
        QSlider *SmartScale = nullptr;
        QCheckBox *HiRes = nullptr;
        QCheckBox *Normalize = nullptr;
    } FTeam;
};
