#pragma once
// Every error of the designer and the application reaches the user here, in one form:
// a message titled "Error" with the warning's crimson title bar, saying in plain words
// what went wrong and naming the file or the command; below it, when it tells more,
// what the reader found. Over AHost's window as an overlay, or without a host as a
// window of its own (the application's start, before its window shows).
#include <QString>

class QWidget;

namespace TuErrorPresenter {

inline const QString CTitle = QStringLiteral("Error");

void Show(QWidget *AHost, const QString &AMessage, const QString &ADetail = QString());

} // namespace TuErrorPresenter
