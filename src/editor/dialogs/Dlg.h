#pragma once
// The dialog builder: every message, question, input prompt, list, colour and font
// picker, progress panel and hosted settings panel of the designer is built by one
// fluent object and drawn by it (title bar, content area, button bar), so that all
// dialogs look alike. It knows nothing of documents.
//
//     TuDlg dlg(hostWindow);
//     if (dlg.MsgOKCancel("Rename|New name:").InputEdit(name).SelectText().Show())
//         name = dlg.ResultStr;
//
// With a host window (MainForm) a dialog is an overlay inside the host: a veil over the
// host's client area and a box with title bar and drop shadow on it, while the builder
// waits in a nested event loop. Without one it is a separate modal window centred on
// the application's main window (SetAppMainForm).
//
// Object names of the generated widgets (findChild in tests, selectors in style sheets):
//   DlgVeil, DlgBox, DlgTitleBar, DlgTitle, DlgPanel   overlay parts
//   DlgWindow                                          the separate window
//   DlgContent         content area (everything below the title)
//   DlgMessage         message label
//   DlgEdit, DlgMemo, DlgList, DlgSearch
//   DlgAnimation, DlgProgressBar, DlgProgressText      busy indicator, progress bar, its text
//   DlgColorPicker, DlgColorPreview, DlgColorHexLabel, DlgColorHex, DlgColorPanel,
//   DlgColorPresetLabel, DlgColorPresets,
//   DlgColorSwatch0 ... DlgColorSwatch39               the 40 presets in order
//   DlgFontPicker, DlgFontList, DlgFontPreview
//   DlgButtonBar, DlgButtonBox (the dialog's own buttons), DlgInfoText
//   DlgButtonOK, DlgButtonCancel, DlgButtonAbort, DlgButtonRetry, DlgButtonYes,
//   DlgButtonNo, DlgButtonClose, DlgButton<n> (other results),
//   DlgButtonSelectAll, DlgButtonSelectNone, DlgButtonSelectInverse
//
// Test seams: SetShownHook runs a function once any dialog is up (blocking or not);
// ClickButton presses a button as the user would. SetPickerOverride answers the file
// and folder pickers instead of QFileDialog.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>

#include "global/Types.h"

class QBoxLayout;
class QDialogButtonBox;
class QEventLoop;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class TDlgButton;
class TDlgButtonBar;
class TDlgColorPanel;
class TDlgColorPreview;
class TDlgContent;
class TDlgProgressBar;
class TDlgWindow;
class TuDlg;
class TuDlgEx;

// Modal results.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrAbort = 3;
inline constexpr int mrRetry = 4;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;
inline constexpr int mrClose = 8;

// Text and list results.
class TuDlgBase : public QObject
{
public:
    QString ResultStr;
    QStringList ResultStringList;
    // Only commas separate the items (an item with a comma or quote is quoted).
    QString ResultStringListCommaText() const;
};

// --- file and folder pickers ---

enum class TDlgPickerKind { FileOpen, FilesOpen, FileSave, Dir };

struct TDlgPickerRequest
{
    TDlgPickerKind Kind = TDlgPickerKind::FileOpen;
    QString Title;
    QString Dir;        // start folder
    QString FileName;   // proposed name without folder (files only)
    QString Filter;     // "Description|*.a;*.b|..." as the caller gave it
    QString DefaultExt; // ".jpg"
    QString Root;       // folders only: where browsing is rooted, or empty
    bool AllowNewFolder = false;
};

struct TDlgPickerAnswer
{
    bool Confirmed = false;
    QString Path;
    // FilesOpen: every file chosen (Path alone counts as one).
    QStringList Paths;
};

using TDlgPickerOverride = std::function<TDlgPickerAnswer(const TDlgPickerRequest &ARequest)>;

// Platform pickers; each returns whether the user confirmed, the choice is in ResultStr.
class TuDlgIO : public TuDlgBase
{
public:
    bool FileOpen(const QString &ATitle, const QString &AFilenameNoPath, const QString &AInitialDir,
                  const QString &AFilter, const QString &ADefaultExt);
    bool FileOpen(const QString &ATitle, const QString &AFilenameWithPath, const QString &AFilter,
                  const QString &ADefaultExt);
    bool FileSaveAs(const QString &ATitle, const QString &AFilename, const QString &AFilter,
                    const QString &ADefaultExt);
    // Several existing files; ResultStringList holds them in the order chosen, ResultStr
    // the first.
    bool FilesOpen(const QString &ATitle, const QString &AInitialDir, const QString &AFilter);
    // ResultStr is the chosen folder, or ACurrentDir when cancelled.
    bool DirSelect(const QString &ATitle, const QString &ARoot, const QString &ACurrentDir, bool AAllowNewFolder);
    // Starts at the edit's text and writes the chosen folder back into it.
    bool DirSelect(const QString &ATitle, const QString &ARoot, QLineEdit *AEdit, bool AAllowNewFolder);

    // "Image Files (*.jpg;*.png)|*.jpg;*.png" -> {"Image Files (*.jpg *.png)"}.
    static QStringList FilterToNameFilters(const QString &AFilter);
    // When set, every picker asks this function instead of showing QFileDialog.
    static void SetPickerOverride(TDlgPickerOverride AOverride);

protected:
    virtual QWidget *PickerParent() const { return nullptr; }

private:
    bool AskFile(TDlgPickerKind AKind, const QString &ATitle, const QString &ADir, const QString &AFileName,
                 const QString &AFilter, const QString &ADefaultExt);
    TDlgPickerAnswer RunPicker(const TDlgPickerRequest &ARequest) const;
};

// The colour picker: preview, hex field, 40 presets and a hue/saturation/alpha panel.
class TuDlgColor : public TuDlgIO
{
public:
    TAlphaColor ResultColor() const { return FResultColor; }
    // The one way the colour changes: stores it, rewrites the hex field and moves the
    // panel, neither of which reports the change back.
    void SetResultColor(TAlphaColor AColor);

    static const QList<TAlphaColor> &PresetColors();
    // The hex field keeps a leading "#" and the digits 0-9, a-f and A-F.
    static QString HexFieldText(const QString &AText);
    // The field's colour: six digits are an opaque RRGGBB (as web colours are written);
    // otherwise AARRGGBB: 0 for no digits, FFFFFFFF for more than 16, else the low 32
    // bits of the number.
    static TAlphaColor HexTextToColor(const QString &AText);

protected:
    QWidget *CreateColorPicker(TAlphaColor AValueColor, const QString &AHexColorText, const QString &APresetColorText);

private:
    void ApplyColor(TAlphaColor AColor, bool AWriteHex, bool AMovePanel);

    TAlphaColor FResultColor = 0;
    QPointer<TDlgColorPreview> FColorPreview;
    QPointer<QLineEdit> FColorHex;
    QPointer<TDlgColorPanel> FColorPanel;
};

// The font picker: installed families and a preview.
class TuDlgFont : public TuDlgColor
{
public:
    QString ResultFontName;

    // The installed families, sorted, without a name repeating the one before it
    // (ignoring case).
    static QStringList GetFonts();

protected:
    QWidget *CreateFontPicker(const QString &AValueFontName);

private:
    void FontSelectionChanged();

    QPointer<QListWidget> FFontList;
    QPointer<QPlainTextEdit> FFontPreview;
};

using TuDlgBaseAllowCloseEvent = std::function<bool(TuDlgEx &ADlg)>;
using TuDlgNotifyEvent = std::function<void(TuDlgEx &ADlg)>;
using TuDlgCloseQueryEvent = std::function<bool(TuDlgEx &ADlg, int AModalResult)>;

// Placement of the overlay box in the host.
enum class TDlgAlign { Center, Client, Top, Bottom, Left, Right };

class TuDlgEx : public TuDlgFont
{
public:
    // AMainForm: the host of overlay dialogs (nullptr: separate windows). AStyleBook: a
    // style sheet for separate windows. AButtonTextsCommaDelimited: replaces the OK,
    // Cancel, Yes, No and Close captions in that order. AButtonStyleLookup: see below.
    explicit TuDlgEx(QWidget *AMainForm = nullptr, const QString &AStyleBook = QString(),
                     const QString &AButtonTextsCommaDelimited = QString(),
                     const QString &AButtonStyleLookup = QString());
    ~TuDlgEx() override;
    TuDlgEx(const TuDlgEx &) = delete;
    TuDlgEx &operator=(const TuDlgEx &) = delete;

    // A builder hosted by the application's main window; with ADlg, its host, style,
    // captions, colours and default title are copied.
    static std::unique_ptr<TuDlg> CreateDlg(const TuDlgEx *ADlg = nullptr);
    // Copies MainForm, StyleBook, CaptionColor, CaptionTextColor and ButtonStyleLookup.
    void AssignStyle(const TuDlgEx &ADlg);

    // The application's main window: CreateDlg hosts on it and separate windows centre
    // on it. Without one set, the active window.
    static void SetAppMainForm(QWidget *AMainForm);
    static QWidget *AppMainForm();

    // --- style ---
    QString ButtonOKText = QStringLiteral("OK");
    QString ButtonCancelText = QStringLiteral("Cancel");
    QString ButtonYesText = QStringLiteral("Yes");
    QString ButtonNoText = QStringLiteral("No");
    QString ButtonCloseText = QStringLiteral("Close");
    QString ButtonSelectAllText = QStringLiteral("All");
    QString ButtonSelectNoneText = QStringLiteral("None");
    QString ButtonSelectInverseText = QStringLiteral("Invert");
    TAlphaColor ButtonOKColor = 0xFF52B250;
    TAlphaColor ButtonYesColor = 0xFF52B250;
    TAlphaColor ButtonCancelColor = 0xFFCB525D;
    TAlphaColor ButtonNoColor = 0xFFCB525D;
    TAlphaColor ButtonCloseColor = 0xFF6485C3;
    TAlphaColor ButtonSelectAllColor = 0xFF7B7B7B;
    TAlphaColor ButtonSelectNoneColor = 0xFF7B7B7B;
    TAlphaColor ButtonSelectInverseColor = 0xFF7B7B7B;
    TAlphaColor ButtonTextColor = 0xFFFFFFFF;
    TAlphaColor CaptionColor = 0xFF696969;
    TAlphaColor CaptionTextColor = 0xFFFFFFFF;
    // Non-empty: buttons carry it as the dynamic property "styleLookup" and are drawn
    // by the style (a style sheet selects them with QPushButton[styleLookup="..."])
    // instead of the builder's tinted look.
    QString ButtonStyleLookup;
    // A style sheet applied to separate dialog windows.
    QString StyleBook;

    QPointer<QWidget> MainForm;
    QString DefaultTitleText;
    // Shown (title|message) when the user tries to close the host of an overlay.
    QString CloseNotAllowedMsg;
    TuDlgBaseAllowCloseEvent OnAllowClose;
    // Asked before a button's result ends a blocking dialog; false keeps it open (a
    // question of its own, "discard the changes?"). Cleared when the dialog ends.
    TuDlgCloseQueryEvent OnCloseQuery;
    TuDlgNotifyEvent OnShow;
    TuDlgNotifyEvent OnHide;
    // Every 50 ms while an overlay dialog waits (first right after it is shown).
    TuDlgNotifyEvent OnWait;
    TuDlgNotifyEvent OnBeforeChangeParent;

    int ResultItemIndex = -1;

    // 0 while open; setting a non-zero result ends a blocking dialog.
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int AValue);
    QString MessageText() const { return FMessage; }
    void SetMessageText(const QString &AValue);
    QString Title() const { return FTitle; }
    int ProgressValue() const;
    void SetProgressValue(int AValue);
    int ProgressMin() const;
    void SetProgressMin(int AValue);
    int ProgressMax() const;
    void SetProgressMax(int AValue);
    QString ProgressText() const;
    void SetProgressText(const QString &AValue);
    bool ResizeAllowed() const { return FAllowResize; }

    // --- starting a dialog (each discards the previous one's content) ---
    // A title and a message; with AText empty, ATitle is "Title|Message" or, without a
    // bar, the message under DefaultTitleText. "<BR>" becomes a line break.
    TuDlgEx &Msg(const QString &ATitle, const QString &AText = QString());
    TuDlgEx &MsgOK(const QString &ATitle, const QString &AText = QString());
    TuDlgEx &MsgCancel(const QString &ATitle, const QString &AText = QString());
    TuDlgEx &MsgOKCancel(const QString &ATitle, const QString &AText = QString());
    TuDlgEx &MsgCancelOK(const QString &ATitle, const QString &AText = QString());
    TuDlgEx &MsgYesNo(const QString &ATitle, const QString &AText = QString());
    TuDlgEx &MsgNoYes(const QString &ATitle, const QString &AText = QString());
    TuDlgEx &MsgClose(const QString &ATitle, const QString &AText = QString());

    // --- content ---
    TuDlgEx &InputEdit(const QString &AValueStr);
    TuDlgEx &InputPassword(const QString &AValueStr);
    // ResultStr: the lines as comma text; ResultStringList: the lines.
    TuDlgEx &InputMemo(const QString &AValueStr);
    TuDlgEx &InputMemoCommaText(const QString &AValueStr);
    // Items as comma text or one per line; AItemIndex -1 selects none.
    TuDlgEx &InputList(const QString &AValueText, bool AAsCommaText, int AItemIndex);
    TuDlgEx &ShowSearchBox(const QString &ATextPrompt);
    TuDlgEx &ShowCheckBoxes();
    // Checks exactly the items named (case-sensitive) and adds All, None and Invert.
    TuDlgEx &CheckedItems(const QString &ACheckedItemsCommaText);
    TuDlgEx &CheckedItems(const QStringList &ACheckedItemsSL);
    TuDlgEx &InputColor(TAlphaColor AValueColor, const QString &AHexColorText = QString(),
                        const QString &APresetColorText = QString());
    TuDlgEx &InputFontName(const QString &AValueFontName);
    TuDlgEx &Animation();
    TuDlgEx &ProgressBar(int AMin, int AMax, int AValue);
    TuDlgEx &InfoText(const QString &AText);
    TuDlgEx &SelectText();
    TuDlgEx &ReadOnlyText();
    TuDlgEx &SizeToMainForm(int APercent, TDlgAlign AAlign = TDlgAlign::Center);
    TuDlgEx &SizeToMainFormW(int APercent, TDlgAlign AAlign = TDlgAlign::Center);
    TuDlgEx &SizeToMainFormH(int APercent, TDlgAlign AAlign = TDlgAlign::Center);
    // The caller's control fills the content with the given margins; it is detached
    // again (no parent) when the dialog closes and stays the caller's. A control never
    // resized by its owner counts with its size hint.
    TuDlgEx &Embed(QWidget *AEmbedControl, int AMarginL, int AMarginT, int AMarginR, int AMarginB);
    TuDlgEx &AllowClose(TuDlgBaseAllowCloseEvent AOnAllowClose);
    TuDlgEx &AllowResize();

    // --- buttons ---
    // Added at the right end of the bar, in the platform's order of their results (as
    // QDialogButtonBox orders Accept, Yes, No, Reject and other roles); AWidth -1 means
    // 120. OK, Retry and Yes answer Enter; Cancel, Abort and No answer Escape, Cancel
    // first. A click sets ModalResult.
    QPushButton *Button(const QString &AText, int AWidth, TAlphaColor AColor, int AModalResult);
    // An empty text or a colour of 0 takes the defaults above.
    TuDlgEx &ButtonOK(const QString &AText = QString(), int AWidth = -1, TAlphaColor AColor = 0);
    TuDlgEx &ButtonCancel(const QString &AText = QString(), int AWidth = -1, TAlphaColor AColor = 0);
    TuDlgEx &ButtonYes(const QString &AText = QString(), int AWidth = -1, TAlphaColor AColor = 0);
    TuDlgEx &ButtonNo(const QString &AText = QString(), int AWidth = -1, TAlphaColor AColor = 0);
    TuDlgEx &ButtonClose(const QString &AText = QString(), int AWidth = -1, TAlphaColor AColor = 0);
    TuDlgEx &ButtonOKCancel(const QString &AOKText = QString(), const QString &ACancelText = QString(),
                            TAlphaColor AOKColor = 0, TAlphaColor ACancelColor = 0);
    TuDlgEx &ButtonYesNo(const QString &AYesText = QString(), const QString &ANoText = QString(),
                         TAlphaColor AYesColor = 0, TAlphaColor ANoColor = 0);
    // Result 0, at the left end, half as wide as AWidth (60 by default); they check,
    // uncheck or invert the list's check boxes and leave the dialog open.
    TuDlgEx &ButtonSelectAll(const QString &AText = QString(), int AWidth = -1, TAlphaColor AColor = 0);
    TuDlgEx &ButtonSelectNone(const QString &AText = QString(), int AWidth = -1, TAlphaColor AColor = 0);
    TuDlgEx &ButtonSelectInverse(const QString &AText = QString(), int AWidth = -1, TAlphaColor AColor = 0);

    // --- showing ---
    // Blocks until a button (or closing a separate window: 0) ends the dialog. An error
    // of a callback ends the dialog and is rethrown here after the clean-up.
    int ShowMr();
    bool Show();        // OK or Yes
    bool ShowWarning(); // as Show, with a crimson title bar
    // Presents the dialog and returns at once; a button click only sets ModalResult,
    // which the running work polls. Without a host, a separate window that does not
    // block.
    void ShowAsync(const QString &ACloseNotAllowedMsg = QString());
    int HideAsync();
    bool IsShown() const { return FPresentation != TPresentation::None; }

    // --- progress ---
    void ProgressInc(const QString &AProgressBarText, int AIncValue = 1);
    // Fraction of a day: 0 while the value is 0, else the elapsed time per unit of
    // value times what is left to the maximum.
    double ProgressRemainingTime() const;
    // "hh:nn:ss", or "..." while the remaining time is 0.
    QString ProgressRemainingTimeAsStr() const;

    // --- test seams and access to the generated widgets ---
    // Runs once each dialog is up (also ShowAsync), on any builder; empty to remove.
    static void SetShownHook(TuDlgNotifyEvent AHook);
    // Clicks the first button with that result; false when there is none.
    bool ClickButton(int AModalResult);
    QPushButton *FindButton(int AModalResult) const;
    QWidget *Content() const;
    QWidget *Veil() const;       // overlay only
    QWidget *Box() const;        // overlay only
    QWidget *DlgWindow() const;  // separate window only

protected:
    QWidget *PickerParent() const override;

private:
    enum class TPresentation { None, Overlay, Window };

    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

    void StartDialog();
    void EnsureContent();
    void BuildContent();
    void DiscardContent();
    void DetachEmbedded();
    void Grow(int AWidth, int AHeight);
    void MoveLabelToTop();
    void AddToZone(QBoxLayout *AZone, QWidget *AWidget, int ALeft, int ATop, int ARight, int ABottom, int AStretch = 0);
    QPushButton *AddButton(const QString &AText, int AWidth, TAlphaColor AColor, int AModalResult, bool AAtLeft);
    TuDlgEx &StandardButton(const QString &AText, const QString &ADefaultText, int AWidth, TAlphaColor AColor,
                            TAlphaColor ADefaultColor, int AModalResult);
    TuDlgEx &SelectButton(const QString &AText, const QString &ADefaultText, int AWidth, TAlphaColor AColor,
                          TAlphaColor ADefaultColor, int ACheckMode);
    void SetChecks(int ACheckMode);
    void UpdateListResults();
    void UpdateMemoResults();
    void SearchChanged(const QString &AText);
    bool HandleKey(int AKey);
    void ButtonClicked(int AModalResult);
    TDlgButton *RoleButton(bool ADefault) const;

    // Presentation (DlgShow.cpp).
    void Present(bool ABlocking);
    void PresentOverlay();
    void PresentWindow();
    void LayoutOverlay();
    QSize FittedContentSize() const;
    void FocusFirst();
    void Wait(bool AWithOnWait);
    void EndWait();
    void ClosePresentation();
    bool CloseRequested();
    void CallShownHook();
    template <typename F>
    void Guarded(F AFunction);
    void RethrowPending();

    // Content of the dialog under construction (owned; parentless between shows).
    QPointer<TDlgContent> FContent;
    QBoxLayout *FTopZone = nullptr;
    QBoxLayout *FClientZone = nullptr;
    QBoxLayout *FBottomZone = nullptr;
    QBoxLayout *FSelectLayout = nullptr;
    QDialogButtonBox *FButtonBox = nullptr;
    QPointer<TDlgButtonBar> FButtonBar;
    QPointer<QLabel> FMessageLabel;
    QPointer<QLineEdit> FEdit;
    QPointer<QPlainTextEdit> FMemo;
    QPointer<QListWidget> FList;
    QPointer<QLineEdit> FSearch;
    QPointer<TDlgProgressBar> FAnimation;
    QPointer<TDlgProgressBar> FProgress;
    QPointer<QLabel> FInfoText;
    QPointer<QWidget> FEmbed;
    QList<QPointer<TDlgButton>> FButtons;
    QString FTitle;
    QString FMessage;
    bool FMessageOnTop = false;
    bool FSelectButtons = false;
    bool FWarning = false;
    bool FAllowResize = false;
    int FSizePercentW = -1;
    int FSizePercentH = -1;
    TDlgAlign FAlign = TDlgAlign::Center;
    QElapsedTimer FProgressClock;

    // The dialog on screen.
    TPresentation FPresentation = TPresentation::None;
    bool FBlocking = false;
    int FModalResult = mrNone;
    QPointer<QWidget> FHost;
    QPointer<QWidget> FCloseTarget;
    QPointer<QWidget> FVeil;
    QPointer<QWidget> FBox;
    QPointer<TDlgWindow> FWindow;
    QPointer<QWidget> FContentPrevParent;
    QSize FBoxBaseSize;
    QEventLoop *FLoop = nullptr;
    bool FWaitEnded = false;
    bool FCloseAllowed = false;
    std::exception_ptr FPendingError;
};

// The class callers instantiate.
class TuDlg final : public TuDlgEx
{
public:
    using TuDlgEx::TuDlgEx;
};
