#pragma once
// The widgets the dialog builder draws itself: tinted buttons, the button bar with its
// separator, the title bar, the veil with the box's shadow, the progress bar, the
// colour swatches and preview, and the separate window. Colours are ARGB.
#include <QAbstractButton>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "global/Types.h"

class QLabel;

// The content area; plain Enter and Escape go to the builder.
class TDlgContent : public QWidget
{
public:
    std::function<bool(int AKey)> OnKey;

protected:
    void keyPressEvent(QKeyEvent *AEvent) override;
};

// A button filled with its tint and captioned in the text colour; at least as wide as
// asked, wider when the caption would not fit. With a style lookup the style draws it.
class TDlgButton : public QPushButton
{
public:
    TDlgButton(const QString &AText, int AWidth, TAlphaColor ATint, TAlphaColor ATextColor, int AModalResult,
               QWidget *AParent);
    int ModalResult() const { return FModalResult; }
    TAlphaColor Tint() const { return FTint; }
    void SetStyleLookup(const QString &ALookup);

    static constexpr int CHeight = 32;

protected:
    void paintEvent(QPaintEvent *AEvent) override;

private:
    TAlphaColor FTint;
    TAlphaColor FTextColor;
    int FModalResult;
    bool FStyled = false;
};

// 44 high with a grey line along its top edge.
class TDlgButtonBar : public QWidget
{
public:
    explicit TDlgButtonBar(QWidget *AParent = nullptr);
    static constexpr int CHeight = 44;

protected:
    void paintEvent(QPaintEvent *AEvent) override;
};

class TDlgTitleBar : public QWidget
{
public:
    TDlgTitleBar(const QString &ATitle, TAlphaColor AColor, TAlphaColor ATextColor, QWidget *AParent);
    static constexpr int CHeight = 32;

protected:
    void paintEvent(QPaintEvent *AEvent) override;

private:
    TAlphaColor FColor;
};

// Covers the host: white at alpha A0, the box's drop shadow, and neither a click nor
// the keyboard reaches the host behind it (focus that leaves the box comes back).
class TDlgVeil : public QWidget
{
public:
    explicit TDlgVeil(QWidget *AHost);
    ~TDlgVeil() override;
    void SetBox(QWidget *ABox) { FBox = ABox; }
    // The dialog is closing: the focus may leave the box from now on.
    void Release();

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *AEvent) override;
    void wheelEvent(QWheelEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;
    void keyReleaseEvent(QKeyEvent *AEvent) override;

private:
    void FocusChanged(QWidget *AOld, QWidget *ANow);
    bool CoveredByLaterVeil(QWidget *AWidget) const;
    QList<QWidget *> BoxFocusChain() const;

    QWidget *FBox = nullptr;
    QMetaObject::Connection FFocusWatch;
};

// A bar with a white text centred in it; busy mode runs a block back and forth.
class TDlgProgressBar : public QWidget
{
public:
    explicit TDlgProgressBar(bool ABusy, QWidget *AParent = nullptr);
    int Min() const { return FMin; }
    int Max() const { return FMax; }
    int Value() const { return FValue; }
    void SetMin(int AValue);
    void SetMax(int AValue);
    void SetValue(int AValue);
    QString Text() const;
    void SetText(const QString &AText);
    // Value and text in one repaint.
    void SetValueAndText(int AValue, const QString &AText);

    static constexpr int CHeight = 22;

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void showEvent(QShowEvent *AEvent) override;
    void hideEvent(QHideEvent *AEvent) override;

private:
    bool FBusy;
    int FMin = 0;
    int FMax = 100;
    int FValue = 0;
    int FPhase = 0;
    QLabel *FText;
    QTimer FTimer;
};

// A colour over a checkerboard, so that transparency shows.
class TDlgColorPreview : public QWidget
{
public:
    explicit TDlgColorPreview(QWidget *AParent = nullptr);
    void SetColor(TAlphaColor AColor);

protected:
    void paintEvent(QPaintEvent *AEvent) override;

private:
    TAlphaColor FColor = 0;
};

class TDlgSwatch : public QAbstractButton
{
public:
    TDlgSwatch(TAlphaColor AColor, QWidget *AParent);
    TAlphaColor Color() const { return FColor; }
    static constexpr int CSize = 21;
    static constexpr int CGap = 2;

protected:
    void paintEvent(QPaintEvent *AEvent) override;

private:
    TAlphaColor FColor;
};

// The swatches in rows that wrap at the widget's width.
class TDlgSwatchFlow : public QWidget
{
public:
    explicit TDlgSwatchFlow(QWidget *AParent = nullptr) : QWidget(AParent) {}
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int AWidth) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    int Columns(int AWidth) const;
};

// Fills the area with a checkerboard of light and dark grey squares.
void DlgPaintChecker(QPainter &APainter, const QRect &ARect);

// The separate dialog window; its close requests ask the builder.
class TDlgWindow : public QWidget
{
public:
    TDlgWindow(QWidget *AOwner, bool AResizable);
    std::function<bool()> OnCloseRequest;

protected:
    void closeEvent(QCloseEvent *AEvent) override;
};
