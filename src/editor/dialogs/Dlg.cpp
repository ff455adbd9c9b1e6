// The dialog builder: construction, starting a dialog, content and buttons. Showing is
// in DlgShow.cpp, the pickers in DlgPickers.cpp and DlgIO.cpp.
#include "editor/dialogs/Dlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "global/ProgressSink.h"
#include "editor/dialogs/DlgWidgets.h"
#include "global/Str.h"

namespace {

// A QPointer, so it turns null by itself once the registered main form is destroyed, and
// AppMainForm then falls back to the active window.
QPointer<QWidget> GAppMainForm;

// "<BR>" (upper case only) becomes CR LF.
QString WithLineBreaks(QString AText)
{
    // Example: "Saved<BR>Close now?" becomes "Saved\r\nClose now?", and Shown turns that into a
    // single LF for widgets. "<br>" stays as typed.
    return AText.replace(QLatin1String("<BR>"), QLatin1String("\r\n"));
}

// Widgets break lines at LF alone.
QString Shown(QString AText)
{
    // The CR LF form is what gets stored (FMessage, ResultStr); only the text handed to labels and
    // editors is converted.
    return AText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

// Standard results get fixed names that style sheets and lookups can match. Any other result gets
// its number appended, e.g. 42 gives "DlgButton42". Selection buttons are renamed by SelectButton
// after this.
QString ButtonObjectName(int AModalResult)
{
    switch (AModalResult) {
    case mrOk: return QStringLiteral("DlgButtonOK");
    case mrCancel: return QStringLiteral("DlgButtonCancel");
    case mrAbort: return QStringLiteral("DlgButtonAbort");
    case mrRetry: return QStringLiteral("DlgButtonRetry");
    case mrYes: return QStringLiteral("DlgButtonYes");
    case mrNo: return QStringLiteral("DlgButtonNo");
    case mrClose: return QStringLiteral("DlgButtonClose");
    default: return QStringLiteral("DlgButton%1").arg(AModalResult);
    }
}

// Check modes for SetChecks. Their values also index the name table in SelectButton, so this order
// must match that table.
enum { CCheckAll, CCheckNone, CCheckInvert };

// Where a button of that result stands in the platform's order (QDialogButtonBox).
QDialogButtonBox::ButtonRole RoleOf(int AModalResult)
{
    // Retry counts as accepting alongside OK. Abort and Close count as rejecting alongside Cancel.
    // Custom results become ActionRole, which QDialogButtonBox places by its own layout rules.
    switch (AModalResult) {
    case mrOk:
    case mrRetry: return QDialogButtonBox::AcceptRole;
    case mrYes: return QDialogButtonBox::YesRole;
    case mrNo: return QDialogButtonBox::NoRole;
    case mrCancel:
    case mrAbort:
    case mrClose: return QDialogButtonBox::RejectRole;
    default: return QDialogButtonBox::ActionRole;
    }
}

} // namespace

// The comma list sets the captions of OK, Cancel, Yes, No and Close in that order. Fewer items
// leave the remaining captions as they were, and items past the fifth are ignored. Example:
// "Okay,Stop" changes only the OK and Cancel captions.
TuDlgEx::TuDlgEx(QWidget *AMainForm, const QString &AStyleBook, const QString &AButtonTextsCommaDelimited,
                 const QString &AButtonStyleLookup)
    : ButtonStyleLookup(AButtonStyleLookup), StyleBook(AStyleBook), MainForm(AMainForm)
{
    if (!AButtonTextsCommaDelimited.isEmpty()) {
        const QStringList texts = TuStr::CommaTextToList(AButtonTextsCommaDelimited);
        QString *captions[] = {&ButtonOKText, &ButtonCancelText, &ButtonYesText, &ButtonNoText, &ButtonCloseText};
        for (int i = 0; i < 5 && i < texts.size(); ++i)
            *captions[i] = texts[i];
    }
}

// Closes whatever is still shown before the content widget is deleted and the pointers into it are
// cleared.
TuDlgEx::~TuDlgEx()
{
    ClosePresentation();
    DiscardContent();
}

// Returns a fresh dialog. With a null template it keeps its defaults. Otherwise it takes the
// template's style, resize flag, button captions, button colors and default title. Content,
// results and the AllowClose callback are not carried over.
std::unique_ptr<TuDlg> TuDlgEx::CreateDlg(const TuDlgEx *ADlg)
{
    auto created = std::make_unique<TuDlg>(AppMainForm());
    if (!ADlg)
        return created;
    TuDlgEx &dlg = *created;
    dlg.MainForm = ADlg->MainForm;
    dlg.StyleBook = ADlg->StyleBook;
    dlg.FAllowResize = ADlg->FAllowResize;
    dlg.CaptionColor = ADlg->CaptionColor;
    dlg.CaptionTextColor = ADlg->CaptionTextColor;
    dlg.ButtonOKText = ADlg->ButtonOKText;
    dlg.ButtonCancelText = ADlg->ButtonCancelText;
    dlg.ButtonYesText = ADlg->ButtonYesText;
    dlg.ButtonNoText = ADlg->ButtonNoText;
    dlg.ButtonCloseText = ADlg->ButtonCloseText;
    dlg.ButtonOKColor = ADlg->ButtonOKColor;
    dlg.ButtonCancelColor = ADlg->ButtonCancelColor;
    dlg.ButtonYesColor = ADlg->ButtonYesColor;
    dlg.ButtonNoColor = ADlg->ButtonNoColor;
    dlg.ButtonCloseColor = ADlg->ButtonCloseColor;
    dlg.ButtonSelectAllText = ADlg->ButtonSelectAllText;
    dlg.ButtonSelectNoneText = ADlg->ButtonSelectNoneText;
    dlg.ButtonSelectInverseText = ADlg->ButtonSelectInverseText;
    dlg.ButtonSelectAllColor = ADlg->ButtonSelectAllColor;
    dlg.ButtonSelectNoneColor = ADlg->ButtonSelectNoneColor;
    dlg.ButtonSelectInverseColor = ADlg->ButtonSelectInverseColor;
    dlg.ButtonTextColor = ADlg->ButtonTextColor;
    dlg.ButtonStyleLookup = ADlg->ButtonStyleLookup;
    dlg.DefaultTitleText = ADlg->DefaultTitleText;
    return created;
}

// Copies only the main form, style book, caption colors and button style lookup. Button captions
// and colors stay as they are.
void TuDlgEx::AssignStyle(const TuDlgEx &ADlg)
{
    MainForm = ADlg.MainForm;
    StyleBook = ADlg.StyleBook;
    CaptionColor = ADlg.CaptionColor;
    CaptionTextColor = ADlg.CaptionTextColor;
    ButtonStyleLookup = ADlg.ButtonStyleLookup;
}

void TuDlgEx::SetAppMainForm(QWidget *AMainForm)
{
    GAppMainForm = AMainForm;
}

QWidget *TuDlgEx::AppMainForm()
{
    // QApplication::activeWindow() can itself be null when no window of the application is active.
    return GAppMainForm ? GAppMainForm.data() : QApplication::activeWindow();
}

QWidget *TuDlgEx::PickerParent() const
{
    // Pickers are parented to the top-level window that holds MainForm, not to MainForm itself.
    return MainForm ? MainForm->window() : AppMainForm();
}

// --- state ---

void TuDlgEx::SetModalResult(int AValue)
{
    // mrNone never ends a wait. Any other result ends it, but only while a blocking show is
    // waiting on FBlocking.
    FModalResult = AValue;
    if (AValue != mrNone && FBlocking)
        EndWait();
}

void TuDlgEx::SetMessageText(const QString &AValue)
{
    // The text is kept even before a label exists. An empty message hides the label so it takes no
    // space.
    FMessage = AValue;
    if (FMessageLabel) {
        FMessageLabel->setText(Shown(AValue));
        FMessageLabel->setVisible(!AValue.isEmpty());
    }
}

int TuDlgEx::ProgressValue() const
{
    // Without a progress bar, every progress getter returns 0 or an empty string and every setter
    // does nothing.
    return FProgress ? FProgress->Value() : 0;
}

void TuDlgEx::SetProgressValue(int AValue)
{
    if (FProgress)
        FProgress->SetValue(AValue);
}

int TuDlgEx::ProgressMin() const
{
    return FProgress ? FProgress->Min() : 0;
}

void TuDlgEx::SetProgressMin(int AValue)
{
    if (FProgress)
        FProgress->SetMin(AValue);
}

int TuDlgEx::ProgressMax() const
{
    return FProgress ? FProgress->Max() : 0;
}

void TuDlgEx::SetProgressMax(int AValue)
{
    if (FProgress)
        FProgress->SetMax(AValue);
}

QString TuDlgEx::ProgressText() const
{
    return FProgress ? FProgress->Text() : QString();
}

void TuDlgEx::SetProgressText(const QString &AValue)
{
    if (FProgress)
        FProgress->SetText(AValue);
}

// --- starting a dialog ---

void TuDlgEx::StartDialog()
{
    // A blocking show is still waiting on this builder, so its content cannot be replaced under
    // it. A non-blocking one is hidden first instead.
    if (FPresentation != TPresentation::None) {
        if (FBlocking)
            throw std::logic_error("TuDlg: a new dialog was started while this builder's dialog is shown");
        HideAsync();
    }
    // Everything that belongs to one dialog is reset here. Builder-wide style, captions, colors
    // and FAllowResize survive from dialog to dialog.
    DiscardContent();
    FTitle.clear();
    FMessage.clear();
    FMessageOnTop = false;
    FSelectButtons = false;
    FWarning = false;
    FSizePercentW = -1;
    FSizePercentH = -1;
    FAlign = TDlgAlign::Center;
    FModalResult = mrNone;
    ResultStr.clear();
    ResultStringList.clear();
    ResultItemIndex = -1;
    ResultFontName.clear();
    SetResultColor(0);
    BuildContent();
}

// Lets the content methods be called without Msg. The first such call starts a dialog with an
// empty title and message.
void TuDlgEx::EnsureContent()
{
    if (!FContent)
        StartDialog();
}

void TuDlgEx::BuildContent()
{
    // Key presses on the content are routed to HandleKey through OnKey. The starting 480 x 200
    // size is what Grow and Embed later adjust.
    auto *content = new TDlgContent;
    FContent = content;
    content->setObjectName(QStringLiteral("DlgContent"));
    content->OnKey = [this](int AKey) { return HandleKey(AKey); };
    content->setFocusPolicy(Qt::ClickFocus);
    content->setAutoFillBackground(true);
    QPalette pal = content->palette();
    pal.setColor(QPalette::Window, Qt::white);
    content->setPalette(pal);
    content->resize(480, 200);

    auto *root = new QVBoxLayout(content);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    FTopZone = new QVBoxLayout;
    FClientZone = new QVBoxLayout;
    FBottomZone = new QVBoxLayout;
    for (QBoxLayout *zone : {FTopZone, FClientZone, FBottomZone})
        zone->setSpacing(0);
    root->addLayout(FTopZone);
    // Only the client zone stretches, so extra height goes to the message or to a filling control,
    // not to the top or bottom zones.
    root->addLayout(FClientZone, 1);
    root->addLayout(FBottomZone);

    // The bar stays hidden until AddButton adds the first button, so a dialog without buttons has
    // no empty strip at the bottom.
    FButtonBar = new TDlgButtonBar(content);
    auto *bar = new QHBoxLayout(FButtonBar);
    // Every button has 8 on both sides: 8 to the edges, 16 between two.
    bar->setContentsMargins(8, 4, 8, 8);
    bar->setSpacing(16);
    // Selection buttons (AAtLeft) go here, on the left. They are not reordered by the platform the
    // way the button box's buttons are.
    FSelectLayout = new QHBoxLayout;
    FSelectLayout->setSpacing(16);
    // The dialog's own buttons stand in the platform's order, whatever order the caller
    // added them in: OK left of Cancel on Windows and KDE, right of it on GNOME and macOS.
    FButtonBox = new QDialogButtonBox(FButtonBar);
    FButtonBox->setObjectName(QStringLiteral("DlgButtonBox"));
    FButtonBox->layout()->setSpacing(16);
    // The bar's items must stay in this order (selection layout, stretch, button box), because
    // InfoText replaces the item at index 1.
    bar->addLayout(FSelectLayout);
    bar->addStretch(1);
    bar->addWidget(FButtonBox);
    root->addWidget(FButtonBar);
    FButtonBar->hide();

    // Plain text, so angle brackets in messages are shown as typed and not read as markup.
    FMessageLabel = new QLabel;
    FMessageLabel->setObjectName(QStringLiteral("DlgMessage"));
    FMessageLabel->setTextFormat(Qt::PlainText);
    FMessageLabel->setWordWrap(true);
    FMessageLabel->setAlignment(Qt::AlignCenter);
    FMessageLabel->setContentsMargins(8, 8, 8, 4);
    FMessageLabel->hide();
    // The label takes the client zone's stretch as long as it is centered there. MoveLabelToTop
    // moves it out once an input control is added.
    FClientZone->addWidget(FMessageLabel, 1);
    // Takes the space no filling control claims, so that controls at the top stay there.
    FClientZone->addStretch(0);
}

// The embedded control belongs to the caller. Unparenting it before the content is deleted keeps
// Qt from deleting it along with its parent, and Qt hides a widget when it is reparented this way.
void TuDlgEx::DetachEmbedded()
{
    if (FEmbed)
        FEmbed->setParent(nullptr);
    FEmbed = nullptr;
}

// Must run DetachEmbedded before the delete. The layouts and buttons go away with the content, so
// their pointers are dropped here too.
void TuDlgEx::DiscardContent()
{
    DetachEmbedded();
    delete FContent.data();
    FTopZone = FClientZone = FBottomZone = FSelectLayout = nullptr;
    FButtonBox = nullptr;
    FButtons.clear();
}

// Adds to the current size. Example: the base 480 x 200 becomes 560 x 400 after InputMemo's
// Grow(80, 200).
void TuDlgEx::Grow(int AWidth, int AHeight)
{
    FContent->resize(FContent->width() + AWidth, FContent->height() + AHeight);
}

// Turns the centered message into a left-aligned prompt above the input. FMessageOnTop makes
// repeat calls do nothing until StartDialog resets it.
void TuDlgEx::MoveLabelToTop()
{
    if (FMessageOnTop || !FMessageLabel)
        return;
    FClientZone->removeWidget(FMessageLabel);
    FTopZone->insertWidget(0, FMessageLabel);
    FMessageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FMessageOnTop = true;
}

// Each widget gets its own margin layout. In the client zone it goes before the last item, the
// trailing stretch. Example: [label, stretch] becomes [label, memo frame, stretch]. The other
// zones append at the end.
void TuDlgEx::AddToZone(QBoxLayout *AZone, QWidget *AWidget, int ALeft, int ATop, int ARight, int ABottom,
                        int AStretch)
{
    auto *frame = new QVBoxLayout;
    frame->setContentsMargins(ALeft, ATop, ARight, ABottom);
    frame->addWidget(AWidget);
    AZone->insertLayout(AZone == FClientZone ? AZone->count() - 1 : -1, frame, AStretch);
}

// Always starts a new dialog, discarding earlier content. Examples: ("Save", "Keep changes?") uses
// both as given; ("Save|Keep changes?") splits at the first bar into title "Save" and message
// "Keep changes?"; ("Done") shows DefaultTitleText over "Done".
TuDlgEx &TuDlgEx::Msg(const QString &ATitle, const QString &AText)
{
    StartDialog();
    QString title;
    QString message;
    const qsizetype bar = ATitle.indexOf(QLatin1Char('|'));
    if (!AText.isEmpty()) {
        title = ATitle;
        message = AText;
    } else if (bar >= 0) {
        title = ATitle.left(bar);
        message = ATitle.mid(bar + 1);
    } else {
        title = DefaultTitleText;
        message = ATitle;
    }
    FTitle = WithLineBreaks(title);
    SetMessageText(WithLineBreaks(message));
    return *this;
}

TuDlgEx &TuDlgEx::MsgOK(const QString &ATitle, const QString &AText)
{
    return Msg(ATitle, AText).ButtonOK();
}

TuDlgEx &TuDlgEx::MsgCancel(const QString &ATitle, const QString &AText)
{
    return Msg(ATitle, AText).ButtonCancel();
}

TuDlgEx &TuDlgEx::MsgOKCancel(const QString &ATitle, const QString &AText)
{
    return Msg(ATitle, AText).ButtonOK().ButtonCancel();
}

TuDlgEx &TuDlgEx::MsgCancelOK(const QString &ATitle, const QString &AText)
{
    // Looks the same on screen as MsgOKCancel, since the button box orders OK and Cancel by role.
    // Only the order in FButtons differs.
    return Msg(ATitle, AText).ButtonCancel().ButtonOK();
}

TuDlgEx &TuDlgEx::MsgYesNo(const QString &ATitle, const QString &AText)
{
    return Msg(ATitle, AText).ButtonYes().ButtonNo();
}

TuDlgEx &TuDlgEx::MsgNoYes(const QString &ATitle, const QString &AText)
{
    return Msg(ATitle, AText).ButtonNo().ButtonYes();
}

TuDlgEx &TuDlgEx::MsgClose(const QString &ATitle, const QString &AText)
{
    return Msg(ATitle, AText).ButtonClose();
}

// --- content ---

TuDlgEx &TuDlgEx::InputEdit(const QString &AValueStr)
{
    // One line edit per dialog. Later calls only replace its text. ResultStr follows every change
    // through the textChanged connection.
    EnsureContent();
    MoveLabelToTop();
    if (!FEdit) {
        FEdit = new QLineEdit;
        FEdit->setObjectName(QStringLiteral("DlgEdit"));
        AddToZone(FTopZone, FEdit, 8, 4, 8, 4);
        // Using the edit as the connection context drops the connection when the edit is deleted
        // with the content.
        QObject::connect(FEdit, &QLineEdit::textChanged, FEdit, [this](const QString &AText) { ResultStr = AText; });
    }
    FEdit->setText(AValueStr);
    ResultStr = AValueStr;
    return *this;
}

TuDlgEx &TuDlgEx::InputPassword(const QString &AValueStr)
{
    InputEdit(AValueStr);
    // Reuses the same edit. A later InputEdit on this dialog leaves the password echo mode on,
    // since it never resets it.
    FEdit->setEchoMode(QLineEdit::Password);
    return *this;
}

// The memo fills the client zone. The Grow happens only when the memo is first created, so
// repeated calls do not keep enlarging the dialog.
TuDlgEx &TuDlgEx::InputMemo(const QString &AValueStr)
{
    EnsureContent();
    MoveLabelToTop();
    if (!FMemo) {
        FMemo = new QPlainTextEdit;
        FMemo->setObjectName(QStringLiteral("DlgMemo"));
        AddToZone(FClientZone, FMemo, 8, 4, 8, 4, 1);
        Grow(80, 200);
        QObject::connect(FMemo, &QPlainTextEdit::textChanged, FMemo, [this] { UpdateMemoResults(); });
    }
    // "<BR>" and CR LF both end up as LF line breaks in the editor.
    FMemo->setPlainText(Shown(WithLineBreaks(AValueStr)));
    UpdateMemoResults();
    return *this;
}

TuDlgEx &TuDlgEx::InputMemoCommaText(const QString &AValueStr)
{
    // Each comma-text item becomes one memo line, so ResultStringList gets the items back one per
    // line.
    return InputMemo(TuStr::CommaTextToList(AValueStr).join(QLatin1String("\r\n")));
}

void TuDlgEx::UpdateMemoResults()
{
    if (!FMemo)
        return;
    // A final line break adds no empty line.
    ResultStringList = TuStr::TextToLines(FMemo->toPlainText());
    // ResultStr is the comma text of the lines, the same form InputMemoCommaText accepts.
    ResultStr = TuStr::ListToCommaText(ResultStringList);
}

// The list is created once and cleared on every call. Items come from comma text or from lines. An
// index outside 0 to count-1 leaves no row current.
TuDlgEx &TuDlgEx::InputList(const QString &AValueText, bool AAsCommaText, int AItemIndex)
{
    EnsureContent();
    MoveLabelToTop();
    if (!FList) {
        FList = new QListWidget;
        FList->setObjectName(QStringLiteral("DlgList"));
        AddToZone(FClientZone, FList, 8, 4, 8, 4, 1);
        Grow(80, 200);
        QObject::connect(FList, &QListWidget::itemSelectionChanged, FList, [this] { UpdateListResults(); });
        QObject::connect(FList, &QListWidget::itemChanged, FList, [this] { UpdateListResults(); });
    }
    FList->clear();
    FList->addItems(AAsCommaText ? TuStr::CommaTextToList(AValueText) : TuStr::TextToLines(AValueText));
    if (AItemIndex >= 0 && AItemIndex < FList->count())
        FList->setCurrentRow(AItemIndex);
    UpdateListResults();
    return *this;
}

// ResultItemIndex is the row of the first selected item, or -1. ResultStringList and ResultStr
// hold only checked items, so they stay empty until checkboxes are shown.
void TuDlgEx::UpdateListResults()
{
    if (!FList)
        return;
    const QList<QListWidgetItem *> selected = FList->selectedItems();
    ResultItemIndex = selected.isEmpty() ? -1 : FList->row(selected.constFirst());
    ResultStringList.clear();
    for (int i = 0; i < FList->count(); ++i) {
        const QListWidgetItem *item = FList->item(i);
        if ((item->flags() & Qt::ItemIsUserCheckable) && item->checkState() == Qt::Checked)
            ResultStringList.append(item->text());
    }
    ResultStr = TuStr::ListToCommaText(ResultStringList);
}

// The search box goes in the bottom zone. Each keystroke moves the list's selection through
// SearchChanged.
TuDlgEx &TuDlgEx::ShowSearchBox(const QString &ATextPrompt)
{
    EnsureContent();
    if (!FSearch) {
        FSearch = new QLineEdit;
        FSearch->setObjectName(QStringLiteral("DlgSearch"));
        FSearch->setClearButtonEnabled(true);
        AddToZone(FBottomZone, FSearch, 8, 4, 8, 8);
        Grow(0, 30);
        QObject::connect(FSearch, &QLineEdit::textChanged, FSearch,
                         [this](const QString &AText) { SearchChanged(AText); });
    }
    FSearch->setPlaceholderText(ATextPrompt);
    return *this;
}

// Selects and scrolls to the first item whose text contains the search text. With no match the
// selection is cleared, which makes ResultItemIndex -1 through the selection signal.
void TuDlgEx::SearchChanged(const QString &AText)
{
    if (!FList)
        return;
    for (int i = 0; i < FList->count(); ++i)
        if (TuStr::ContainsText(FList->item(i)->text(), AText)) {
            FList->setCurrentRow(i);
            FList->scrollToItem(FList->item(i));
            return;
        }
    FList->setCurrentItem(nullptr);
    FList->clearSelection();
}

// Needs InputList to have run first, otherwise it does nothing. Items that are already checkable
// keep their state. Signals are blocked so that each change does not rerun UpdateListResults.
TuDlgEx &TuDlgEx::ShowCheckBoxes()
{
    EnsureContent();
    if (!FList)
        return *this;
    const QSignalBlocker block(FList);
    for (int i = 0; i < FList->count(); ++i) {
        QListWidgetItem *item = FList->item(i);
        if (!(item->flags() & Qt::ItemIsUserCheckable)) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    return *this;
}

TuDlgEx &TuDlgEx::CheckedItems(const QString &ACheckedItemsCommaText)
{
    return CheckedItems(TuStr::CommaTextToList(ACheckedItemsCommaText));
}

// Matching is exact and case-sensitive, and every item is set, so items not in the list become
// unchecked. Duplicate item texts are all checked.
TuDlgEx &TuDlgEx::CheckedItems(const QStringList &ACheckedItemsSL)
{
    ShowCheckBoxes();
    if (FList) {
        const QSignalBlocker block(FList);
        for (int i = 0; i < FList->count(); ++i) {
            QListWidgetItem *item = FList->item(i);
            item->setCheckState(ACheckedItemsSL.contains(item->text(), Qt::CaseSensitive) ? Qt::Checked
                                                                                        : Qt::Unchecked);
        }
        // Run once by hand, because the blocker kept the itemChanged signal from doing it for each
        // item.
        UpdateListResults();
    }
    // The three selection buttons are added only once per dialog. StartDialog clears
    // FSelectButtons.
    if (!FSelectButtons) {
        FSelectButtons = true;
        ButtonSelectAll().ButtonSelectNone().ButtonSelectInverse();
    }
    return *this;
}

// Items without a checkbox are skipped. Invert example: A checked and B unchecked become A
// unchecked and B checked.
void TuDlgEx::SetChecks(int ACheckMode)
{
    if (!FList)
        return;
    {
        const QSignalBlocker block(FList);
        for (int i = 0; i < FList->count(); ++i) {
            QListWidgetItem *item = FList->item(i);
            if (!(item->flags() & Qt::ItemIsUserCheckable))
                continue;
            const bool checked = ACheckMode == CCheckAll     ? true
                                 : ACheckMode == CCheckNone ? false
                                                            : item->checkState() != Qt::Checked;
            item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        }
    }
    FList->viewport()->update();
    UpdateListResults();
}

TuDlgEx &TuDlgEx::InputColor(TAlphaColor AValueColor, const QString &AHexColorText, const QString &APresetColorText)
{
    EnsureContent();
    MoveLabelToTop();
    // A later call that finds a child named DlgColorPicker only sets the result color. It adds no
    // second picker.
    if (FContent->findChild<QWidget *>(QStringLiteral("DlgColorPicker"))) {
        SetResultColor(AValueColor);
        return *this;
    }
    AddToZone(FClientZone, CreateColorPicker(AValueColor, AHexColorText, APresetColorText), 0, 0, 0, 0, 1);
    Grow(80, 160);
    return *this;
}

TuDlgEx &TuDlgEx::InputFontName(const QString &AValueFontName)
{
    EnsureContent();
    MoveLabelToTop();
    // A second call changes nothing, not even the preselected font name.
    if (FContent->findChild<QWidget *>(QStringLiteral("DlgFontPicker")))
        return *this;
    AddToZone(FClientZone, CreateFontPicker(AValueFontName), 0, 0, 0, 0, 1);
    Grow(80, 160);
    return *this;
}

TuDlgEx &TuDlgEx::Animation()
{
    EnsureContent();
    if (!FAnimation) {
        FAnimation = new TDlgProgressBar(true);
        FAnimation->setObjectName(QStringLiteral("DlgAnimation"));
        AddToZone(FBottomZone, FAnimation, 8, 8, 8, 16);
        // Grows by the frame's top and bottom margins plus the bar's own height.
        Grow(0, 8 + TDlgProgressBar::CHeight + 16);
    }
    return *this;
}

TuDlgEx &TuDlgEx::ProgressBar(int AMin, int AMax, int AValue)
{
    EnsureContent();
    // The clock restarts on every call, and ProgressRemainingTime measures from here.
    FProgressClock.start();
    if (!FProgress) {
        FProgress = new TDlgProgressBar(false);
        FProgress->setObjectName(QStringLiteral("DlgProgressBar"));
        AddToZone(FBottomZone, FProgress, 8, 8, 8, 16);
        Grow(0, 8 + TDlgProgressBar::CHeight + 16);
    }
    FProgress->SetMin(AMin);
    FProgress->SetMax(AMax);
    // Resets the bar's text, so text from an earlier ProgressInc does not linger.
    FProgress->SetValueAndText(AValue, QString());
    return *this;
}

void TuDlgEx::ProgressInc(const QString &AProgressBarText, int AIncValue)
{
    if (FProgress)
        FProgress->SetValueAndText(FProgress->Value() + AIncValue, AProgressBarText);
}

// Linear estimate in days. Example: value 10 of max 100 after 2000 ms gives 2000 / 10 * 90 = 18000
// ms, which is 18000 / 86400000 days. A value of 0 returns 0, which avoids dividing by zero.
double TuDlgEx::ProgressRemainingTime() const
{
    const int value = ProgressValue();
    if (value == 0)
        return 0;
    const qint64 elapsed = FProgressClock.isValid() ? FProgressClock.elapsed() : 0;
    return double(qRound64(double(elapsed) / value * (ProgressMax() - value))) / 86400000.0;
}

QString TuDlgEx::ProgressRemainingTimeAsStr() const
{
    // Converts days back to milliseconds for the formatter.
    return TProgressClock::FormatRemaining(qRound64(ProgressRemainingTime() * 86400000.0));
}

TuDlgEx &TuDlgEx::InfoText(const QString &AText)
{
    EnsureContent();
    if (!FInfoText) {
        FInfoText = new QLabel;
        FInfoText->setObjectName(QStringLiteral("DlgInfoText"));
        FInfoText->setTextFormat(Qt::PlainText);
        FInfoText->setWordWrap(true);
        FInfoText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // In place of the stretch between the selection buttons and the others.
        auto *bar = static_cast<QBoxLayout *>(FButtonBar->layout());
        // Index 1 is the stretch placed in BuildContent. The label takes its place and its
        // stretch, so this runs only while that layout order holds.
        delete bar->takeAt(1);
        bar->insertWidget(1, FInfoText, 1);
    }
    FInfoText->setText(Shown(WithLineBreaks(AText)));
    return *this;
}

// Selects the edit's text if there is an edit, otherwise the memo's. Without either it does
// nothing.
TuDlgEx &TuDlgEx::SelectText()
{
    if (FEdit)
        FEdit->selectAll();
    else if (FMemo)
        FMemo->selectAll();
    return *this;
}

TuDlgEx &TuDlgEx::ReadOnlyText()
{
    if (FEdit)
        FEdit->setReadOnly(true);
    else if (FMemo)
        FMemo->setReadOnly(true);
    return *this;
}

// Only records the request. StartDialog resets both percents to -1 and the alignment to center.
TuDlgEx &TuDlgEx::SizeToMainForm(int APercent, TDlgAlign AAlign)
{
    FSizePercentW = APercent;
    FSizePercentH = APercent;
    FAlign = AAlign;
    return *this;
}

TuDlgEx &TuDlgEx::SizeToMainFormW(int APercent, TDlgAlign AAlign)
{
    FSizePercentW = APercent;
    FAlign = AAlign;
    return *this;
}

TuDlgEx &TuDlgEx::SizeToMainFormH(int APercent, TDlgAlign AAlign)
{
    FSizePercentH = APercent;
    FAlign = AAlign;
    return *this;
}

// Takes one control per dialog. A null control or a second one is ignored. The size is read before
// AddToZone, since adding it to the layout can change it.
TuDlgEx &TuDlgEx::Embed(QWidget *AEmbedControl, int AMarginL, int AMarginT, int AMarginR, int AMarginB)
{
    EnsureContent();
    MoveLabelToTop();
    if (!AEmbedControl || FEmbed)
        return *this;
    // A control its owner never sized has Qt's default size, not a designed one.
    const QSize size = AEmbedControl->testAttribute(Qt::WA_Resized) ? AEmbedControl->size() : AEmbedControl->sizeHint();
    FEmbed = AEmbedControl;
    AddToZone(FClientZone, AEmbedControl, AMarginL, AMarginT, AMarginR, AMarginB, 1);
    AEmbedControl->show();
    // The content is resized outright, replacing the base size and any Grow. Width is the control
    // plus 16 whatever the margins are. Buttons added after Embed are not counted in the height.
    // Example: a 300 x 100 control with margins of 8, no message, and buttons present gives 316 x
    // (116 + CHeight).
    const int width = size.width() + 16;
    int height = AMarginT + size.height() + AMarginB;
    if (!FMessage.isEmpty())
        height += FMessageLabel->heightForWidth(width);
    if (!FButtonBar->isHidden())
        height += TDlgButtonBar::CHeight;
    FContent->resize(width, height);
    return *this;
}

TuDlgEx &TuDlgEx::AllowClose(TuDlgBaseAllowCloseEvent AOnAllowClose)
{
    // Replaces any earlier callback. StartDialog does not clear it.
    OnAllowClose = std::move(AOnAllowClose);
    return *this;
}

TuDlgEx &TuDlgEx::AllowResize()
{
    // Not reset by StartDialog, and copied by CreateDlg.
    FAllowResize = true;
    return *this;
}

// --- buttons ---

QPushButton *TuDlgEx::AddButton(const QString &AText, int AWidth, TAlphaColor AColor, int AModalResult, bool AAtLeft)
{
    // Left buttons join the selection layout in the order they are added. The others go into the
    // box by RoleOf. The first button makes the bar visible.
    EnsureContent();
    auto *button = new TDlgButton(AText, AWidth, AColor, ButtonTextColor, AModalResult, FButtonBar);
    button->setObjectName(ButtonObjectName(AModalResult));
    button->SetStyleLookup(ButtonStyleLookup);
    if (AAtLeft)
        FSelectLayout->addWidget(button);
    else
        FButtonBox->addButton(button, RoleOf(AModalResult));
    // HandleKey, RoleButton and FindButton search this list, and they skip entries whose button
    // has been deleted.
    FButtons.append(button);
    FButtonBar->show();
    // Buttons with mrNone get no result handler, so clicking them never closes the dialog.
    if (AModalResult != mrNone)
        QObject::connect(button, &QPushButton::clicked, button, [this, AModalResult] { ButtonClicked(AModalResult); });
    return button;
}

QPushButton *TuDlgEx::Button(const QString &AText, int AWidth, TAlphaColor AColor, int AModalResult)
{
    // Any negative width means the default of 120.
    return AddButton(AText, AWidth < 0 ? 120 : AWidth, AColor, AModalResult, false);
}

TuDlgEx &TuDlgEx::StandardButton(const QString &AText, const QString &ADefaultText, int AWidth, TAlphaColor AColor,
                                 TAlphaColor ADefaultColor, int AModalResult)
{
    // An empty text takes the builder's caption for that button, and a color of 0 takes the
    // builder's color.
    Button(AText.isEmpty() ? ADefaultText : AText, AWidth, AColor == 0 ? ADefaultColor : AColor, AModalResult);
    return *this;
}

TuDlgEx &TuDlgEx::ButtonOK(const QString &AText, int AWidth, TAlphaColor AColor)
{
    return StandardButton(AText, ButtonOKText, AWidth, AColor, ButtonOKColor, mrOk);
}

TuDlgEx &TuDlgEx::ButtonCancel(const QString &AText, int AWidth, TAlphaColor AColor)
{
    return StandardButton(AText, ButtonCancelText, AWidth, AColor, ButtonCancelColor, mrCancel);
}

TuDlgEx &TuDlgEx::ButtonYes(const QString &AText, int AWidth, TAlphaColor AColor)
{
    return StandardButton(AText, ButtonYesText, AWidth, AColor, ButtonYesColor, mrYes);
}

TuDlgEx &TuDlgEx::ButtonNo(const QString &AText, int AWidth, TAlphaColor AColor)
{
    return StandardButton(AText, ButtonNoText, AWidth, AColor, ButtonNoColor, mrNo);
}

TuDlgEx &TuDlgEx::ButtonClose(const QString &AText, int AWidth, TAlphaColor AColor)
{
    return StandardButton(AText, ButtonCloseText, AWidth, AColor, ButtonCloseColor, mrClose);
}

TuDlgEx &TuDlgEx::ButtonOKCancel(const QString &AOKText, const QString &ACancelText, TAlphaColor AOKColor,
                                 TAlphaColor ACancelColor)
{
    return ButtonOK(AOKText, -1, AOKColor).ButtonCancel(ACancelText, -1, ACancelColor);
}

TuDlgEx &TuDlgEx::ButtonYesNo(const QString &AYesText, const QString &ANoText, TAlphaColor AYesColor,
                              TAlphaColor ANoColor)
{
    return ButtonYes(AYesText, -1, AYesColor).ButtonNo(ANoText, -1, ANoColor);
}

TuDlgEx &TuDlgEx::SelectButton(const QString &AText, const QString &ADefaultText, int AWidth, TAlphaColor AColor,
                               TAlphaColor ADefaultColor, int ACheckMode)
{
    // Indexed by the check mode, so CCheckAll, CCheckNone and CCheckInvert must keep their order.
    // These names overwrite the one AddButton gave.
    static const QString names[] = {QStringLiteral("DlgButtonSelectAll"), QStringLiteral("DlgButtonSelectNone"),
                                    QStringLiteral("DlgButtonSelectInverse")};
    // Selection buttons are half width: the default of 120 gives 60.
    QPushButton *button = AddButton(AText.isEmpty() ? ADefaultText : AText, (AWidth < 0 ? 120 : AWidth) / 2,
                                    AColor == 0 ? ADefaultColor : AColor, mrNone, true);
    button->setObjectName(names[ACheckMode]);
    // Only changes the checks and sets no modal result, so the dialog stays open.
    QObject::connect(button, &QPushButton::clicked, button, [this, ACheckMode] { SetChecks(ACheckMode); });
    return *this;
}

TuDlgEx &TuDlgEx::ButtonSelectAll(const QString &AText, int AWidth, TAlphaColor AColor)
{
    return SelectButton(AText, ButtonSelectAllText, AWidth, AColor, ButtonSelectAllColor, CCheckAll);
}

TuDlgEx &TuDlgEx::ButtonSelectNone(const QString &AText, int AWidth, TAlphaColor AColor)
{
    return SelectButton(AText, ButtonSelectNoneText, AWidth, AColor, ButtonSelectNoneColor, CCheckNone);
}

TuDlgEx &TuDlgEx::ButtonSelectInverse(const QString &AText, int AWidth, TAlphaColor AColor)
{
    return SelectButton(AText, ButtonSelectInverseText, AWidth, AColor, ButtonSelectInverseColor, CCheckInvert);
}

TDlgButton *TuDlgEx::RoleButton(bool ADefault) const
{
    // Escape takes Cancel before No: in "Save the changes?" No does not keep them.
    static constexpr int CDefaults[] = {mrOk, mrRetry, mrYes};
    // Position in the table is the rank. Enter prefers OK over Retry over Yes, and Escape prefers
    // Cancel over Abort over No.
    static constexpr int CCancels[] = {mrCancel, mrAbort, mrNo};
    const int *results = ADefault ? CDefaults : CCancels;
    TDlgButton *found = nullptr;
    int rank = 3;
    // Disabled or hidden buttons are skipped. Buttons with other results rank 3 and are never
    // chosen. On a tie, the earlier added button wins, since only a lower rank replaces it.
    // Example: Yes, No, Cancel gives Yes for Enter and Cancel for Escape.
    for (const QPointer<TDlgButton> &button : FButtons) {
        if (!button || !button->isEnabled() || button->isHidden())
            continue;
        const int at = int(std::find(results, results + 3, button->ModalResult()) - results);
        if (at < rank) {
            rank = at;
            found = button;
        }
    }
    return found;
}

// Returns whether a button was clicked. Keys other than Enter, Return and Escape are never handled
// here.
bool TuDlgEx::HandleKey(int AKey)
{
    if (AKey == Qt::Key_Return || AKey == Qt::Key_Enter) {
        // A focused button answers for itself, as Space would press it.
        for (const QPointer<TDlgButton> &button : FButtons)
            if (button && button == QApplication::focusWidget() && button->isEnabled()) {
                button->click();
                return true;
            }
        if (TDlgButton *button = RoleButton(true)) {
            button->click();
            return true;
        }
    } else if (AKey == Qt::Key_Escape) {
        if (TDlgButton *button = RoleButton(false)) {
            button->click();
            return true;
        }
    }
    return false;
}

// Clicks the first button with that result, through the same path a user's click takes. Returns
// false if there is no such button or it is disabled.
bool TuDlgEx::ClickButton(int AModalResult)
{
    TDlgButton *button = static_cast<TDlgButton *>(FindButton(AModalResult));
    if (!button || !button->isEnabled())
        return false;
    button->click();
    return true;
}

// Returns the first match in the order the buttons were added, or null.
QPushButton *TuDlgEx::FindButton(int AModalResult) const
{
    for (const QPointer<TDlgButton> &button : FButtons)
        if (button && button->ModalResult() == AModalResult)
            return button;
    return nullptr;
}

QWidget *TuDlgEx::Content() const
{
    return FContent;
}

QWidget *TuDlgEx::Veil() const
{
    return FVeil;
}

QWidget *TuDlgEx::Box() const
{
    return FBox;
}

QWidget *TuDlgEx::DlgWindow() const
{
    return FWindow;
}
