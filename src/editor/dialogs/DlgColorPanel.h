#pragma once
// The colour picker's panel: a saturation/value square for the current hue, a hue
// strip at its right and an alpha strip below it. Kept square: its width follows its
// height.
#include <QWidget>
#include <functional>

#include "global/Types.h"

class TDlgColorPanel : public QWidget
{
public:
    explicit TDlgColorPanel(QWidget *AParent = nullptr);

    TAlphaColor Color() const;
    // Moves the markers without reporting a change; a grey keeps the hue shown.
    void SetColor(TAlphaColor AColor);
    // Called when the user picks a colour.
    std::function<void(TAlphaColor AColor)> OnColorChange;

    QSize sizeHint() const override { return {200, 200}; }
    QSize minimumSizeHint() const override { return {96, 96}; }

    // The three areas at the current size.
    QRect SquareRect() const;
    QRect HueRect() const;
    QRect AlphaRect() const;

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseMoveEvent(QMouseEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    enum class TPart { None, Square, Hue, Alpha };
    void Pick(TPart APart, QPoint APos);

    double FHue = 0;   // 0 ... 1
    double FSat = 0;   // 0 ... 1
    double FVal = 0;   // 0 ... 1
    double FAlpha = 1; // 0 ... 1
    TPart FDrag = TPart::None;
};
