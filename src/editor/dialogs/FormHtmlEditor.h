#pragma once
// The editor of a text layer's markup: a plain memo with a row of buttons that wrap the
// selection in tags or change the tags around the caret, and below it a live preview
// drawn by the engine's own text painter, the code that draws the layer on the page.
//
// Object names: HtmlButtons (the row), BtnCut, BtnPaste, BtnCopy, BtnBold, BtnItalic,
// BtnUnderline, CbFontName, CbFontSize, CbFontColor, BtnAlignLeft, BtnAlignCenter,
// BtnAlignRight, BtnPlaceholder, BtnOpen, BtnSaveAs, MemoHtml, HtmlSplitter, HtmlPreview.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>

#include "global/Types.h"

class QComboBox;
class QPlainTextEdit;
class QSplitter;
class QToolButton;
class TDocLayer;
class THtmlPreview;
class TuDlg;
struct THtmlEditState;

enum class THtmlEditorOption { BtnsClipboard, BtnsStyle, BtnsFont, BtnsAlign, BtnsFile, PlainText };
using THtmlEditorOptions = TSet<THtmlEditorOption>;

class TFormHtmlEditor : public QWidget
{
    Q_OBJECT
public:
    explicit TFormHtmlEditor(QWidget *AParent = nullptr);
    ~TFormHtmlEditor() override;

    // The memo's text with CR LF line breaks, the form the text painter reads.
    QString HtmlText() const;
    void SetHtmlText(const QString &AValue);

    THtmlEditorOptions Options() const { return FOptions; }
    void SetOptions(THtmlEditorOptions AValue);

    // The host's placeholder list; the insert button shows while it is not empty.
    const QStringList &Placeholders() const { return FPlaceholders; }
    void SetPlaceholders(const QStringList &AValue);
    QStringList FieldList;
    QString FLeftDelim, FRightDelim;

    // AStyleBook: a style sheet (none when empty); ADarkMode darkens the memo, the
    // preview stays white like paper. Field entries are reduced to their names.
    void Prepare(const QString &AStyleBook, bool ADarkMode, const QString &AHtmlText, double APreviewFontSize,
                 const QString &AFieldsCommaText, const QString &APlaceholdersCommaText, const QString &ALeftDelim,
                 const QString &ARightDelim);
    // The preview then draws the text as this layer does (font, colours, alignment,
    // word wrap, case change, the layer's proportions), scaled to fit; without one it
    // draws like a label at the preview font size.
    void SetPreviewLayer(const TDocLayer &ALayer);

    // Copy and cut need a selection; the style and alignment buttons show whether the
    // caret lies inside their pair.
    void UpdateButtons();

    // Asks for a placeholder name and inserts "[Name]" at the caret.
    void InsertPlaceholder();
    void OpenFile();
    void SaveFileAs();
    // A text file's content: UTF-8 when it reads as such, else Windows-1252; nothing
    // for a binary file (control characters, bytes no encoding uses).
    static std::optional<QString> DecodeTextFile(const QByteArray &ABytes);

private:
    QToolButton *AddButton(const QString &AName, const QString &AIcon, const QString &AText, const QString &AHint,
                           bool ACheckable);
    THtmlEditState State() const;
    void SetState(const THtmlEditState &AState);
    template <typename F>
    void Edit(F AOperation);
    void ApplyFontAttribute(const QString &AName, const QString &AValue);
    void ShowError(const QString &AMessage);

    THtmlEditorOptions FOptions;
    QStringList FPlaceholders;
    std::unique_ptr<TuDlg> FDlg;
    QWidget *FButtonRow = nullptr;
    QWidget *FGroupClipboard = nullptr, *FGroupStyle = nullptr, *FGroupFont = nullptr, *FGroupAlign = nullptr,
            *FGroupFile = nullptr;
    QToolButton *FBtnCut = nullptr, *FBtnCopy = nullptr, *FBtnPaste = nullptr;
    QToolButton *FBtnBold = nullptr, *FBtnItalic = nullptr, *FBtnUnderline = nullptr;
    QToolButton *FBtnLeft = nullptr, *FBtnCenter = nullptr, *FBtnRight = nullptr;
    QToolButton *FBtnPlaceholder = nullptr;
    QComboBox *FCbFontName = nullptr, *FCbFontSize = nullptr, *FCbFontColor = nullptr;
    QPlainTextEdit *FMemo = nullptr;
    QSplitter *FSplitter = nullptr;
    THtmlPreview *FPreview = nullptr;
};
